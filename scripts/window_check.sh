#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the real window under Xvfb, with a window manager (openbox) and on a
# bare X server without one:
# - fits: on a 1024x600 screen the window, its title bar and frame fit on screen;
# - fullscreen: on a 1920x1200 screen after F11 the game's area is
#   letter-boxed whole, with the bar's BACK and FOOD on screen;
# - bare-fullscreen: with no window manager, --fullscreen gives a window over
#   the whole display, laid out for it, BACK and FOOD on screen;
# - bare-f11: with no window manager, F11 covers the display with the game's
#   area letter-boxed whole, and F11 again gives the window back its size.
# Screenshots are left in BUILD_DIR/window-check/.
# Usage: scripts/window_check.sh BUILD_DIR
set -euo pipefail
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

if [ "${1:-}" = --inside ]; then
  build=$2 out=$3 check=$4
  wm=
  case $check in
    bare-*) ;;
    *) openbox >/dev/null 2>&1 & wm=$!; sleep 1 ;;
  esac
  extra=()
  [ "$check" = bare-fullscreen ] && extra=(--fullscreen)
  "$build/tillowby" --scene 1 --promo-server https://127.0.0.1:9 --documents "$out/docs-$check" "${extra[@]}" \
    2>"$out/$check.stderr" & game=$!
  trap 'kill $game $wm 2>/dev/null || true' EXIT
  wid=$(timeout 20 xdotool search --sync --name '^Tillowby$' | head -1)
  sleep 4
  screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
  sw=${screen%x*} sh=${screen#*x}
  # The window's place and inside size: x y w h.
  geometry() {
    xwininfo -id "$wid" | awk -F: '{gsub(/ /, "", $2)} /Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
      /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'
  }
  covers_screen() {
    read -r x y w h < <(geometry)
    (( x == 0 && y == 0 && w == sw && h == sh )) || {
      echo "window check: $check: the window is ${w}x${h} at $x,$y, not over the ${sw}x${sh} screen" >&2; exit 1; }
  }
  # Presses F11 in the window (focused by hand where no manager does it).
  press_f11() {
    if [ -n "$wm" ]; then xdotool windowactivate --sync "$wid"; else xdotool windowfocus --sync "$wid"; fi
    sleep 0.5; xdotool key F11; sleep 3
  }
  # The screenshot $1 shows the game's area $2 pixels high, centred, with
  # black bars above and below it, the bar across it and BACK and FOOD on it.
  check_bar() {
    /usr/bin/python3 - "$1" "$2" <<'PY' || { xdotool mousemove 990 80 click 1; sleep 2; import -window root "$1"; }
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
bar = (im.size[1] - int(sys.argv[2])) // 2
sys.exit(0 if im.getpixel((5, bar + 15)) == (28, 89, 113) else 1)  # the bar is open
PY
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
game_h = int(sys.argv[2])
def black(box):
    return all(sum(im.getpixel((x, y))) < 30 for x in range(box[0], box[2], 7) for y in range(box[1], box[3], 3))
BAR = (28, 89, 113)
def label_pixels(box):
    """Pixels of a label drawn on the bar: far from the bar's colour."""
    return sum(1 for x in range(box[0], box[2]) for y in range(box[1], box[3])
               if sum(abs(a - b) for a, b in zip(im.getpixel((x, y)), BAR)) > 150)
bar = (h - game_h) // 2
problems = []
if bar > 2 and (not black((0, 0, w, bar - 2)) or not black((0, h - bar + 2, w, h))):
    problems.append("no black letter-box bars above and below")
row = bar + 15
if im.getpixel((5, row)) == (0, 0, 0) or im.getpixel((w - 5, row)) == (0, 0, 0):
    problems.append("the bar does not reach both edges")
if label_pixels((0, bar, 120, bar + 45)) < 40:
    problems.append("BACK is not on screen")
if label_pixels((w - 110, bar, w, bar + 45)) < 40:
    problems.append("FOOD is not on screen")
for p in problems:
    print("window check:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
  }
  case $check in
    fits)
      eval "$(xwininfo -id "$wid" | awk -F: '{gsub(/ /, "", $2)} /Absolute upper-left X/{print "x="$2} /Absolute upper-left Y/{print "y="$2} /Width/{print "w="$2} /Height/{print "h="$2}')"
      read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
      import -window root "$out/fits.png"
      (( x - left >= 0 && y - top >= 0 && x + w + right <= sw && y + h + bottom <= sh )) || {
        echo "window check: the window or its frame is off the ${sw}x${sh} screen" >&2; exit 1; }
      (( top > 0 )) || { echo "window check: no title bar was drawn" >&2; exit 1; }
      ;;
    fullscreen)
      press_f11
      import -window root "$out/fullscreen.png"
      check_bar "$out/fullscreen.png" $(( sw * 9 / 16 ))  # the 16:9 area the game laid out for
      ;;
    bare-fullscreen)
      covers_screen
      import -window root "$out/bare-fullscreen.png"
      check_bar "$out/bare-fullscreen.png" "$sh"  # laid out for the whole display
      ;;
    bare-f11)
      read -r x0 y0 w0 h0 < <(geometry)
      press_f11
      covers_screen
      import -window root "$out/bare-f11.png"
      check_bar "$out/bare-f11.png" $(( sw * 9 / 16 ))
      press_f11
      read -r x y w h < <(geometry)
      [ "$x $y $w $h" = "$x0 $y0 $w0 $h0" ] || {
        echo "window check: after F11 twice the window is ${w}x${h} at $x,$y, not ${w0}x${h0} at $x0,$y0" >&2; exit 1; }
      ;;
  esac
  exit 0
fi

build=$(cd "$1" && pwd)
out="$build/window-check"
rm -rf "$out" && mkdir -p "$out"
# Runs one check on a fresh X screen of size $1; the rest is the check's name.
on_screen() {
  local size=$1; shift
  xvfb-run -a -s "-screen 0 ${size}x24" "$0" --inside "$build" "$out" "$@"
}
on_screen 1024x600 fits
on_screen 1920x1200 fullscreen
on_screen 1920x1200 bare-fullscreen
on_screen 1920x1200 bare-f11
echo "window check: fits a 1024x600 screen; BACK and FOOD on a 1920x1200 full screen, with openbox and on a bare X server"
