// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Promotion servers of the tests, on 127.0.0.1 only: the project's own nginx
// set-up (server/run-local.sh) and a scripted server that misbehaves on
// purpose (tests/support/promo_test_server.py). Each starts on a free port
// and is stopped when it goes out of scope.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tb::testing {

// A program run in the background, stopped (SIGTERM, then SIGKILL) and
// reaped at the end.
class ChildProcess {
public:
    // Runs `argv`; with `readFirstLine` its standard output is read up to the
    // first line break, which firstLine() then holds.
    ChildProcess(const std::vector<std::string>& argv, bool readFirstLine, const std::string& errorLog);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool running() const { return pid_ > 0; }
    const std::string& firstLine() const { return firstLine_; }

private:
    pid_t pid_ = -1;
    std::string firstLine_;
};

// A port of 127.0.0.1 no one listens on just now.
int freeLocalPort();
// Waits up to `ms` for 127.0.0.1:`port` to take connections.
bool waitForPort(int port, int ms);
// Makes a test authority and a server certificate for 127.0.0.1 and
// localhost into `dir` (ca.pem, server.pem, server.key).
bool makeCertificates(const std::string& dir);

// The project's nginx set-up serving `contentDir`, with a certificate made
// in `stateDir` (whose ca.pem the game is told to trust).
class NginxPromoServer {
public:
    NginxPromoServer(const std::string& contentDir, const std::string& stateDir);
    bool ready() const { return ready_; }
    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string authority() const { return stateDir_ + "/ca.pem"; }
    // Paths asked for so far, in order.
    std::vector<std::string> requestedPaths() const;

private:
    std::string stateDir_;
    int port_;
    ChildProcess process_;
    bool ready_ = false;
};

// The scripted server in one of its modes, with the certificate of
// `certificateDir`.
class ScriptedPromoServer {
public:
    ScriptedPromoServer(const std::string& mode, const std::string& certificateDir, const std::string& logFile);
    bool ready() const { return port_ > 0; }
    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requestedPaths() const;

private:
    std::string logFile_;
    ChildProcess process_;
    int port_ = 0;
};

}  // namespace tb::testing
