#pragma once
// A still picture held in memory: RGBA pixels, row by row, 4 bytes a pixel.
#include <cstdint>
#include <memory>
#include <vector>

namespace tb {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = 0;  // unique per picture, so renderers can cache a texture for it

    static std::shared_ptr<Picture> make(int width, int height);
};

}  // namespace tb
