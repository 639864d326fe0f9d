// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/net.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tb {

// Pairs each transfer's answer with its callback: a request stores the callback under a fresh id
// before the transport starts, and deliverFinished later looks that id up, removes the entry and
// calls back. A cancelled id is no longer pending, so an answer that still turns up for it is
// dropped. The offline transport queues its error answer at once, yet the caller hears of it only
// through that same delivery.
void NetTransport::wait(double ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

void OfflineTransport::start(RequestId id, const std::string&, const std::string& toFile, size_t) {
    NetResponse r;
    r.isError = true;
    r.fileName = toFile;
    r.reason = "no network";
    done_.emplace_back(id, r);
}

std::vector<std::pair<RequestId, NetResponse>> OfflineTransport::finished() {
    auto out = std::move(done_);
    // A moved-from vector has no guaranteed contents; clearing it keeps an answer from being
    // handed over twice.
    done_.clear();
    return out;
}

RequestId Net::request(const std::string& url, NetCallback callback, size_t maxBytes) {
    const RequestId id = nextId_++;
    pending_.emplace_back(id, std::move(callback));
    transport_->start(id, url, "", maxBytes);
    return id;
}

RequestId Net::download(const std::string& url, const std::string& documentsPath, NetCallback callback,
                        size_t maxBytes) {
    const RequestId id = nextId_++;
    pending_.emplace_back(id, std::move(callback));
    transport_->start(id, url, documentsPath, maxBytes);
    return id;
}

void Net::cancel(RequestId id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const auto& p) { return p.first == id; });
    // An id already delivered or cancelled stops here and never reaches the transport.
    if (it == pending_.end()) return;
    pending_.erase(it);
    transport_->cancel(id);
}

void Net::deliverFinished() {
    for (auto& [finishedId, response] : transport_->finished()) {
        // A plain copy: clang 14 cannot capture a structured binding in a lambda.
        const RequestId id = finishedId;
        auto it = std::find_if(pending_.begin(), pending_.end(), [id](const auto& p) { return p.first == id; });
        if (it == pending_.end()) continue;
        // The callback leaves the list before it runs, because it may itself request or cancel,
        // which changes pending_ and would invalidate the iterator.
        NetCallback cb = std::move(it->second);
        pending_.erase(it);
        if (cb) cb(response);
    }
}

std::string escapeUrlSegment(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so a byte above 127 cannot give a negative index into hex: 0xC3 becomes "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace tb
