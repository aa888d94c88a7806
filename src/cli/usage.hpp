// The texts the command line answers with: the usage for --help and the version for
// --version. The pointer to --help after a wrong command line is the terminal's
// (wrong_command_line, console.hpp), which the front ends say too.
#pragma once

#include <string>

namespace ttt {

std::string usage_text();
std::string version_text();

}  // namespace ttt
