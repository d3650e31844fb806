// HostTypes: the host's component classes, made known by name before any template or scene names them
// (the boot scene names its boot component, UI templates their click listeners and element maps). A
// program built from the static library calls RegisterHostTypes once at start-up, before it loads the
// first document; script start-up calls it too.
#pragma once

namespace game {

/// Registers the runtime type (and serialized fields, where the class has any) of every host component
/// class, and the engine's (RegisterEngineTypes). Does its work once per process. Main thread.
void RegisterHostTypes();

}  // namespace game
