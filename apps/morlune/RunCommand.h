// RunCommand: `morlune run` — boots the game: logo scene, boot scene "root",
// start-up sequence, root script.
#pragma once

namespace morlune {

/// Runs the game with the options in argv (after "run"); returns the exit status:
/// 0 for a normal end (a frame or time limit included), 1 when the scripts did
/// not start, 2 for a usage error.
int Run(int argc, char** argv);

}  // namespace morlune
