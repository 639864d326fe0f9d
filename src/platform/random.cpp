// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/random.h"

#include <utility>

namespace tb {

long long Random::between(long long low, long long high) {
    if (low > high) std::swap(low, high);
    std::uniform_int_distribution<long long> d(low, high);
    return d(engine_);
}

double Random::unit() {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return d(engine_);
}

}  // namespace tb
