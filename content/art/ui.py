# SPDX-License-Identifier: GPL-2.0-or-later
"""The interface pictures: title, bar, tray, popups, options panel and gate.

Pictures the program tints (bar icons, tray, gate keys, buttons) are drawn in
white and greys, so that the tint gives them their colour. Masks are white
where they let the picture through and black where they hide it.
"""

import math

from art import svgkit

FONT = "font-family='Quicksand' font-weight='bold'"
INK = "#4a3b35"


# Quicksand's capitals stand 0.7 em tall. rsvg-convert ignores
# dominant-baseline, so words are centred on y by moving their baseline.
CAP_HALF = 0.35


def text(x, y, size, words, fill="#ffffff", anchor="middle", extra=""):
    """Words whose capitals are centred on (x, y)."""
    return (f"<text x='{x}' y='{y + CAP_HALF * size:.2f}' font-size='{size}' {FONT} fill='{fill}' "
            f"text-anchor='{anchor}' {extra}>{words}</text>")


# The bar icons stand 40 units apart in 48-unit pictures, so each one's drawing
# keeps to the middle BAR_ROOM units: a glyph in a 10 x 10 box, a gap, a word.
BAR_ROOM = 38
BAR_WORD_SIZE = 7.5
BAR_GLYPH = 10
BAR_GAP = 2
# Drawn widths of the bar words in Quicksand Bold at BAR_WORD_SIZE (measured).
BAR_WORD_WIDTH = {"BACK": 18.8, "CLEAR": 22.8, "TURN": 20.3}
SLATE = "#22344a"


def label_icon(size, words, word_size=8):
    """A category tab: the word alone, white, for the program to tint."""
    w, h = size
    return svgkit.document(size, text(w / 2, h / 2, word_size, words))


def glyph_icon(size, glyph, words="", opacity=1.0, over=""):
    """A white bar icon: a glyph and its word, centred as one; `over` is drawn
    on the glyph at full strength (the strike of the "off" picture)."""
    w, h = size
    word_w = BAR_WORD_WIDTH[words] if words else 0
    total = BAR_GLYPH + (BAR_GAP + word_w if words else 0)
    x0 = (w - total) / 2
    y0 = (h - BAR_GLYPH) / 2
    fade = f" opacity='{opacity}'" if opacity < 1 else ""
    body = (f"<g transform='translate({x0},{y0})'><g fill='#ffffff' stroke='#ffffff'{fade}>{glyph}</g>"
            f"{over}</g>")
    if words:
        body += text(x0 + BAR_GLYPH + BAR_GAP + word_w / 2, h / 2, BAR_WORD_SIZE, words,
                     extra=fade)
    return svgkit.document(size, body)


# Glyphs in a 10 x 10 box.
ARROW_BACK = ("<path d='M4.6,1.3 L1,5 L4.6,8.7 M1.4,5 H9.2' fill='none' stroke-width='2.1' "
              "stroke-linecap='round' stroke-linejoin='round'/>")
BIN = ("<rect x='0.7' y='1.6' width='8.6' height='1.5' rx='0.75' stroke='none'/>"
       "<path d='M3.6,1.7 V0.9 H6.4 V1.7' fill='none' stroke-width='1.1' stroke-linejoin='round'/>"
       "<path d='M1.7,3.9 H8.3 L7.6,9.5 H2.4 Z' fill='none' stroke-width='1.3' stroke-linejoin='round'/>"
       "<path d='M4,5.2 V8.2 M6,5.2 V8.2' stroke-width='1' stroke-linecap='round'/>")


