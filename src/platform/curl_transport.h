// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real network: libcurl's multi interface, moved on from the frame loop
// and never waited on there. Only https (and http when the policy allows it)
// is spoken, redirects stay on the scheme they started from, certificates
// and host names are always verified, and an answer larger than its limit
// fails. A download goes to a file beside its final name and is renamed into
// place only after a whole answer with status 200.
#include <map>
#include <memory>

#include "platform/net.h"

namespace tb {

class CurlTransport : public NetTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) override;
    void cancel(RequestId id) override;
    std::vector<std::pair<RequestId, NetResponse>> finished() override;
    void setPolicy(const NetPolicy& policy) override { policy_ = policy; }
    void wait(double ms) override;

    struct Transfer;

private:
    void pump();
    void finish(Transfer& t, int curlResult);
    void fail(RequestId id, const std::string& toFile, const std::string& reason);
    void* multi_ = nullptr;  // CURLM*
    NetPolicy policy_;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<RequestId, NetResponse>> done_;
};

}  // namespace tb
