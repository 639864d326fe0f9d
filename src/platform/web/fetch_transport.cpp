// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/fetch_transport.h"

#include <cstdio>
#include <fstream>

#include <emscripten/fetch.h>

namespace tb {

namespace {

std::string schemeOf(const std::string& url) {
    const auto colon = url.find("://");
    return colon == std::string::npos ? "" : url.substr(0, colon);
}

// Closing a fetch still under way calls its error callback at once: the
// transfer is unhooked first, so that call finds nothing to report.
void release(emscripten_fetch_t* fetch) {
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
}

}  // namespace

struct FetchTransport::Transfer {
    FetchTransport* owner = nullptr;
    RequestId id = 0;
    std::string toFile;
    size_t maxBytes = 0;
    emscripten_fetch_t* fetch = nullptr;

    static Transfer& of(emscripten_fetch_t* fetch) { return *static_cast<Transfer*>(fetch->userData); }

    // Whatever ended it, the answer is made here and the fetch let go.
    static void ended(emscripten_fetch_t* fetch) {
        if (!fetch->userData) return;
        Transfer& t = of(fetch);
        NetResponse r;
        r.status = fetch->status;
        r.fileName = t.toFile;
        const size_t size = static_cast<size_t>(fetch->numBytes);
        if (size > t.maxBytes) {
            r.isError = true;
            r.reason = "the answer is larger than " + std::to_string(t.maxBytes) + " bytes";
        } else if (fetch->status == 0) {
            // The browser tells no more than this (no connection, refused by
            // CORS, a bad certificate).
            r.isError = true;
            r.reason = std::string("the request failed: ") + (fetch->statusText[0] ? fetch->statusText : "no answer");
        } else if (t.toFile.empty()) {
            r.body.assign(fetch->data ? fetch->data : "", size);
        } else if (fetch->status == 200) {
            // Written beside it first, so the final name only ever holds a whole answer.
            const std::string part = t.toFile + ".part";
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(fetch->data, static_cast<std::streamsize>(size));
            out.close();
            if (!out || std::rename(part.c_str(), t.toFile.c_str()) != 0) {
                std::remove(part.c_str());
                r.isError = true;
                r.reason = "cannot write " + t.toFile;
            }
        }
        t.owner->finish(t.id, std::move(r), fetch);
    }

    // Past its limit a transfer is dropped at once, not read to its end.
    static void progressed(emscripten_fetch_t* fetch) {
        if (!fetch->userData) return;
        Transfer& t = of(fetch);
        const unsigned long long seen = fetch->totalBytes ? fetch->totalBytes : fetch->dataOffset + fetch->numBytes;
        if (seen <= t.maxBytes) return;
        NetResponse r;
        r.isError = true;
        r.status = fetch->status;
        r.fileName = t.toFile;
        r.reason = "the answer is larger than " + std::to_string(t.maxBytes) + " bytes";
        t.owner->finish(t.id, std::move(r), fetch);
    }
};

void FetchTransport::finish(RequestId id, NetResponse response, emscripten_fetch_t* fetch) {
    done_.emplace_back(id, std::move(response));
    release(fetch);
    transfers_.erase(id);
}

FetchTransport::FetchTransport() = default;

FetchTransport::~FetchTransport() {
    for (auto& [id, t] : transfers_)
        if (t->fetch) release(t->fetch);
}

void FetchTransport::fail(RequestId id, const std::string& toFile, const std::string& reason) {
    NetResponse r;
    r.isError = true;
    r.fileName = toFile;
    r.reason = reason;
    done_.emplace_back(id, r);
}

void FetchTransport::start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) {
    const std::string scheme = schemeOf(url);
    if (scheme != "https" && !(scheme == "http" && policy_.allowPlainHttp))
        return fail(id, toFile, "only https addresses are fetched: " + url);
    auto t = std::make_unique<Transfer>();
    t->owner = this;
    t->id = id;
    t->toFile = toFile;
    t->maxBytes = maxBytes;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = t.get();
    attr.onsuccess = &Transfer::ended;
    attr.onerror = &Transfer::ended;
    attr.onprogress = &Transfer::progressed;
    Transfer* held = t.get();
    transfers_.emplace(id, std::move(t));
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // A fetch that fails at once has ended (and been let go) already.
    if (auto it = transfers_.find(id); it != transfers_.end() && it->second.get() == held) held->fetch = fetch;
}

void FetchTransport::cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->fetch) release(it->second->fetch);
    transfers_.erase(it);
}

std::vector<std::pair<RequestId, NetResponse>> FetchTransport::finished() {
    auto out = std::move(done_);
    done_.clear();
    return out;
}

}  // namespace tb