def turn_arrow():
    """Three quarters of a circle, turning clockwise, ending in an arrowhead."""
    cx, cy, r = 5, 5.2, 3.6
    a0, a1 = math.radians(150), math.radians(45)
    sx, sy = cx + r * math.cos(a0), cy + r * math.sin(a0)
    ex, ey = cx + r * math.cos(a1), cy + r * math.sin(a1)
    tx, ty = -math.sin(a1), math.cos(a1)          # the way the arc runs at its end
    nx, ny = math.cos(a1), math.sin(a1)           # outwards
    tip = (ex + 2.2 * tx, ey + 2.2 * ty)
    b1 = (ex + 2.2 * nx - 0.3 * tx, ey + 2.2 * ny - 0.3 * ty)
    b2 = (ex - 2.2 * nx - 0.3 * tx, ey - 2.2 * ny - 0.3 * ty)
    return (f"<path d='M{sx:.2f},{sy:.2f} A{r},{r} 0 1 1 {ex:.2f},{ey:.2f}' fill='none' "
            "stroke-width='1.9' stroke-linecap='round'/>"
            f"<path d='M{tip[0]:.2f},{tip[1]:.2f} L{b1[0]:.2f},{b1[1]:.2f} L{b2[0]:.2f},{b2[1]:.2f} Z' "
            "stroke-width='0.6' stroke-linejoin='round'/>")


TURN = turn_arrow()
# A white strike with a slate edge, so that it cuts through the dimmed arrow.
STRIKE = ("<path d='M0.6,9.6 L9.4,0.6' stroke='" + SLATE + "' stroke-width='3.4' stroke-linecap='round'/>"
          "<path d='M0.6,9.6 L9.4,0.6' stroke='#ffffff' stroke-width='1.6' stroke-linecap='round'/>")
PADLOCK_BODY = ("<rect x='1.4' y='4.4' width='7.2' height='5.4' rx='1.3' stroke='none'/>"
                f"<circle cx='5' cy='6.7' r='0.85' fill='{SLATE}' stroke='none'/>"
                f"<rect x='4.55' y='6.9' width='0.9' height='1.6' rx='0.4' fill='{SLATE}' stroke='none'/>")
PADLOCK_SHUT = PADLOCK_BODY + ("<path d='M3,4.6 V3.1 A2,2 0 0 1 7,3.1 V4.6' fill='none' "
                               "stroke-width='1.5'/>")
PADLOCK_OPEN = PADLOCK_BODY + ("<path d='M7,4.6 V2.6 A2,2 0 0 0 3,2.6 V2.9' fill='none' "
                               "stroke-width='1.5' stroke-linecap='round'/>")


def padlock(size, glyph):
    """The lock control's icons: a padlock alone (no word fits beside it), a little larger."""
    w, h = size
    return svgkit.document(size, f"<g transform='translate({w / 2 - 5.5},{h / 2 - 5.3}) scale(1.1)' "
                           f"fill='#ffffff' stroke='#ffffff'>{glyph}</g>")


def lock_badge(size):
    """A locked sticker's badge: the shut padlock, white on an orange disc."""
    w, h = size
    r = w / 2 - 1.5
    return svgkit.document(size, f"<circle cx='{w / 2}' cy='{h / 2 + 0.8}' r='{r}' fill='#000' fill-opacity='.25'/>"
                           f"<circle cx='{w / 2}' cy='{h / 2}' r='{r}' fill='#f59a3c' stroke='#ffffff' "
                           f"stroke-width='1.6'/>"
                           f"<g transform='translate({w / 2 - 4.5},{h / 2 - 4.6}) scale(0.9)' fill='#ffffff' "
                           f"stroke='#ffffff'>{PADLOCK_SHUT}</g>")


# The fingertip of the hint's hand, as fractions of its picture's size.
HAND_TIP = (12.5 / 40, 2 / 52)


