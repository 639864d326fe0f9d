#!/usr/bin/env bash
# Builds Tillowby for the browser into build/web/, a folder of static files
# (index.html at its root) that any web server can serve: installs the Debian
# packages it needs, builds the content pack (as scripts/play.sh does) and
# the libraries from Debian's source packages (cached outside the clone, see
# scripts/web-deps.sh), then the game with emscripten.
#   scripts/web.sh           build
#   scripts/web.sh serve [PORT]   build, then serve it on http://127.0.0.1:PORT/ (8080)
# TILLOWBY_PACK_DIR=DIR uses a content pack built elsewhere; TILLOWBY_JOBS
# caps parallel jobs (6).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export TILLOWBY_JOBS=${TILLOWBY_JOBS:-6}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's JavaScript optimiser needs it
out=$here/build/web

pack=${TILLOWBY_PACK_DIR:-}
if [ -z "$pack" ]; then
  TILLOWBY_APT_LISTS="$here/scripts/web-apt-packages.txt" TILLOWBY_BUILD_TARGETS=content \
    "$here/scripts/setup.sh" "$here/build"
  pack=$here/build/resources
else
  TILLOWBY_APT_LISTS="$here/scripts/web-apt-packages.txt" TILLOWBY_BUILD_TARGETS=tillowby_icons \
    "$here/scripts/setup.sh" "$here/build" -DTILLOWBY_CONTENT=OFF -DTILLOWBY_PACK_DIR="$pack"
fi

prefix=$("$here/scripts/web-deps.sh" "$TILLOWBY_JOBS" | tail -1)
emcmake cmake -S "$here/packaging/web" -B "$here/build/web-build" -DTILLOWBY_WEB_PREFIX="$prefix" \
  -DTILLOWBY_PACK_DIR="$pack" -DTILLOWBY_WEB_OUT="$out" >/dev/null
cmake --build "$here/build/web-build" -j"$TILLOWBY_JOBS"
echo "The web build is in $out"

if [ "${1:-}" = serve ]; then
  port=${2:-8080}
  echo "Serving it on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
