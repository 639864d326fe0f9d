/*
 * Files each callback under a fresh id, starts the transfer under the same id, and pairs the two
 * again in deliverFinished. The offline transport queues its error response at start, so even that
 * failure reaches the callback through deliverFinished and not inside the request call.
 */
#include "platform/net.h"

#include <algorithm>

namespace tb {

void OfflineTransport::start(uint64_t id, const std::string&, const std::string& toFile) {
    NetResponse r;
    r.isError = true;
    r.fileName = toFile;
    done_.emplace_back(id, r);
}

std::vector<std::pair<uint64_t, NetResponse>> OfflineTransport::finished() {
    auto out = std::move(done_);
    // A moved-from vector has no specified content, so it is emptied explicitly.
    done_.clear();
    return out;
}

void Net::request(const std::string& url, NetCallback callback) {
    const uint64_t id = nextId_++;
    pending_.emplace_back(id, std::move(callback));
    transport_->start(id, url, "");
}

void Net::download(const std::string& url, const std::string& documentsPath, NetCallback callback) {
    const uint64_t id = nextId_++;
    pending_.emplace_back(id, std::move(callback));
    transport_->start(id, url, documentsPath);
}

void Net::deliverFinished() {
    for (auto& [finishedId, response] : transport_->finished()) {
        // A plain copy: clang 14 cannot capture a structured binding in a lambda.
        const uint64_t id = finishedId;
        auto it = std::find_if(pending_.begin(), pending_.end(), [id](const auto& p) { return p.first == id; });
        if (it == pending_.end()) continue;
        NetCallback cb = std::move(it->second);
        // Removed before the call, since the callback may start another request and so invalidate
        // the iterator.
        pending_.erase(it);
        if (cb) cb(response);
    }
}

}  // namespace tb
