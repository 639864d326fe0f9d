#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Takes headless screenshots of the title and of every scene with two builds
# of the program and says how many pixels differ on each, and by how much.
#   scripts/compare-screens.sh OLD_PROGRAM NEW_PROGRAM [OUT_DIR]
# Needs ImageMagick's compare. The programs are kept offline (a closed local
# port as the promotion server).
set -eu
old=$1
new=$2
out=${3:-$(mktemp -d)}
mkdir -p "$out"
shot() { # program name [--scene N]
    program=$1
    name=$2
    shift 2
    printf 'advance 9000\nscreenshot %s\nquit\n' "$out/$name.png" |
        "$program" --headless --seed 1 --promo-server https://127.0.0.1:9 "$@" >/dev/null 2>&1
}
for screen in title 1 2 3 4 5 6 7 8 9; do
    if [ "$screen" = title ]; then set --; else set -- --scene "$screen"; fi
    shot "$old" "old-$screen" "$@"
    shot "$new" "new-$screen" "$@"
    differing=$(compare -metric AE "$out/old-$screen.png" "$out/new-$screen.png" null: 2>&1 || true)
    beyond2=$(compare -metric AE -fuzz 1% "$out/old-$screen.png" "$out/new-$screen.png" null: 2>&1 || true)
    echo "$screen: $differing pixels differ, $beyond2 by more than 1% of a channel's range"
done
echo "screenshots in $out"
