#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Tillowby for the browser into build/web/, a folder of static files
# (index.html at its root) that any web server can serve: installs the Debian
# packages it needs, builds the content pack (as scripts/play.sh does) and
# the libraries from Debian's source packages (cached outside the clone, see
# scripts/web-deps.sh), then the game with emscripten.
#   scripts/web.sh           build
#   scripts/web.sh serve [PORT]   build, then serve it on http://127.0.0.1:PORT/ (8080)
#   scripts/web.sh test      build, then play it through in headless chromium
#                            (tests/web; the native build's screenshots to compare with)
#   scripts/web.sh bench     build, then print its figures in headless chromium
#                            (size, time to title, frame intervals, memory)
# TILLOWBY_PACK_DIR=DIR uses a content pack built elsewhere; TILLOWBY_JOBS
# caps parallel jobs (6).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export TILLOWBY_JOBS=${TILLOWBY_JOBS:-6}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's JavaScript optimiser needs it
out=$here/build/web

# The native program too: the web tests compare with its screenshots.
pack_args=()
[ -z "${TILLOWBY_PACK_DIR:-}" ] || pack_args=(-DTILLOWBY_CONTENT=OFF -DTILLOWBY_PACK_DIR="$TILLOWBY_PACK_DIR")
TILLOWBY_APT_LISTS="$here/scripts/web-apt-packages.txt" TILLOWBY_BUILD_TARGETS=tillowby \
  "$here/scripts/setup.sh" "$here/build" "${pack_args[@]}"
pack=${TILLOWBY_PACK_DIR:-$here/build/resources}

prefix=$("$here/scripts/web-deps.sh" "$TILLOWBY_JOBS" | tail -1)
emcmake cmake -S "$here/packaging/web" -B "$here/build/web-build" -DTILLOWBY_WEB_PREFIX="$prefix" \
  -DTILLOWBY_PACK_DIR="$pack" -DTILLOWBY_WEB_OUT="$out" >/dev/null
cmake --build "$here/build/web-build" -j"$TILLOWBY_JOBS"
echo "The web build is in $out"

if [ "${1:-}" = test ] || [ "${1:-}" = bench ]; then
  (cd "$here/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
fi
if [ "${1:-}" = test ]; then
  TILLOWBY_BINARY="$here/build/tillowby" exec node --test --test-concurrency=1 "$here"/tests/web/*.test.mjs
fi
if [ "${1:-}" = bench ]; then
  exec node "$here/tests/web/bench.mjs"
fi
if [ "${1:-}" = serve ]; then
  port=${2:-8080}
  echo "Serving it on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
