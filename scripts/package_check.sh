#!/usr/bin/env bash
# Builds the .deb of a build into BUILD_DIR/package/ and checks it and the
# install: `cmake --install` and the
# package hold the same files (program, pack, desktop entry, icons, man page,
# credits), the package names the Debian libraries it needs, and the
# program unpacked from it, moved elsewhere and started from another folder,
# finds its own pack and opens scene 1 headless.
# Usage: scripts/package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/installed/usr" >/dev/null
(cd "$work/installed" && find . -type f | sed 's|^\./|/|' | sort) >"$work/installed.txt"
for f in /usr/bin/tillowby /usr/share/tillowby/version.json /usr/share/applications/tillowby.desktop \
  /usr/share/icons/hicolor/48x48/apps/tillowby.png /usr/share/icons/hicolor/256x256/apps/tillowby.png \
  /usr/share/icons/hicolor/scalable/apps/tillowby.svg /usr/share/man/man6/tillowby.6.gz \
  /usr/share/doc/tillowby/CREDITS /usr/share/doc/tillowby/copyright; do
  grep -qx "$f" "$work/installed.txt" || fail "the install has no $f"
done
grep -q '^Categories=.*Game;.*KidsGame;' "$work/installed/usr/share/applications/tillowby.desktop" ||
  fail "the desktop entry is not in Game and KidsGame"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/installed/usr/share/applications/tillowby.desktop" || fail "the desktop entry is not valid"
fi

rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB -B "$build/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$build"/package/*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./|/|' | sort >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" || fail "the .deb and the install hold different files"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0; do
  [[ $depends == *"$lib"* ]] || fail "the .deb does not depend on $lib (Depends: $depends)"
done

dpkg-deb -x "$deb" "$work/root"
mv "$work/root" "$work/moved"
program="$work/moved/usr/bin/tillowby"
"$program" --version | grep -qx "tillowby $(dpkg-deb -f "$deb" Version)" || fail "--version does not print the package's version"
mkdir "$work/elsewhere"
state=$(cd "$work/elsewhere" && printf 'advance 3000\nstate\n' |
  SDL_AUDIODRIVER=dummy "$program" --headless --documents "$work/docs" --scene 1 --promo-server https://127.0.0.1:9 2>"$work/stderr.txt")
[[ $state == *'"currentState":"game"'* && $state == *'"currentLevel":1'* ]] ||
  fail "the unpacked program did not open scene 1: $state $(cat "$work/stderr.txt")"
if grep -q "Missing" "$work/stderr.txt"; then cat "$work/stderr.txt" >&2; fail "the unpacked program misses files of its pack"; fi
[ -f "$work/docs/savedData.txt" ] || fail "nothing was saved in --documents"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the program left files in the folder it was started from"
echo "package check: $(basename "$deb") ($(wc -l <"$work/packaged.txt") files) installs and opens scene 1"
