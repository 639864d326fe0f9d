/*
 * Runs the program binary through the shell and collects its merged output and exit status.
 */
#include "support/program_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace tb::testing {

std::pair<int, std::string> runBinary(const std::string& args, const std::string& environment) {
    // The shell splits both strings, so arguments with spaces need quotes of their own.
    const std::string command = environment + " " + TILLOWBY_BINARY + " " + args + " </dev/null 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {-1, ""};
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    return {WEXITSTATUS(pclose(out)), text};
}

}  // namespace tb::testing
