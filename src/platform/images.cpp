// SPDX-License-Identifier: GPL-2.0-or-later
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
    // A path shorter than the prefix simply compares unequal, so no length check is needed.
    return packPath.compare(0, kDocumentsPrefix.size(), kDocumentsPrefix) == 0;
}

void ImageFiles::setSuffix(const std::string& suffix) {
    if (suffix == suffix_) return;
    suffix_ = suffix;
    // Cached paths were chosen for the old suffix. Clearing them also ends the references fileFor
    // has handed out.
    found_.clear();
}

const std::string& ImageFiles::fileFor(const std::string& packPath) {
    auto it = found_.find(packPath);
    if (it != found_.end()) return it->second;
    // Documents pictures (downloaded ones) come in the same variants as the pack's.
    const bool documents = isDocumentsPicturePath(packPath);
    const Directory dir = documents ? Directory::documents : Directory::resources;
    const std::string name = documents ? packPath.substr(kDocumentsPrefix.size()) : packPath;
    std::vector<std::string> suffixes;
    // Larger variants fall back to smaller ones, never the other way. With any other suffix only
    // the plain file is tried.
    if (suffix_ == "@4x") suffixes = {"@4x", "@2x", ""};
    else if (suffix_ == "@2x") suffixes = {"@2x", ""};
    else suffixes = {""};
    std::string file;
    for (const auto& s : suffixes) {
        const std::string candidate = withImageSuffix(name, s);
        if (storage_.exists(dir, candidate)) {
            file = storage_.pathOf(dir, candidate);
            break;
        }
    }
    if (file.empty()) diagnostics_.print("Missing picture: " + name + (documents ? " in the documents directory" : ""));
    // A miss is stored too, as "", which is why it is reported once and not looked up again until
    // the suffix changes. Map entries stay put, so the reference outlasts later lookups.
    return found_.emplace(packPath, file).first->second;
}

}  // namespace tb