def pointing_hand(size):
    """The first-run hint: a hand pointing up with its forefinger, the other
    fingers curled under the thumb; the program moves its fingertip."""
    w, h = size
    outline = f"fill='#ffd9b8' stroke='{INK}' stroke-width='2' stroke-linejoin='round'"
    tip_x = HAND_TIP[0] * w
    palm = (f"<path d='M{tip_x - 5},24 H{w - 6} Q{w - 3},24 {w - 3},29 V40 Q{w - 3},{h - 2} {w - 16},{h - 2} "
            f"H{tip_x + 2} Q{tip_x - 7},{h - 2} {tip_x - 7},40 V28 Z' {outline}/>")
    curled = "".join(f"<rect x='{x}' y='{y}' width='7.5' height='12' rx='3.75' {outline}/>"
                     for x, y in ((tip_x + 4, 21), (tip_x + 11, 22), (tip_x + 18, 24)))
    finger = f"<rect x='{tip_x - 4.5}' y='{HAND_TIP[1] * h}' width='9' height='30' rx='4.5' {outline}/>"
    thumb = (f"<path d='M{tip_x - 9},31 Q{tip_x - 10},37 {tip_x - 3},38 H{tip_x + 15} "
             f"Q{tip_x + 19},38 {tip_x + 19},34.5 Q{tip_x + 19},31 {tip_x + 15},31 H{tip_x + 2}' {outline}/>")
    nail = f"<rect x='{tip_x - 2.5}' y='4.2' width='5' height='5' rx='2.2' fill='#ffffff' opacity='.6'/>"
    return svgkit.document(size, palm + curled + finger + thumb + nail)


def close_chevron(size):
    """Points up: drawn upright while the tray shows, mirrored while it is hidden."""
    w, h = size
    return svgkit.document(size, f"<path d='M{w / 2 - 9},{h - 3} L{w / 2},3 L{w / 2 + 9},{h - 3}' "
                           "fill='none' stroke='#ffffff' stroke-width='2.6' "
                           "stroke-linecap='round' stroke-linejoin='round'/>")


def round_button(size, glyph):
    """A round white-rimmed button with a glyph, for the title's back control."""
    w, h = size
    return svgkit.document(size, f"<circle cx='{w / 2}' cy='{h / 2 + 1.5}' r='{w / 2 - 2}' fill='#000' fill-opacity='.2'/>"
                           f"<circle cx='{w / 2}' cy='{h / 2}' r='{w / 2 - 2}' fill='#f59a3c' "
                           f"stroke='#ffffff' stroke-width='3.5'/>{glyph}")


def back_arrow(size):
    w, h = size
    return round_button(size, f"<path d='M{w * 0.6},{h * 0.28} L{w * 0.36},{h / 2} L{w * 0.6},{h * 0.72}' "
                              "fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round' "
                              "stroke-linejoin='round'/>")


def panel(size, fill, stroke=None, radius=24, opacity=1.0, shadow=True):
    w, h = size
    s = f"stroke='{stroke}' stroke-width='4'" if stroke else ""
    back = (f"<rect x='4' y='6' width='{w - 8}' height='{h - 9}' rx='{radius}' fill='#000' "
            f"fill-opacity='.2'/>") if shadow else ""
    return svgkit.document(size, back + f"<rect x='3' y='3' width='{w - 6}' height='{h - 8}' "
                           f"rx='{radius}' fill='{fill}' fill-opacity='{opacity}' {s}/>")


def pill_button(size, words, fill, word_size):
    w, h = size
    r = h / 2 - 3
    return svgkit.document(size, f"<rect x='3' y='5' width='{w - 6}' height='{h - 7}' rx='{r}' fill='#000' fill-opacity='.2'/>"
                           f"<rect x='3' y='3' width='{w - 6}' height='{h - 7}' rx='{r}' fill='{fill}' "
                           f"stroke='#ffffff' stroke-width='3'/>" + text(w / 2, h / 2 - 1, word_size, words))


def switch(size, on):
    w, h = size
    knob = w - h / 2 - 2 if on else h / 2 + 2
    fill = "#5cc44a" if on else "#c9c2bb"
    word = text(w * 0.36 if on else w * 0.64, h / 2, 12, "ON" if on else "OFF")
    return svgkit.document(size, f"<rect x='1.5' y='1.5' width='{w - 3}' height='{h - 3}' rx='{h / 2 - 1.5}' "
                           f"fill='{fill}' stroke='#ffffff' stroke-width='2'/>{word}"
                           f"<circle cx='{knob}' cy='{h / 2}' r='{h / 2 - 4}' fill='#ffffff'/>")


