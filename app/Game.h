#pragma once
#include "app/Options.h"

namespace qf::app {

// Sets up the engine, its modules and the scenes, then runs the frame loop until
// the game quits or a stop condition of the options is met. Returns the exit code.
int runGame(const Options& options);

}  // namespace qf::app
