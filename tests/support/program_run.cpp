// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "support/game_harness.h"

namespace tb::testing {

namespace {

// Runs the program binary through the shell and collects what it prints, in two ways. The one-shot
// runs use popen, read the output to its end and only then take the exit status. RunningProgram
// instead forks with a pipe each way, so a test can send commands and read answers in turn;
// finish() closes the input before it waits, and the destructor kills a program that was not
// finished.
std::string readAll(FILE* in) {
    std::string text;
    char buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    return text;
}

std::string headlessCommand(const std::string& documents, const std::string& args) {
    return std::string(TILLOWBY_BINARY) + " --headless --documents " + documents + kNoPromoServer + " " + args;
}

// Follows the shell's convention for a program ended by a signal: SIGKILL, number 9, gives 137.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

std::pair<int, std::string> runBinary(const std::string& args, const std::string& environment) {
    const std::string command = environment + " " + TILLOWBY_BINARY + " " + args + " </dev/null 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {-1, ""};
    // Read to the end before pclose waits: a program with more output than the pipe holds would
    // otherwise block on writing and never exit.
    std::string text = readAll(out);
    return {WEXITSTATUS(pclose(out)), text};
}

std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line break still counts; empty lines are skipped. Text that is not
        // JSON makes parse throw here, unlike in nextAnswer().
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

HeadlessRun runHeadless(const std::string& documents, const std::string& args, const std::string& script,
                        const std::string& prefix) {
    TempDir io;
    io.write("script.txt", script);
    const std::string command = prefix + " " + headlessCommand(documents, args) + " < " + io.file("script.txt") +
                                " 2>" + io.file("stderr.txt");
    HeadlessRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    const std::string text = readAll(out);
    run.code = WEXITSTATUS(pclose(out));
    run.answers = jsonLines(text);
    // Read only after pclose, when the program has ended and its error file is complete.
    run.errors = io.read("stderr.txt");
    return run;
}

RunningProgram::RunningProgram(const std::string& documents, const std::string& args, const std::string& errorsFile) {
    // A program that has ended must fail the test, not kill it.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    // With exec the shell is replaced by the program, so pid_ is the program's own and the
    // destructor's SIGKILL reaches it rather than a shell in between.
    const std::string command = "exec " + headlessCommand(documents, args) + " 2>" + errorsFile;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The child's ends must be closed here too: while this process held a write end of the output
    // pipe, nextAnswer() would never see the end of the output.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = fdopen(out[0], "r");
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        // Killed first, so that the wait in finish() cannot hang on a program that ignores the end
        // of its input.
        kill(pid_, SIGKILL);
        finish();
    }
    if (input_ >= 0) close(input_);
    if (output_) fclose(output_);
}

void RunningProgram::send(const std::string& commands) {
    size_t sent = 0;
    // A pipe may take only part of the text, so the rest is sent in further rounds. An error, such
    // as the program having ended, drops what is left without a report.
    while (input_ >= 0 && sent < commands.size()) {
        const ssize_t n = write(input_, commands.data() + sent, commands.size() - sent);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::optional<nlohmann::json> RunningProgram::nextAnswer() {
    if (!output_) return std::nullopt;
    std::string line;
    int c;
    while ((c = fgetc(output_)) != EOF && c != '\n') line += static_cast<char>(c);
    if (line.empty()) return std::nullopt;
    // A line that is not JSON gives a discarded value instead of an exception, so it can be told
    // from the end of output.
    return nlohmann::json::parse(line, nullptr, false);
}

int RunningProgram::finish() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    // Already waited for, or never started: a second call gives -1, not the earlier status.
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return exitStatus(status);
}

}  // namespace tb::testing