def speech_bubble(size):
    w, h = size
    return svgkit.document(size, f"<path d='M24,8 H{w - 20} Q{w - 6},8 {w - 6},24 V{h - 44} Q{w - 6},{h - 30} {w - 20},{h - 30} "
                           f"H70 L28,{h - 6} L44,{h - 30} H24 Q8,{h - 30} 8,{h - 44} V24 Q8,8 24,8 Z' "
                           f"fill='#ffffff' stroke='#9fd8ea' stroke-width='4' stroke-linejoin='round'/>")


def sun(size):
    w, _ = size
    c = w / 2
    rays = "".join(f"<rect x='{c - 5}' y='4' width='10' height='20' rx='5' fill='#ffc93c' "
                   f"transform='rotate({a} {c} {c})'/>" for a in range(0, 360, 30))
    return svgkit.document(size, rays + f"<circle cx='{c}' cy='{c}' r='{w * 0.3}' fill='#ffdf5e' "
                           f"stroke='#ffc93c' stroke-width='4'/>"
                           f"<circle cx='{c - 10}' cy='{c - 4}' r='3.5' fill='{INK}'/>"
                           f"<circle cx='{c + 10}' cy='{c - 4}' r='3.5' fill='{INK}'/>"
                           f"<path d='M{c - 11},{c + 8} Q{c},{c + 18} {c + 11},{c + 8}' fill='none' "
                           f"stroke='{INK}' stroke-width='3' stroke-linecap='round'/>"
                           f"<circle cx='{c - 17}' cy='{c + 6}' r='4' fill='#ff9f7a' opacity='.7'/>"
                           f"<circle cx='{c + 17}' cy='{c + 6}' r='4' fill='#ff9f7a' opacity='.7'/>")


def cloud(size):
    return svgkit.document(size, "<g fill='#ffffff'><ellipse cx='54' cy='38' rx='50' ry='16'/>"
                           "<circle cx='36' cy='28' r='18'/><circle cx='64' cy='22' r='20'/>"
                           "<circle cx='84' cy='32' r='14'/></g>")


def rainbow_word(x, y, size, words):
    colours = ["#ff6b6b", "#f59a3c", "#ffc93c", "#5cc44a", "#3cb4e6", "#9b6bd6", "#ff6b9d"]
    spans = "".join(f"<tspan fill='{colours[i % len(colours)]}' dy='{(-1) ** i * size * 0.06:.1f}'>{c}</tspan>"
                    for i, c in enumerate(words))
    return (f"<text x='{x}' y='{y + CAP_HALF * size:.2f}' font-size='{size}' {FONT} text-anchor='middle' "
            f"stroke='#ffffff' stroke-width='{size * 0.14:.1f}' "
            f"paint-order='stroke' stroke-linejoin='round'>{spans}</text>")


def play_logo(size):
    """The word and the PLAY button sit in the part of the logo that stays on
    screen (its lowest tenth hangs below the bottom edge), low enough for the
    girl's face to show above the word when she stands behind it."""
    w, h = size
    play = (f"<g transform='translate({w / 2},{h * 0.775})'><rect x='-92' y='-30' width='184' height='60' rx='30' "
            f"fill='#5cc44a' stroke='#ffffff' stroke-width='6'/>"
            f"<path d='M-54,-15 L-28,0 L-54,15 Z' fill='#ffffff'/>" + text(18, 0, 38, "PLAY") + "</g>")
    return svgkit.document(size, rainbow_word(w / 2, h * 0.525, 92, "Tillowby") + play)


