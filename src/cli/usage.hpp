// The texts the command line answers with: the usage for --help, the version for
// --version, and the pointer to --help after a wrong command line.
#pragma once

#include <string>

namespace ttt {

std::string usage_text();
std::string version_text();
std::string try_help_text();

}  // namespace ttt
