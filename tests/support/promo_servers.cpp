// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/promo_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tb::testing {

namespace {

// Starts helper servers as child processes, finds out when they can be reached and reads back
// which paths they were asked for. ChildProcess does the forking, the redirecting and the stopping
// for both servers. They learn their port in opposite ways: the nginx one is given a free port and
// then polled until it accepts connections, while the scripted one prints its port as its first
// line. The requested paths come from the log files, so they are read afresh on each call.
std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

// The child gets a process group of its own, its errors appended to the log and its input from
// /dev/null. With readFirstLine the constructor blocks until a line break or the end of the
// output. A program that cannot be executed still counts as running(), because the fork succeeded
// and only the child exits, with 127.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool readFirstLine, const std::string& errorLog) {
    int out[2] = {-1, -1};
    if (readFirstLine && ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        const int err = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) ::dup2(err, 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(readFirstLine ? out[1] : null, 1);
        if (readFirstLine) {
            ::close(out[0]);
            ::close(out[1]);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // The parent's copy of the write end has to go before reading, or a child that dies without
    // printing a line would leave the read waiting for ever.
    if (readFirstLine) {
        ::close(out[1]);
        char c;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') firstLine_ += c;
        ::close(out[0]);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    // The child leads a process group of its own: nginx's workers go with it.
    ::kill(-pid_, SIGTERM);
    // Up to 100 checks 20 ms apart give the child about two seconds to end on SIGTERM before it is
    // killed.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            ::kill(-pid_, SIGKILL);  // any worker left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// Binding to port 0 lets the system choose a port, which getsockname then tells. The socket is
// closed before returning, so the port is not reserved; 0 means that none was found.
int freeLocalPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool waitForPort(int port, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        // Each try takes a new socket, since one whose connect failed cannot be relied on for
        // another.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(port);
        const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool makeCertificates(const std::string& dir) {
    // Appended piece by piece: GCC 12 warns wrongly (-Warray-bounds) on a
    // chain of + starting from a temporary string.
    std::string command = TILLOWBY_SOURCE_DIR;
    command += "/server/make-certificates.sh '";
    // The single quotes let the path hold spaces; it must not hold a single quote itself.
    command += dir;
    command += "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The members are initialised in the order they are declared, so port_ must stay before process_,
// whose arguments use it.
NginxPromoServer::NginxPromoServer(const std::string& contentDir, const std::string& stateDir)
    : stateDir_(stateDir),
      port_(freeLocalPort()),
      process_({std::string(TILLOWBY_SOURCE_DIR) + "/server/run-local.sh", "--port", std::to_string(port_),
                "--content", contentDir, "--state", stateDir},
               false, stateDir + ".log") {
    // running() tells only that the fork worked, so the port is what shows the server is up,
    // within ten seconds.
    ready_ = process_.running() && waitForPort(port_, 10000);
}

std::vector<std::string> NginxPromoServer::requestedPaths() const {
    // Access log lines: ... "GET /path HTTP/1.1" ...
    std::vector<std::string> paths;
    for (const auto& line : linesOf(stateDir_ + "/access.log")) {
        const auto get = line.find("\"GET ");
        if (get == std::string::npos) continue;
        const auto end = line.find(' ', get + 5);
        // The 5 skips the quote, GET and the space. In "GET /a.json HTTP/1.1" with the quote at 0,
        // the next space is at 12, giving 7 characters: /a.json.
        paths.push_back(line.substr(get + 5, end - get - 5));
    }
    return paths;
}

// Here process_ is declared before port_, so the first line has been read by the time the body
// parses it. A server that ends without printing leaves the line empty, atoi gives 0 and ready()
// is false.
ScriptedPromoServer::ScriptedPromoServer(const std::string& mode, const std::string& certificateDir,
                                         const std::string& logFile)
    : logFile_(logFile),
      process_({"python3", std::string(TILLOWBY_SOURCE_DIR) + "/tests/support/promo_test_server.py", "--mode", mode,
                "--cert", certificateDir + "/server.pem", "--key", certificateDir + "/server.key", "--log", logFile},
               true, logFile + ".stderr") {
    port_ = std::atoi(process_.firstLine().c_str());
}

std::vector<std::string> ScriptedPromoServer::requestedPaths() const { return linesOf(logFile_); }

}  // namespace tb::testing
