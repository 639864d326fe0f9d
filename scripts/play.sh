#!/usr/bin/env bash
# Sets everything up and opens Tillowby in a window. Extra arguments go to
# the program (see tillowby --help).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/tillowby" "$@"