def company_logo(size):
    w, h = size
    return svgkit.document(size, f"<circle cx='{w / 2}' cy='{h * 0.38}' r='48' fill='#ffc93c' stroke='#ffffff' stroke-width='6'/>"
                           f"<path d='M{w / 2 - 22},{h * 0.38 + 6} Q{w / 2},{h * 0.38 + 30} {w / 2 + 22},{h * 0.38 + 6}' "
                           f"fill='none' stroke='{INK}' stroke-width='6' stroke-linecap='round'/>"
                           f"<circle cx='{w / 2 - 16}' cy='{h * 0.38 - 10}' r='6' fill='{INK}'/>"
                           f"<circle cx='{w / 2 + 16}' cy='{h * 0.38 - 10}' r='6' fill='{INK}'/>"
                           + text(w / 2, h * 0.84, 52, "Quillop Games", fill="#3cb4e6",
                                  extra="stroke='#ffffff' stroke-width='6' paint-order='stroke'"))


def tray(size):
    w, h = size
    return svgkit.document(size, f"<rect x='0' y='0' width='{w}' height='{h - 2}' rx='14' fill='#ffffff'/>"
                           f"<rect x='0' y='0' width='{w}' height='20' fill='#ffffff'/>"
                           f"<rect x='6' y='26' width='{w - 12}' height='{h - 36}' rx='12' fill='#e6e6e6'/>")


def tray_rim(size):
    w, h = size
    scallops = "".join(f"<circle cx='{x}' cy='5' r='7'/>" for x in range(7, int(w), 14))
    return svgkit.document(size, f"<g fill='#ffffff' opacity='.9'>{scallops}<rect width='{w}' height='5'/></g>")


def mask_window(size):
    w, h = size
    return svgkit.document(size, f"<rect width='{w}' height='{h}' fill='#000000'/>"
                           f"<rect x='2' y='2' width='{w - 4}' height='{h - 4}' fill='#ffffff'/>")


def half_ring(size):
    """The left half of the three-second ring."""
    w, h = size
    return svgkit.document(size, f"<path d='M{w / 2},2 A8,8 0 0 0 {w / 2},{h - 2}' fill='none' "
                           "stroke='#ffffff' stroke-width='3.2'/>")


def half_mask(size):
    """Lets the left half through; turned about its centre it sweeps the ring."""
    w, h = size
    return svgkit.document(size, f"<rect width='{w}' height='{h}' fill='#000000'/>"
                           f"<rect x='1' y='1' width='{w / 2 - 1}' height='{h - 2}' fill='#ffffff'/>")


def x_mark(size):
    w, h = size
    return svgkit.document(size, f"<path d='M5,5 L{w - 5},{h - 5} M{w - 5},5 L5,{h - 5}' stroke='#ffffff' "
                           "stroke-width='4' stroke-linecap='round'/>")


def gate_key(size):
    w, h = size
    return svgkit.document(size, f"<circle cx='{w / 2}' cy='{h / 2 + 2}' r='{w / 2 - 2}' fill='#000' fill-opacity='.18'/>"
                           f"<circle cx='{w / 2}' cy='{h / 2}' r='{w / 2 - 2}' fill='#ffffff'/>"
                           f"<circle cx='{w / 2}' cy='{h / 2 - 3}' r='{w / 2 - 9}' fill='#ffffff' "
                           "stroke='#000' stroke-opacity='.08' stroke-width='2'/>")


def gate_frame(size):
    w, h = size
    return svgkit.document(size, f"<rect x='3' y='3' width='{w - 6}' height='{h - 6}' rx='30' fill='none' "
                           "stroke='#ffffff' stroke-width='8'/>"
                           f"<rect x='12' y='12' width='{w - 24}' height='{h - 24}' rx='22' fill='none' "
                           "stroke='#ffffff' stroke-width='2' stroke-dasharray='6 6'/>")


def stripes(size):
    w, h = size
    bands = "".join(f"<rect x='{x}' y='0' width='30' height='{h}' fill='#ffffff' opacity='.35'/>"
                    for x in range(0, int(w), 60))
    return svgkit.document(size, f"<rect width='{w}' height='{h}' fill='#3cb4e6'/>{bands}"
                           f"<rect width='{w}' height='6' fill='#ffffff'/><rect y='{h - 6}' width='{w}' height='6' fill='#ffffff'/>")


