// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/curl_transport.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tb {

namespace fs = std::filesystem;

namespace {

// A download's body goes to FINAL + kPartMark + six random characters.
constexpr const char* kPartMark = ".part-";
// Must equal the number of X characters mkostemp fills in; removePartsOf also uses it to recognise
// such names.
constexpr size_t kPartRandom = 6;

constexpr long kConnectTimeoutMs = 10000;
// Transfers that stall or drag on are dropped, so none stays in flight for ever.
constexpr long kTransferTimeoutMs = 120000;
constexpr long kStallSeconds = 30;
constexpr long kMaxRedirects = 5;

void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return "";
    std::string s = url.substr(0, colon);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Removes what cut-off downloads of `finalPath` left beside it.
void removePartsOf(const std::string& finalPath) {
    const fs::path target(finalPath);
    const std::string prefix = target.filename().string() + kPartMark;
    std::error_code ec;
    // The paths are gathered first and removed after the walk, so the folder does not change under
    // its iterator. A folder that cannot be read ends the loop at once and nothing is removed.
    std::vector<fs::path> parts;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For "a.zip" a name must have 11 + 6 = 17 characters and begin with "a.zip.part-":
        // "a.zip.part-Ab12Cd" goes, "a.zip.part-old" stays.
        if (name.size() == prefix.size() + kPartRandom && name.compare(0, prefix.size(), prefix) == 0 &&
            !it->is_directory(ec))
            parts.push_back(it->path());
    }
    for (const auto& p : parts) fs::remove(p, ec);
}

}  // namespace

// One request in flight. It stays at one heap address, because libcurl holds pointers to it and to
// its error buffer while the transfer runs.
struct CurlTransport::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    // Does not exceed maxBytes, so the subtraction in onData cannot wrap.
    size_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    int writeErrno = 0;
    std::string body;
    std::string finalPath, partPath;  // downloads only
    int fd = -1;
    char error[CURL_ERROR_SIZE] = {};

    // Also runs on the early returns of start(). A partPath still set means the file was not
    // renamed into place, so it is deleted. The easy handle must already be out of the multi
    // handle.
    ~Transfer() {
        if (fd >= 0) ::close(fd);
        if (!partPath.empty()) ::unlink(partPath.c_str());
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const size_t n = size * count;
        // With maxBytes 1000 and 900 received, a piece of 100 bytes still fits and one of 101
        // stops the transfer before any of that piece is stored.
        if (n > t.maxBytes - t.received) {
            t.tooLarge = true;
            return CURL_WRITEFUNC_ERROR;
        }
        t.received += n;
        if (t.fd < 0) {
            t.body.append(data, n);
            return n;
        }
        size_t written = 0;
        // write may take only part of the piece, so the rest is offered again, and an interrupted
        // call is repeated.
        while (written < n) {
            const ssize_t w = ::write(t.fd, data + written, n - written);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                t.writeFailed = true;
                t.writeErrno = w < 0 ? errno : ENOSPC;
                return CURL_WRITEFUNC_ERROR;
            }
            written += static_cast<size_t>(w);
        }
        return n;
    }
};

CurlTransport::CurlTransport() {
    initCurlOnce();
    multi_ = curl_multi_init();
}

