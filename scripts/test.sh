#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets everything up and runs every test: the include layers of src/, the suite (unit, subsystem,
# end-to-end, the content pack check, the monkey over every screen and the
# kill loop) on the normal build, the Debian packages built from a clean
# export with dpkg-buildpackage, installed, run offline and purged
# (scripts/package_check.sh), the real window under Xvfb
# (scripts/window_check.sh), then the suite again in a build with clang
# that must give no warning, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target run for a few seconds,
# and the benchmarks once so their figures show (a
# benchmark that crashes fails the run; slow figures never do), the drawing one
# in windows under Xvfb; last the browser build (scripts/web.sh: its libraries
# come from a cache under ~/.cache after the first run), played through in
# headless chromium, and its figures.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

export TILLOWBY_TEST_TOOLS=1
# Optimised as the Debian package is (-O2), without debug information: it
# would add about 40 % to its compile time and nothing here reads it.
"$here/scripts/setup.sh" "$here/build" -DTILLOWBY_TESTS=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
# No folder of src/ includes one above or beside it (the layer table is in the script).
"$here/scripts/check-includes.py" "$here/src"
# Xvfb and Mesa are installed by the set-up, so the OpenGL drawing tests must
# really run here: a missing OpenGL fails them rather than skipping them.
(cd "$here/build" && TILLOWBY_REQUIRE_GL=1 ctest --output-on-failure -j"$jobs")
"$here/scripts/package_check.sh" "$here/build/package-check"
"$here/scripts/window_check.sh" "$here/build"

# The whole tree (tests and benchmarks too) must also build with clang, with
# no warning. This build is also the sanitizer and fuzz build: every library
# instrumented with AddressSanitizer, UndefinedBehaviorSanitizer and the
# fuzzer's coverage hooks, at -O0 (it compiles fastest and lets the
# sanitizers see the most), without debug information. The whole suite runs
# in it, the fuzz targets too (ctest label "fuzz": each over its seed corpus,
# its saved regression cases and a few seconds of fuzzing). It shares the
# content pack of the normal build.
CXX=clang++ "$here/scripts/setup.sh" "$here/build-clang" -DTILLOWBY_CONTENT=OFF \
  -DTILLOWBY_PACK_DIR="$here/build/resources" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-Werror -O0" \
  -DTILLOWBY_FUZZ=ON
(cd "$here/build-clang" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

# Slow figures never fail the run; a benchmark that crashes or aborts does.
if [ -x "$here/build/tillowby_bench" ]; then
  "$here/scripts/run-bench.sh" "$here/build/tillowby_bench" --benchmark_min_time=0.01
fi
# The drawing comparison in real windows under Xvfb (Mesa's software OpenGL),
# briefly: a second of frames per case, the launch into a scene, the memory,
# the played game once, on two cores.
if [ -x "$here/build/tillowby_draw_bench" ]; then
  env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 2600x1480x24" \
    "$here/scripts/run-bench.sh" "$here/build/tillowby_draw_bench" --seconds 1 --block 3 --play brief
fi

# The browser build, its tests in headless chromium and its figures.
"$here/scripts/web.sh" test
"$here/scripts/web.sh" bench
