#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets everything up and opens Tillowby in a window; builds only what the
# game needs (the program, which brings the content pack with it). Extra
# arguments go to the program (see tillowby --help).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# A first build leaves the tests out, so their tools need not be installed;
# a build folder made by scripts/test.sh keeps its tests.
tests=()
[ -f "$here/build/CMakeCache.txt" ] || tests=(-DTILLOWBY_TESTS=OFF)
TILLOWBY_BUILD_TARGETS=tillowby "$here/scripts/setup.sh" "$here/build" "${tests[@]}"
exec "$here/build/tillowby" "$@"
