// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Finds the file of a picture by its pack path, or of a documents file named
// by documentsPicturePath: the variant of the content scale when it exists,
// else the next smaller one. A picture with no file at all is reported once
// and then draws nothing.
#include <map>
#include <string>

#include "platform/diagnostics.h"
#include "platform/storage.h"

namespace tb {

// The pack path of a picture in the documents directory (a downloaded one);
// its variants are found as a pack picture's are.
std::string documentsPicturePath(const std::string& name);
// Whether a pack path names a documents picture, one that may be replaced
// or removed while the game runs.
bool isDocumentsPicturePath(const std::string& packPath);

class ImageFiles {
public:
    ImageFiles(const Storage& storage, const Diagnostics& diagnostics, std::string suffix)
        : storage_(storage), diagnostics_(diagnostics), suffix_(std::move(suffix)) {}

    // Full file path, or "" when no variant exists.
    const std::string& fileFor(const std::string& packPath);
    const std::string& suffix() const { return suffix_; }
    // A new picture variant, when the screen's scale changed; files are
    // looked up again.
    void setSuffix(const std::string& suffix);

private:
    const Storage& storage_;
    const Diagnostics& diagnostics_;
    std::string suffix_;
    std::map<std::string, std::string> found_;
};

}  // namespace tb
