// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether this build may start threads of its own: not a browser build
// without shared memory, where pictures are decoded and masks read on the
// game's thread as they are first drawn.
namespace tb {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

}  // namespace tb
