// The options the layer's main answers itself, before any display starts.
#pragma once

#include <optional>

namespace platform {

// -h, --help or --version as the first argument: prints the program's usage text with the
// displays of the driver table, or its version line, on standard output and gives the status
// to end with. Nothing for any other command line, which is the program's own, however it
// starts (a parameter file may be called "-x").
std::optional<int> answerOption(int argc, char** argv);

} // namespace platform
