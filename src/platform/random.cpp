// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/random.h"

#include <cmath>
#include <utility>

namespace tb {

// The distributions are the game's own, so a seed gives the same numbers
// whatever standard library the program is built with; they compute what
// libstdc++'s uniform_int_distribution and uniform_real_distribution give
// over a 32-bit generator, so the desktop build's sequences stay as they were.

namespace {

using Engine = std::mt19937;
static_assert(Engine::min() == 0 && Engine::max() == 0xffffffffu, "the distributions assume 32-bit draws");

// A whole number in [0, range) for 0 < range < 2^32: Lemire's multiply and
// reject, unbiased.
uint32_t below(Engine& engine, uint32_t range) {
    uint64_t product = uint64_t{engine()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{engine()} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

// A whole number in [0, span] for any span: 32-bit draws put together from
// the top down, rejecting those past the span.
uint64_t upTo(Engine& engine, uint64_t span) {
    constexpr uint64_t kDrawRange = 0xffffffffu;
    if (span < kDrawRange) return below(engine, static_cast<uint32_t>(span + 1));
    if (span == kDrawRange) return engine();
    uint64_t result = 0, high = 0;
    do {
        high = (kDrawRange + 1) * upTo(engine, span / (kDrawRange + 1));
        result = high + engine();
    } while (result > span || result < high);
    return result;
}

}  // namespace

long long Random::between(long long low, long long high) {
    if (low > high) std::swap(low, high);
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    return static_cast<long long>(static_cast<uint64_t>(low) + upTo(engine_, span));
}

// Two draws make 53 bits: low + high * 2^32, over 2^64.
double Random::unit() {
    constexpr double kDrawSpan = 4294967296.0;
    double sum = static_cast<double>(engine_());
    sum += static_cast<double>(engine_()) * kDrawSpan;
    const double value = sum / (kDrawSpan * kDrawSpan);
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

}  // namespace tb
