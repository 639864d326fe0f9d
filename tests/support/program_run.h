// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program binary itself, run as a script or a user would run it.
#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb::testing {

// The promotion server of these runs: a closed port of this machine, so the
// kit's request fails at once and nothing leaves the machine.
inline const char* const kNoPromoServer = " --promo-server https://127.0.0.1:9";
// A store build, whose promotion kit runs (the desktop build has none).
inline const char* const kStoreBuild = " --store \"Google Play\"";

// Runs the program binary with `args` after `environment` (VAR=value ...),
// standard input empty; returns its exit status and all it printed, standard
// error included.
std::pair<int, std::string> runBinary(const std::string& args, const std::string& environment = "");

// What a headless run gave: its exit status, its answers (one JSON value a
// line of standard output) and its standard error.
struct HeadlessRun {
    int code = -1;
    std::vector<nlohmann::json> answers;
    std::string errors;
};

// Runs `tillowby --headless --documents DOCUMENTS ARGS` with `script` on
// standard input, its promotion server a closed port. `prefix` comes before
// the command in the shell: VAR=value, a `ulimit ...;`, a program that runs
// it as another user.
HeadlessRun runHeadless(const std::string& documents, const std::string& args, const std::string& script,
                        const std::string& prefix = "");

// Answers printed one JSON value a line.
std::vector<nlohmann::json> jsonLines(const std::string& text);

// `tillowby --headless --documents DOCUMENTS ARGS` running beside the test,
// its standard input and output in the test's hands and its standard error
// kept in `errorsFile`. Killed if still running when the object goes.
class RunningProgram {
public:
    RunningProgram(const std::string& documents, const std::string& args, const std::string& errorsFile);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends driver commands (each ending in a newline).
    void send(const std::string& commands);
    // The next answer line; nothing at the end of its output.
    std::optional<nlohmann::json> nextAnswer();
    // Closes its input and waits for it to end; its exit status.
    int finish();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

}  // namespace tb::testing