// Each easy handle leaves the multi handle before Transfer's destructor cleans it up, and the
// multi handle goes last. Unfinished downloads lose their part files on the way.
CurlTransport::~CurlTransport() {
    for (auto& [id, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Queues the failure like a finished request, so the caller learns of it from finished() and not
// from start().
void CurlTransport::fail(RequestId id, const std::string& toFile, const std::string& reason) {
    NetResponse r;
    r.isError = true;
    r.fileName = toFile;
    r.reason = reason;
    done_.emplace_back(id, r);
}

void CurlTransport::start(RequestId id, const std::string& url, const std::string& toFile, size_t maxBytes) {
    const std::string scheme = schemeOf(url);
    if (scheme != "https" && !(scheme == "http" && policy_.allowPlainHttp))
        return fail(id, toFile, "only https addresses are fetched: " + url);
    if (!multi_) return fail(id, toFile, "the network library could not start");

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->maxBytes = maxBytes;
    if (!toFile.empty()) {
        removePartsOf(toFile);
        t->finalPath = toFile;
        std::string part = toFile + kPartMark + std::string(kPartRandom, 'X');
        // mkostemp writes the name it chose over the X characters in part. partPath is set only
        // after success, so a failure leaves the destructor nothing to delete.
        t->fd = ::mkostemp(part.data(), O_CLOEXEC);
        if (t->fd < 0) return fail(id, toFile, std::string("cannot write beside ") + toFile + ": " + std::strerror(errno));
        t->partPath = part;
        ::fchmod(t->fd, 0644);
    }
    t->easy = curl_easy_init();
    if (!t->easy) return fail(id, toFile, "the network library could not start a transfer");

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, policy_.allowPlainHttp ? "https,http" : "https");
    // A redirect never leaves the scheme the transfer started on.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The file is read besides the system's authorities, which stay trusted
    // through their folder.
    if (!policy_.extraCertificates.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, policy_.extraCertificates.c_str());
    // Lets libcurl refuse early when the server announces the size; onData catches an answer that
    // grows past the limit unannounced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, kTransferTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Tillowby");
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
        return fail(id, toFile, "the network library refused the transfer");
    transfers_.emplace(id, std::move(t));
}

// An id that is not in flight is ignored, and an answer already queued in done_ is still
// delivered.
void CurlTransport::cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

void CurlTransport::finish(Transfer& t, int curlResult) {
    NetResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    r.fileName = t.finalPath;
    // The flags set by onData are checked first, since libcurl itself reports a stopped callback
    // only as a write error.
    if (t.tooLarge || curlResult == CURLE_FILESIZE_EXCEEDED) {
        r.isError = true;
        r.reason = "the answer is larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (t.writeFailed) {
        r.isError = true;
        r.reason = "cannot write " + t.finalPath + ": " + std::strerror(t.writeErrno);
    } else if (curlResult != CURLE_OK) {
        r.isError = true;
        r.reason = t.error[0] ? t.error : curl_easy_strerror(static_cast<CURLcode>(curlResult));
    }
    if (t.fd >= 0) {
        // Only a whole answer with status 200 takes the final name.
        const bool keep = !r.isError && r.status == 200;
        // The data is synced before the rename, so the final name is not given to contents still
        // waiting to be written. A status such as 404 skips the sync, is not marked as an error
        // here, and leaves its part file to the destructor.
        bool ok = !keep || ::fdatasync(t.fd) == 0;
        // close stands first in the expression so that it runs even after a failed sync; fd then
        // becomes -1 to keep the destructor from closing it again.
        ok = ::close(t.fd) == 0 && ok;
        t.fd = -1;
        if (keep && ok && std::rename(t.partPath.c_str(), t.finalPath.c_str()) == 0) {
            t.partPath.clear();
        } else if (keep) {
            r.isError = true;
            r.reason = "cannot write " + t.finalPath + ": " + std::strerror(errno);
        }
    } else {
        r.body = std::move(t.body);
    }
    done_.emplace_back(t.id, std::move(r));
}

void CurlTransport::pump() {
    if (!multi_ || transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Read before the handle is removed, because the removal makes msg invalid.
        const int result = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        if (!t) continue;
        const RequestId id = t->id;
        finish(*t, result);
        transfers_.erase(id);
    }
}

std::vector<std::pair<RequestId, NetResponse>> CurlTransport::finished() {
    pump();
    auto out = std::move(done_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    done_.clear();
    return out;
}

void CurlTransport::wait(double ms) {
    if (transfers_.empty() || !multi_) return NetTransport::wait(ms);
    // The poll returns early on network activity. Adding 0.999 rounds a part of a millisecond up:
    // 0.2 becomes 1 rather than no wait.
    if (ms > 0) curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(ms + 0.999), nullptr);
    pump();
}

}  // namespace tb
