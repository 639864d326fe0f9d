#!/usr/bin/env bash
# Sets everything up and opens Tillowby in a window; builds only what the
# game needs (the program, which brings the content pack with it). Extra
# arguments go to the program (see tillowby --help).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
TILLOWBY_BUILD_TARGETS=tillowby "$here/scripts/setup.sh" "$here/build"
exec "$here/build/tillowby" "$@"
