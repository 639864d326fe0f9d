// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Writes screenshots as PNG files, keeping the last one encoded: a script
// often takes the same screen again (nothing moved between two shots), and
// then the kept file is written as it is instead of encoding the same
// pixels again, which is most of a shot's time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace tb {

class ShotWriter {
public:
    // Writes the picture as a PNG file; false on failure.
    bool write(const Picture& picture, const std::string& file);
    // How many shots were written from the kept file, unencoded.
    uint64_t reusedShots() const { return reused_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;  // the pixels of the kept file
    std::vector<uint8_t> png_;
    uint64_t reused_ = 0;
};

// The picture encoded as a PNG file's bytes; empty on failure.
std::vector<uint8_t> encodePng(const Picture& picture);

}  // namespace tb
