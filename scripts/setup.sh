#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up a Debian 12 machine for Tillowby and builds it: installs the Debian
# packages the program and the content pack need when they are missing (and
# the test tools with TILLOWBY_TEST_TOOLS=1), then configures and builds into
# build/ (program, tests and content pack; only the targets named in
# TILLOWBY_BUILD_TARGETS when it is set).
# TILLOWBY_APT_LISTS names further package lists to install from.
# Usage: [TILLOWBY_TEST_TOOLS=1] [TILLOWBY_BUILD_TARGETS="t1 t2"] scripts/setup.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true

wanted=()
lists=("$here/scripts/apt-packages.txt" "$here/content/apt-packages.txt")
if [ "${TILLOWBY_TEST_TOOLS:-0}" = 1 ]; then lists+=("$here/scripts/apt-packages-test.txt"); fi
for list in "${lists[@]}" ${TILLOWBY_APT_LISTS:-}; do
  [ -f "$list" ] || continue
  while read -r pkg; do
    pkg=${pkg%%#*}
    pkg=$(echo "$pkg" | xargs)
    [ -n "$pkg" ] || continue
    # A tool installed some other way (Node.js bundles its own npm) counts as present.
    case "$pkg" in
      nodejs) command -v node >/dev/null 2>&1 && continue ;;
      npm) command -v npm >/dev/null 2>&1 && continue ;;
    esac
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || wanted+=("$pkg")
  done < "$list"
done

if [ ${#wanted[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${wanted[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${wanted[@]}"
fi

jobs=${TILLOWBY_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Ninja when it is installed, for a new build folder only: a configured
# folder keeps the generator it was made with, and a -G argument wins.
generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1 && [[ " $* " != *" -G"* ]]; then
  generator=(-G Ninja)
fi
# A new folder is optimised with debug information; a configured one keeps
# the build type it has (the test command's, say) unless an argument names one.
build_type=()
if [ ! -f "$build/CMakeCache.txt" ]; then build_type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo); fi
cmake -S "$here" -B "$build" "${generator[@]}" "${build_type[@]}" "$@"
targets=()
for target in ${TILLOWBY_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j"$jobs" "${targets[@]}"
