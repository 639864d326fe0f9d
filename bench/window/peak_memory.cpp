// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/peak_memory.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

// Runs the given program as a child process with a scene open, samples its memory from /proc for
// settleSeconds, then stops it and waits for its end. Readings need a child that still runs, so
// they are taken before the signal that ends it.
extern char** environ;

namespace tb::bench {

namespace {

// A "Vm...:   1234 kB" line of /proc/PID/status, in MB; negative when absent.
double statusMb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // With the key "VmHWM", the line "VmHWM:  204800 kB" is cut after the colon; stod skips the
    // blanks and stops at "kB", giving 204800 / 1024 = 200 MB.
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return -1;
}

// WNOHANG returns at once, with 0 while the child runs. The call that sees the end also reaps the
// child, so true comes once only and the caller must remember it.
bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

PeakMemory measurePeakMemory(const std::string& program, double settleSeconds) {
    PeakMemory result;
    const auto documents = std::filesystem::temp_directory_path() / "tillowby-memory-bench";
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(documents);
    std::vector<std::string> args{program,   "--scene", "1", "--promo-server", "https://127.0.0.1:9",
                                  "--screen", "1280x720", "--documents", documents.string()};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change before the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Set in this process, and handed to the child through environ.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Its reports would only crowd the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        result.problem = "cannot start " + program;
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::duration<double>(settleSeconds);
    bool gone = false;
    while (std::chrono::steady_clock::now() < until && !(gone = exited(pid))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto second = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        // One entry at most in a pass: the first pass after 1 s fills entry 0, the first after 2 s
        // entry 1.
        if (static_cast<size_t>(second.count()) > result.peakBySecond.size())
            result.peakBySecond.push_back(statusMb(pid, "VmHWM"));
    }
    if (gone) {
        result.problem = program + " ended before its scene settled";
    } else {
        result.peakMb = statusMb(pid, "VmHWM");
        result.residentMb = statusMb(pid, "VmRSS");
        result.measured = result.peakMb > 0;
        if (!result.measured) result.problem = "no VmHWM in /proc";
        kill(pid, SIGTERM);
        // Up to 30 waits of 100 ms, so about three seconds to close by itself before SIGKILL.
        for (int i = 0; i < 30 && !(gone = exited(pid)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!gone) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // By now the child has been reaped and can't write here again.
    std::filesystem::remove_all(documents);
    return result;
}

}  // namespace tb::bench
