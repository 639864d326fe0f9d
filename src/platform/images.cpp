/*
 * Finds the file behind a picture path and remembers the answer. Paths with the documents prefix
 * are looked up in the documents directory under their plain name; others go to the resources,
 * where the screen's suffix picks the variant. The returned reference points into found_, so it
 * must not be kept across a change of suffix.
 */
#include "platform/images.h"

#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace tb {

namespace {

constexpr std::string_view kDocumentsPrefix = "documents:";

}  // namespace

std::string documentsPicturePath(const std::string& name) { return std::string(kDocumentsPrefix) + name; }

bool isDocumentsPicturePath(const std::string& packPath) {
    return packPath.compare(0, kDocumentsPrefix.size(), kDocumentsPrefix) == 0;
}

void ImageFiles::setSuffix(const std::string& suffix) {
    if (suffix == suffix_) return;
    suffix_ = suffix;
    // Remembered files were chosen for the old suffix, so they are looked up anew.
    found_.clear();
}

const std::string& ImageFiles::fileFor(const std::string& packPath) {
    auto it = found_.find(packPath);
    if (it != found_.end()) return it->second;
    if (isDocumentsPicturePath(packPath)) {
        const std::string name = packPath.substr(kDocumentsPrefix.size());
        std::string file;
        if (storage_.exists(Directory::documents, name)) file = storage_.pathOf(Directory::documents, name);
        else diagnostics_.print("Missing picture: " + name + " in the documents directory");
        return found_.emplace(packPath, file).first->second;
    }
    std::vector<std::string> suffixes;
    // Sharpest first, then smaller ones: "@2x" tries the "@2x" file and then the plain one, never
    // "@4x".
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
    // A missing picture is stored as an empty path, so its message is printed once and not at
    // every lookup.
    return found_.emplace(packPath, file).first->second;
}

}  // namespace tb
