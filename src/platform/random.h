// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one shared random generator of the app.
#include <cstdint>
#include <random>

namespace tb {

class Random {
public:
    void seed(uint64_t value) { engine_.seed(static_cast<std::mt19937::result_type>(value)); }
    // Whole number in [low, high]; the bounds may come in either order.
    long long between(long long low, long long high);
    // Real number in [0, 1).
    double unit();

private:
    std::mt19937 engine_{0};
};

}  // namespace tb
