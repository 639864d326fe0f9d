// SPDX-License-Identifier: GPL-2.0-or-later
#include "promo/promo_files.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "save/saved_records.h"

namespace tb {

// Names the kit's files and decides by text alone, without touching the disk, which names it may
// write and which picture paths it may use. The rules build on one another: a promotion name must
// first be plain, and both the list check and the kit's own picture path rest on that test.
const char* const kPromoSettingsFile = "doviraraSettings.txt";
const char* const kPromoDefaultsFile = "doviraraDefaults.txt";
const char* const kPromoKitPath = "<promokit>";
const char* const kPromoDownloadFile = "doviraraDownload";

namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is given because the set holds a NUL, which would otherwise end it after two
    // characters.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool isPromoFileName(const std::string& name) {
    if (!isPlainFileName(name)) return false;
    const std::string lower = lowerCase(name);
    if (lower == "lock" || endsWith(lower, ".lock")) return false;
    for (const char* own : {kSettingsFile, kLayoutsFile, kFavouritesFile, kPromoSettingsFile, kPromoDownloadFile}) {
        // The added dot keeps the match exact: for a file "a.txt", "A.TXT.tmp-1" is refused while
        // "a.txt2" passes.
        const std::string ownLower = lowerCase(own);
        // The file itself, or what its writes leave beside it: NAME.tmp-XXXXXX, NAME.broken, ...
        if (lower == ownLower || lower.compare(0, ownLower.size() + 1, ownLower + ".") == 0) return false;
    }
    return true;
}

std::string refusalOfFileNames(const std::vector<std::string>& names) {
    if (names.size() > kMaxPromoFiles)
        return std::to_string(names.size()) + " files, more than the " + std::to_string(kMaxPromoFiles) + " allowed";
    for (const auto& name : names) {
        if (!isPlainFileName(name)) return name + " is not a plain file name";
        if (!isPromoFileName(name)) return name + " is a name of the game's own files";
    }
    return "";
}

bool staysInItsPlace(const std::string& path, const std::string& fileName) {
    if (path == kPromoKitPath) return isPromoFileName(fileName);
    const std::string joined = path + fileName;
    // The empty name is tested first, so front() has a character to read.
    if (fileName.empty() || joined.front() == '/') return false;
    if (joined.find_first_of(std::string("\\:\0", 3)) != std::string::npos) return false;
    size_t start = 0;
    // Compares whole segments, so "a/../b" is refused but "a..b/c" passes. The last segment ends
    // at the size of the text, which then ends the loop.
    while (start <= joined.size()) {
        const size_t slash = std::min(joined.find('/', start), joined.size());
        if (std::string_view(joined).substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace tb
