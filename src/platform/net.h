#pragma once
// Asynchronous HTTPS GET, for a body or into a file of the documents
// directory. Answers arrive on the game thread, in the frame step for
// network answers, as a NetResponse.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tb {

struct NetResponse {
    bool isError = false;
    std::string phase = "ended";
    int status = 0;
    std::string body;       // for requests
    std::string fileName;   // for downloads, the documents file written
};

using NetCallback = std::function<void(const NetResponse&)>;

// What a backend supplies: start a transfer, and later hand over finished ones.
class NetTransport {
public:
    virtual ~NetTransport() = default;
    // Starts a GET; `toFile` is a full path to write the body to, or "".
    virtual void start(uint64_t id, const std::string& url, const std::string& toFile) = 0;
    // Finished transfers since the last call, as (id, response).
    virtual std::vector<std::pair<uint64_t, NetResponse>> finished() = 0;
};

// Stands in where no network is: every request fails with an error answer.
class OfflineTransport : public NetTransport {
public:
    void start(uint64_t id, const std::string& url, const std::string& toFile) override;
    std::vector<std::pair<uint64_t, NetResponse>> finished() override;

private:
    std::vector<std::pair<uint64_t, NetResponse>> done_;
};

class Net {
public:
    explicit Net(std::unique_ptr<NetTransport> transport) : transport_(std::move(transport)) {}
    void request(const std::string& url, NetCallback callback);
    // Downloads into `documentsPath` (a full path inside the documents directory).
    void download(const std::string& url, const std::string& documentsPath, NetCallback callback);
    void deliverFinished();
    NetTransport& transport() { return *transport_; }

private:
    std::unique_ptr<NetTransport> transport_;
    std::vector<std::pair<uint64_t, NetCallback>> pending_;
    uint64_t nextId_ = 1;
};

}  // namespace tb
