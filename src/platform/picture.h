// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A still picture held in memory: RGBA pixels, row by row, 4 bytes a pixel.
#include <cstdint>
#include <memory>
#include <vector>

namespace tb {

struct Picture {
    // Pixels kept where they were drawn (a texture of the window's
    // renderer), so a picture that is only shown again costs no copy; they
    // are read back only when something asks for them.
    struct Held {
        virtual ~Held() = default;
        // Fills `rgba` (width * height * 4 bytes); false when they cannot be read.
        virtual bool readInto(std::vector<uint8_t>& rgba, int width, int height) const = 0;
    };

    int width = 0, height = 0;
    // Empty while the pixels are only held elsewhere: read them with pixels().
    mutable std::vector<uint8_t> rgba;
    uint64_t id = 0;  // unique per picture, so renderers can cache a texture for it
    std::unique_ptr<Held> held;

    // The pixels, read back first where they are held elsewhere (all 0 when
    // that fails, as a blank picture).
    const std::vector<uint8_t>& pixels() const;

    static std::shared_ptr<Picture> make(int width, int height);
    // A picture whose pixels stay where `held` keeps them until asked for.
    static std::shared_ptr<Picture> makeHeld(int width, int height, std::unique_ptr<Held> held);
};

}  // namespace tb