def switch_labels(size):
    w, h = size
    # The panel puts this picture's centre 50 units below its first switch,
    # and the switches 32 apart: each word stands level with its switch.
    rows = "".join(text(w - 6, h / 2 - 50 + i * 32, 22, words, fill="#ffffff", anchor="end",
                        extra="stroke='#2a7fa8' stroke-width='4' paint-order='stroke'")
                   for i, words in enumerate(["Music", "Sounds", "Promotions"]))
    return svgkit.document(size, rows)


def narration_label(size):
    """The narration switch's word, as the other switches' words are drawn."""
    w, h = size
    return svgkit.document(size, text(w - 6, h / 2, 22, "Names", fill="#ffffff", anchor="end",
                                      extra="stroke='#2a7fa8' stroke-width='4' paint-order='stroke'"))


def ribbon(size):
    w, h = size
    return svgkit.document(size, f"<path d='M0,18 H40 V62 H0 L14,40 Z' fill='#c9423f'/>"
                           f"<path d='M{w},18 H{w - 40} V62 H{w} L{w - 14},40 Z' fill='#c9423f'/>"
                           f"<rect x='24' y='8' width='{w - 48}' height='52' rx='8' fill='#e8534f' "
                           "stroke='#ffffff' stroke-width='3'/>")


def promo_card(size):
    w, h = size
    return svgkit.document(size, f"<rect x='6' y='6' width='{w - 12}' height='{h - 12}' rx='36' fill='#9b6bd6' "
                           "stroke='#ffffff' stroke-width='10'/>"
                           + rainbow_word(w / 2, h * 0.36, 64, "Plovette")
                           + text(w / 2, h * 0.72, 26, "Another game")
                           + text(w / 2, h * 0.84, 26, "from our farm!"))


def promo_button(size):
    w, h = size
    return svgkit.document(size, f"<rect x='3' y='3' width='{w - 6}' height='{h - 8}' rx='18' fill='#9b6bd6' "
                           "stroke='#ffffff' stroke-width='4'/>"
                           + text(w / 2, h * 0.36, 24, "Plovette") + text(w / 2, h * 0.68, 13, "NEW GAME!"))


def settings_button(size):
    """Its top fifth lies above the screen's top edge, so the pill is drawn
    below that."""
    w, h = size
    top = 17
    r = (h - top) / 2 - 3
    return svgkit.document(size, f"<rect x='3' y='{top + 2}' width='{w - 6}' height='{h - top - 4}' rx='{r}' "
                           f"fill='#000' fill-opacity='.2'/>"
                           f"<rect x='3' y='{top}' width='{w - 6}' height='{h - top - 4}' rx='{r}' fill='#f59a3c' "
                           f"stroke='#ffffff' stroke-width='3'/>" + text(w / 2, top + (h - top) / 2 - 2, 24, "Parents"))


