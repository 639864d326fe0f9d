#include "platform/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tb {

namespace fs = std::filesystem;

Storage::Storage(std::string documentsDir, std::string resourcesDir)
    : documents_(std::move(documentsDir)), resources_(std::move(resourcesDir)) {
    std::error_code ec;
    fs::create_directories(documents_, ec);
}

std::string Storage::pathOf(Directory dir, const std::string& name) const {
    const std::string& base = dir == Directory::documents ? documents_ : resources_;
    std::string rel = name;
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    return base + "/" + rel;
}

bool Storage::exists(Directory dir, const std::string& name) const {
    std::error_code ec;
    return fs::is_regular_file(pathOf(dir, name), ec);
}

std::optional<std::string> Storage::read(Directory dir, const std::string& name) const {
    std::ifstream in(pathOf(dir, name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool Storage::writeDocument(const std::string& name, const std::string& content) const {
    const std::string target = pathOf(Directory::documents, name);
    const std::string aside = target + ".tmp";
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(aside.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    const bool synced = ::fdatasync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || std::rename(aside.c_str(), target.c_str()) != 0) {
        ::unlink(aside.c_str());
        return false;
    }
    return true;
}

}  // namespace tb
