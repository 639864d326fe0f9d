// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/diagnostics.h"

#include <cstdio>

namespace tb {

// Writes one line to standard error when the channel is enabled, flushing it at once.
void Diagnostics::print(const std::string& line) const {
    if (!enabled_) return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace tb
