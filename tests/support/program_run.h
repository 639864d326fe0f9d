#pragma once
// The program binary itself, run as a script or a user would run it.
#include <string>
#include <utility>

namespace tb::testing {

// Runs the program binary with `args` after `environment` (VAR=value ...),
// standard input empty; returns its exit status and all it printed, standard
// error included.
std::pair<int, std::string> runBinary(const std::string& args, const std::string& environment = "");

}  // namespace tb::testing
