#include "platform/images.h"

#include <vector>

#include "platform/screen.h"

namespace tb {

void ImageFiles::setSuffix(const std::string& suffix) {
    if (suffix == suffix_) return;
    suffix_ = suffix;
    found_.clear();
}

const std::string& ImageFiles::fileFor(const std::string& packPath) {
    auto it = found_.find(packPath);
    if (it != found_.end()) return it->second;
    std::vector<std::string> suffixes;
    if (suffix_ == "@4x") suffixes = {"@4x", "@2x", ""};
    else if (suffix_ == "@2x") suffixes = {"@2x", ""};
    else suffixes = {""};
    std::string file;
    for (const auto& s : suffixes) {
        const std::string candidate = withImageSuffix(packPath, s);
        if (storage_.exists(Directory::resources, candidate)) {
            file = storage_.pathOf(Directory::resources, candidate);
            break;
        }
    }
    if (file.empty()) diagnostics_.print("Missing picture: " + packPath);
    return found_.emplace(packPath, file).first->second;
}

}  // namespace tb
