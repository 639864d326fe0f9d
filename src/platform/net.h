// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Asynchronous HTTPS GET, for a body or into a file of the documents
// directory. Answers arrive on the game thread, in the frame step for
// network answers, as a NetResponse. Nothing here ever blocks the frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {

using RequestId = uint64_t;

// A body or a file larger than its limit is a failed transfer.
constexpr size_t kMaxBodyBytes = size_t{1} << 20;
constexpr size_t kMaxDownloadBytes = size_t{8} << 20;

struct NetResponse {
    bool isError = false;   // no complete answer: no connection, bad certificate, cut off, too large, ...
    std::string phase = "ended";
    int status = 0;         // the HTTP status of the answer, 0 when none came
    std::string body;       // for requests
    std::string fileName;   // for downloads, the documents file written
    std::string reason;     // one line on what went wrong, when isError
};

using NetCallback = std::function<void(const NetResponse&)>;

// What transfers may do. Certificates and host names are always verified.
struct NetPolicy {
    bool allowPlainHttp = false;     // http:// as well as https:// (a test server)
    std::string extraCertificates;   // a PEM file trusted besides the system's authorities, or ""
};

// What a backend supplies: start a transfer, and later hand over finished ones.
class NetTransport {
public:
    virtual ~NetTransport() = default;
    // Starts a GET; `toFile` is a full path to write the body to, or "". The
    // file appears under that name only after a whole answer with status
    // 200; until then the body goes to a file beside it.
    virtual void start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) = 0;
    // Drops a transfer; it is never reported.
    virtual void cancel(RequestId) {}
    // Finished transfers since the last call, as (id, response).
    virtual std::vector<std::pair<RequestId, NetResponse>> finished() = 0;
    virtual void setPolicy(const NetPolicy&) {}
    // Waits up to `ms` for network activity, moving transfers on meanwhile.
    virtual void wait(double ms);
};

// Stands in where no network is: every request fails with an error answer.
class OfflineTransport : public NetTransport {
public:
    void start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) override;
    std::vector<std::pair<RequestId, NetResponse>> finished() override;

private:
    std::vector<std::pair<RequestId, NetResponse>> done_;
};

class Net {
public:
    explicit Net(std::unique_ptr<NetTransport> transport) : transport_(std::move(transport)) {}
    // GET of a body of at most `maxBytes`.
    RequestId request(const std::string& url, NetCallback callback, size_t maxBytes = kMaxBodyBytes);
    // Downloads into `documentsPath` (a full path inside the documents directory).
    RequestId download(const std::string& url, const std::string& documentsPath, NetCallback callback,
                       size_t maxBytes = kMaxDownloadBytes);
    // Drops a request; its callback is never called.
    void cancel(RequestId id);
    // Requests whose answer has not been delivered yet.
    size_t inFlight() const { return pending_.size(); }
    void setPolicy(const NetPolicy& policy) { transport_->setPolicy(policy); }
    // Waits up to `ms` for network activity; never longer.
    void waitForActivity(double ms) { transport_->wait(ms); }
    void deliverFinished();
    NetTransport& transport() { return *transport_; }

private:
    std::unique_ptr<NetTransport> transport_;
    std::vector<std::pair<RequestId, NetCallback>> pending_;
    RequestId nextId_ = 1;
};

// `text` with every byte but letters, digits and "-._~" percent-encoded, for
// one segment of a URL path.
std::string escapeUrlSegment(const std::string& text);

}  // namespace tb
