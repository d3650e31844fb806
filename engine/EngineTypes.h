// EngineComponentTypes: the engine's component classes, made known by name before any document names
// them. A class's runtime type exists only once something touched it, and a static library leaves out the
// object file of a class nothing refers to — with its field registration. A template that names "Button"
// in a program that never mentions Button in code must still find it; listing every class here, in a file
// the template builder itself calls, makes that hold whatever the program links.
#pragma once

namespace velmar {

/// Registers the runtime type and the fields of every engine component class (scene, render, UI). Runs its
/// work once per process; every template build calls it first. Main thread.
void RegisterEngineComponentTypes();

}  // namespace velmar
