// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The browser's fetch (emscripten_fetch) as the network transport: the same
// schemes, size limits and answers as the desktop's, certificates checked by
// the browser. Answers arrive from the browser's event loop between frames.
#include <map>
#include <memory>

#include "platform/net.h"

struct emscripten_fetch_t;

namespace tb {

class FetchTransport : public NetTransport {
public:
    FetchTransport();
    ~FetchTransport() override;
    void start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) override;
    void cancel(RequestId id) override;
    std::vector<std::pair<RequestId, NetResponse>> finished() override;
    void setPolicy(const NetPolicy& policy) override { policy_ = policy; }

    struct Transfer;

private:
    void fail(RequestId id, const std::string& toFile, const std::string& reason);
    void finish(RequestId id, NetResponse response, emscripten_fetch_t* fetch);
    NetPolicy policy_;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<RequestId, NetResponse>> done_;
};

}  // namespace tb