PICTURES = {
    "Images/UI/stickerBackButton.png": lambda s: glyph_icon(s, ARROW_BACK, "BACK"),
    "Images/UI/eraseButton.png": lambda s: glyph_icon(s, BIN, "CLEAR"),
    "Images/UI/rotationOn.png": lambda s: glyph_icon(s, TURN, "TURN"),
    "Images/UI/rotationOff.png": lambda s: glyph_icon(s, TURN, "TURN", opacity=0.4, over=STRIKE),
    "Images/UI/closeButton.png": close_chevron,
    "Images/UI/lock.png": lambda s: padlock(s, PADLOCK_SHUT),
    "Images/UI/unlock.png": lambda s: padlock(s, PADLOCK_OPEN),
    "Images/UI/lockBadge.png": lock_badge,
    "Images/UI/pullHint.png": pointing_hand,
    "Images/UI/allButton.png": lambda s: label_icon(s, "ALL"),
    "Images/UI/animalsButton.png": lambda s: label_icon(s, "ANIMALS"),
    "Images/UI/thingsButton.png": lambda s: label_icon(s, "THINGS"),
    "Images/UI/foodButton.png": lambda s: label_icon(s, "FOOD"),
    "Images/UI/selectScreenBackButton.png": back_arrow,
    "Images/UI/speechBubble.png": speech_bubble,
    "Images/UI/bgSun.png": sun,
    "Images/UI/bgCloud.png": cloud,
    "Images/UI/gameLogoTouch.png": play_logo,
    "Images/UI/companyLogo.png": company_logo,
    "Images/UI/settingsButton.png": settings_button,
    "Images/UI/stickerTray.png": tray,
    "Images/UI/stickerTrayRim.png": tray_rim,
    "Images/UI/stickerTrayMask.png": mask_window,
    "Images/UI/threeSecondCircleBar.png": half_ring,
    "Images/UI/threeSecondCircleBarMask.png": half_mask,
    "Images/UI/confirmationBG.png": lambda s: panel(s, "#fff8ec", "#f59a3c"),
    "Images/UI/upfrontXButtonX.png": x_mark,
    "Images/UI/inlineBG.png": lambda s: panel(s, "#ffffff", radius=30),
    "Images/UI/upfrontBG.png": lambda s: panel(s, "#ffffff", radius=24, shadow=False),
    "Images/UI/stripesWide.png": stripes,
    "Images/UI/onButton.png": lambda s: switch(s, True),
    "Images/UI/offButton.png": lambda s: switch(s, False),
    "Images/UI/thankYou.png": lambda s: svgkit.document(s, text(s[0] / 2, s[1] / 2, 24,
                                                                "Thank you for playing Tillowby!",
                                                                extra="stroke='#2a7fa8' stroke-width='4' paint-order='stroke'")),
    "Images/UI/privacyPolicy.png": lambda s: pill_button(s, "Privacy Policy", "#3cb4e6", 19),
    "Images/UI/rateButton.png": lambda s: pill_button(s, "Rate us", "#5cc44a", 21),
    "Images/UI/narrationLabel.png": narration_label,
    "Images/UI/savePicture.png": lambda s: pill_button(s, "Save pictures", "#f59a3c", 17),
    "Images/UI/parentalGateFrame.png": gate_frame,
    "Images/UI/parentalGateBackground.png": lambda s: panel(s, "#ffffff", radius=30, shadow=False),
    "Images/UI/parentalGateButton.png": gate_key,
    "Images/UI/parentalGateTextbox.png": lambda s: panel(s, "#ffffff", "#e1d6c8", radius=14),
    "Images/UI/parentalGateTextboxUnderlines.png": lambda s: svgkit.document(
        s, "".join(f"<rect x='{x}' y='2' width='36' height='4' rx='2' fill='#ffffff'/>"
                   for x in (4, 54, 104))),
    "Images/UI/ribbonFront.png": ribbon,
    "Images/UI/selectScenePromo1.png": promo_card,
    "Images/UI/fullScreenBlocker.png": lambda s: svgkit.document(
        s, f"<rect width='{s[0]}' height='{s[1]}' fill='#000000' fill-opacity='0.55'/>"),
    "Images/UI/roundedButton.png": lambda s: svgkit.document(
        s, f"<rect x='3' y='3' width='{s[0] - 6}' height='{s[1] - 6}' rx='{s[1] / 2 - 3}' fill='#ffffff'/>"
           f"<rect x='10' y='8' width='{s[0] - 20}' height='{s[1] * 0.3}' rx='{s[1] * 0.15}' fill='#ffffff' opacity='.5'/>"),
    "Images/UI/parentsSwitchLabels.png": switch_labels,
    "Images/UI/promoPlovette.png": promo_button,
}


def svg_for(path, size):
    make = PICTURES.get(path)
    return make(size) if make else None
