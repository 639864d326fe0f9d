// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/large_blocks.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tb {

void returnLargeBlocksToSystem() {
#if defined(__GLIBC__)
    // Setting it fixes it: the library no longer moves it.
    constexpr int kMappedFromBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}

}  // namespace tb
