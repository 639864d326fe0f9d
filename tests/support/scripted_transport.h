// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A network whose answers the caller gives: every transfer waits until it is
// answered, and a backend that hands out such a network.
#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/net.h"

namespace tb::testing {

struct Started {
    RequestId id;
    std::string url, toFile;
    size_t maxBytes;
};

class ScriptedTransport : public NetTransport {
public:
    void start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) override {
        started.push_back({id, url, toFile, maxBytes});
    }
    void cancel(RequestId id) override { cancelled.push_back(id); }
    std::vector<std::pair<RequestId, NetResponse>> finished() override { return std::exchange(done, {}); }

    // Answers the `n`-th transfer; a download with status 200 lands its file,
    // unless it was cancelled (a real transport drops it then).
    void answer(size_t n, int status, const std::string& body, bool isError = false) {
        const Started& s = started.at(n);
        if (std::find(cancelled.begin(), cancelled.end(), s.id) != cancelled.end()) return;
        NetResponse r;
        r.isError = isError;
        r.status = status;
        r.fileName = s.toFile;
        if (s.toFile.empty()) r.body = body;
        else if (!isError && status == 200) std::ofstream(s.toFile) << body;
        done.emplace_back(s.id, r);
    }

    std::vector<Started> started;
    std::vector<RequestId> cancelled;
    std::vector<std::pair<RequestId, NetResponse>> done;
};

class ScriptedNetBackend : public HeadlessBackend {
public:
    ScriptedNetBackend(int w, int h) : HeadlessBackend(w, h, HeadlessNet::offline) {}
    std::unique_ptr<NetTransport> makeNetTransport() override {
        auto t = std::make_unique<ScriptedTransport>();
        net = t.get();
        return t;
    }
    ScriptedTransport* net = nullptr;
};

}  // namespace tb::testing
