// EngineTypes: the one list of the engine's component classes, made known by name before any document
// names them. A class's runtime type exists only once something touched it, and a static library leaves
// out the object file of a class nothing refers to; a template that names "Button" in a program that never
// mentions Button in code must still find it, with its serialized fields. This file sits at the top of the
// engine layer (it names classes of every engine folder); programs call it through the host's
// RegisterHostTypes before they load any document.
#pragma once

namespace velmar {

/// Registers the runtime type and the serialized fields of every engine component class (scene, render,
/// UI), bases first. Does its work once per process. Main thread.
void RegisterEngineTypes();

}  // namespace velmar
