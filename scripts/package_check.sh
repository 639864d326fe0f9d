#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian packages from a clean export of the source tree (the
# tracked files and new ones not ignored, none of the build folders) with
# dpkg-buildpackage, as a fresh machine would, and checks them: lintian finds
# no error and no warning (its info tags are listed); the AppStream metainfo
# and the desktop entry validate; both packages install together with apt;
# the program runs from /usr/games/tillowby in another folder, opens scene 1
# headless and prints nothing; run in a network namespace with only loopback,
# under strace, it makes no connect() at all headless, and in a window under
# Xvfb none but to the X server's local socket; `apt-get purge` leaves none
# of their files under /usr.
# Usage: [TILLOWBY_JOBS=N] scripts/package_check.sh [WORK_DIR]
#   (default: a temporary folder; N compile jobs, default one a core)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
namespace=tillowby-check-$$
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
installed=0
cleanup() {
  "${as_root[@]}" ip netns delete "$namespace" 2>/dev/null || true
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y tillowby tillowby-data >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; exit 1; }
if dpkg-query -W -f='${Status}' tillowby 2>/dev/null | grep -q "install ok installed"; then
  fail "tillowby is installed already; purge it first (the check installs and purges its own)"
fi

# The export: what git knows of the tree, as it stands.
rm -rf "$work/source" && mkdir -p "$work/source/tillowby"
(cd "$here" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -) | tar -xf - -C "$work/source/tillowby"

# Only the program and its pack are built, on every core.
(cd "$work/source/tillowby" &&
  DEB_BUILD_OPTIONS="parallel=${TILLOWBY_JOBS:-$(nproc)} nocheck" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  { tail -40 "$work/build.log" >&2; fail "dpkg-buildpackage failed (log: $work/build.log)"; }
changes=$(ls "$work"/source/tillowby_*.changes)
program_deb=$(ls "$work"/source/tillowby_*_"$(dpkg --print-architecture)".deb)
data_deb=$(ls "$work"/source/tillowby-data_*_all.deb)

lintian --display-info --tag-display-limit 0 "$changes" >"$work/lintian.txt" 2>&1 || true
if grep -E '^[EW]: ' "$work/lintian.txt"; then fail "lintian found errors or warnings"; fi
info=$(grep -E '^I: ' "$work/lintian.txt" | sed -E 's/^I: [^:]+: //' | awk '{print $1}' | sort | uniq -c | awk '{print $2 ($1 > 1 ? " x" $1 : "")}' | paste -sd, -)
echo "package check: lintian: 0 errors, 0 warnings; info tags: ${info:-none}"

DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "$program_deb" "$data_deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt could not install both packages"; }
installed=1
dpkg -L tillowby tillowby-data | sort -u >"$work/files.txt"
for f in /usr/share/doc/tillowby-data/CREDITS /usr/games/tillowby /usr/share/games/tillowby/version.json /usr/share/applications/tillowby.desktop \
  /usr/share/metainfo/io.github.tillowby.Tillowby.metainfo.xml /usr/share/man/man6/tillowby.6.gz \
  /usr/share/icons/hicolor/scalable/apps/tillowby.svg /usr/share/doc/tillowby/copyright; do
  grep -qx "$f" "$work/files.txt" || fail "the packages do not install $f"
done
font=/usr/share/games/tillowby/pack/Fonts/Quicksand-Bold.ttf
[ -L "$font" ] && [ "$(readlink -f "$font")" = /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf ] || fail "$font is not a link to fonts-quicksand's"
appstreamcli validate --no-net /usr/share/metainfo/io.github.tillowby.Tillowby.metainfo.xml >"$work/appstream.txt" ||
  { cat "$work/appstream.txt" >&2; fail "the metainfo does not validate"; }
desktop-file-validate /usr/share/applications/tillowby.desktop || fail "the desktop entry is not valid"

# A headless run from another folder: the installed pack, scene 1, silence.
mkdir -p "$work/elsewhere"
play() { printf 'advance 3000\nstate\n' | SDL_AUDIODRIVER=dummy "$@" --headless --documents "$work/docs" --scene 1; }
rm -rf "$work/docs"
state=$(cd "$work/elsewhere" && play /usr/games/tillowby 2>"$work/stderr.txt")
[[ $state == *'"currentState":"game"'* && $state == *'"currentLevel":1'* ]] ||
  fail "the installed program did not open scene 1: $state $(cat "$work/stderr.txt")"
[ ! -s "$work/stderr.txt" ] || { cat "$work/stderr.txt" >&2; fail "a normal run printed on standard error"; }
[ -f "$work/docs/savedData.txt" ] || fail "nothing was saved in --documents"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the program left files in the folder it was started from"
/usr/games/tillowby --version | grep -qx "tillowby $(dpkg-deb -f "$program_deb" Version)" ||
  fail "--version does not print the package's version"

# No network: only loopback in its namespace, and strace sees no connect().
"${as_root[@]}" ip netns add "$namespace"
"${as_root[@]}" ip netns exec "$namespace" ip link set lo up
rm -rf "$work/docs"
(cd "$work/elsewhere" && printf 'advance 12000\nstate\n' | "${as_root[@]}" ip netns exec "$namespace" env SDL_AUDIODRIVER=dummy \
  strace -f -qq -e trace=connect -o "$work/connect.txt" /usr/games/tillowby --headless --documents "$work/docs" \
  >"$work/offline-state.txt" 2>"$work/stderr.txt") || fail "the program failed in the network namespace"
grep -q '"currentState":"title"' "$work/offline-state.txt" || fail "the offline run did not reach the title"
if grep -q 'connect(' "$work/connect.txt"; then cat "$work/connect.txt" >&2; fail "the desktop build tried to connect"; fi
# The window under Xvfb in the same namespace, for a few seconds: it speaks
# to the X server over its local socket and to nothing else, and says nothing.
status=0
(cd "$work/elsewhere" && "${as_root[@]}" ip netns exec "$namespace" env SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x800x24" timeout 8 strace -f -qq -e trace=connect -o "$work/window-connect.txt" \
  /usr/games/tillowby --documents "$work/window-docs" 2>"$work/window-stderr.txt") || status=$?
[ "$status" = 124 ] || { cat "$work/window-stderr.txt" >&2; fail "the window ended by itself (status $status)"; }
if grep 'connect(' "$work/window-connect.txt" | grep -v 'sa_family=AF_UNIX'; then
  fail "the window build tried to connect elsewhere than a local socket"
fi
[ ! -s "$work/window-stderr.txt" ] || { cat "$work/window-stderr.txt" >&2; fail "the window printed on standard error"; }

DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y tillowby tillowby-data >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log" >&2; fail "apt-get purge failed"; }
installed=0
while read -r f; do
  case "$f" in /usr/*) [ -e "$f" ] || [ -L "$f" ] || continue
    # Folders shared with other packages stay; anything of ours does not.
    if [ -d "$f" ] && [ ! -L "$f" ] && dpkg -S "$f" >/dev/null 2>&1; then continue; fi
    fail "$f is left after apt-get purge" ;;
  esac
done <"$work/files.txt"
echo "package check: $(basename "$program_deb") and $(basename "$data_deb") build, install, run offline from /usr/games and purge cleanly"
