# SPDX-License-Identifier: GPL-2.0-or-later
"""The nine scene backgrounds, their carousel thumbnails and the title sky.

Every outdoor scene shares one sky: a gradient that is calm in the top 70
units (the tray covers them) and reaches SKY_LOW by the horizon. The title
backdrop uses the same colours, so the title's ground picture (scene 4) sits on
it without a seam.
"""

import math

from art import svgkit

W, H = 700, 384
SKY_TOP, SKY_LOW = "#7cc8f2", "#d8f2ff"
GRASS, GRASS_DARK, GRASS_FAR = "#8fd16a", "#6fb64f", "#b5e39a"


class Scene:
    def __init__(self, context):
        self.context = context
        self.parts = []
        self.defs = []
        self.count = 0

    def add(self, svg):
        self.parts.append(svg)

    def art(self, source, x, y, size, mirror=False, opacity=1.0, rotate=0):
        """A 36-unit drawing with its centre at (x, y), size units across,
        turned `rotate` degrees clockwise about its centre."""
        self.count += 1
        drawing = svgkit.unique_ids(svgkit.load_art(source, self.context), f"p{self.count}")
        s = size / 36
        flip = f" translate(36,0) scale(-1,1)" if mirror else ""
        turn = f"rotate({rotate} {x:.1f} {y:.1f}) " if rotate else ""
        self.add(f'<g opacity="{opacity}" transform="{turn}translate({x - size / 2:.1f},'
                 f'{y - size / 2:.1f}) scale({s:.4f}){flip}">{drawing}</g>')

    def sky(self, low_y=250):
        self.defs.append(
            f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="{low_y}" '
            f'gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="{SKY_TOP}"/>'
            f'<stop offset="0.3" stop-color="{SKY_TOP}"/>'
            f'<stop offset="1" stop-color="{SKY_LOW}"/></linearGradient>')
        self.add(f'<rect width="{W}" height="{H}" fill="url(#sky)"/>')

    def hill(self, y, colour, amplitude=14, waves=2.0, phase=0.0):
        """A rolling band from height y down to the bottom."""
        points = []
        for i in range(0, 71):
            x = i * W / 70
            points.append(f"{x:.1f},{y + amplitude * math.sin(phase + waves * math.pi * x / W):.1f}")
        self.add(f'<path d="M0,{H} L{" L".join(points)} L{W},{H} Z" fill="{colour}"/>')

    def cloud(self, x, y, s=1.0, opacity=0.9):
        self.add(f'<g fill="#ffffff" opacity="{opacity}" transform="translate({x},{y}) scale({s})">'
                 '<ellipse cx="0" cy="0" rx="26" ry="12"/><ellipse cx="-14" cy="-6" rx="14" ry="11"/>'
                 '<ellipse cx="10" cy="-10" rx="16" ry="13"/></g>')

    def barn(self, x, y, s=1.0):
        """A red barn whose bottom centre stands at (x, y)."""
        self.add(f'<g transform="translate({x},{y}) scale({s})">'
                 '<path d="M-70,0 V-70 L-78,-70 L-40,-118 H40 L78,-70 L70,-70 V0 Z" fill="#d64541"/>'
                 '<path d="M-78,-70 L-40,-118 H40 L78,-70" fill="none" stroke="#fff5e6" stroke-width="6" stroke-linejoin="round"/>'
                 '<rect x="-26" y="-52" width="52" height="52" fill="#b8322f" stroke="#fff5e6" stroke-width="5"/>'
                 '<path d="M-26,-52 L26,0 M26,-52 L-26,0" stroke="#fff5e6" stroke-width="4"/>'
                 '<rect x="-14" y="-100" width="28" height="22" fill="#fff5e6"/>'
                 '<rect x="-10" y="-96" width="20" height="14" fill="#8a5428"/>'
                 '<path d="M-70,0 H70" stroke="#9b2c28" stroke-width="4"/></g>')

    def cottage(self, x, y):
        """Granny's cottage, its door's foot at (x, y), a pie cooling on the sill."""
        sill = x + 40
        self.add(
            f'<g transform="translate({x},{y})">'
            # smoke, chimney, walls, roof
            '<g fill="#ffffff" opacity=".85"><circle cx="50" cy="-166" r="7"/>'
            '<circle cx="60" cy="-180" r="9"/><circle cx="74" cy="-196" r="11"/></g>'
            '<rect x="38" y="-158" width="22" height="48" fill="#b5523f" stroke="#8c3b2e" stroke-width="2"/>'
            '<rect x="35" y="-162" width="28" height="8" rx="2" fill="#8c3b2e"/>'
            '<rect x="-70" y="-92" width="140" height="92" fill="#fff1d6" stroke="#e0c9a0" stroke-width="2"/>'
            '<path d="M-86,-86 L0,-152 L86,-86 Z" fill="#d9664f" stroke="#b24b3a" stroke-width="5" '
            'stroke-linejoin="round"/>'
            '<circle cx="0" cy="-112" r="11" fill="#9ed8f5" stroke="#ffffff" stroke-width="4"/>'
            # door with a heart
            '<path d="M-16,0 V-34 A16,16 0 0 1 16,-34 V0 Z" fill="#6fa05a" stroke="#4f7d3e" stroke-width="2"/>'
            '<circle cx="9" cy="-20" r="2.2" fill="#f2c14e"/>'
            '<path d="M0,-33 c-3,-5 -9,-2 -6,3 l6,6 6,-6 c3,-5 -3,-8 -6,-3 Z" fill="#ff8fa3"/>'
            # windows, flower box, sill
            '<g fill="#9ed8f5" stroke="#ffffff" stroke-width="4">'
            '<rect x="-58" y="-72" width="32" height="30" rx="3"/><rect x="26" y="-72" width="32" height="30" rx="3"/></g>'
            '<path d="M-42,-72 V-42 M-58,-57 H-26 M42,-72 V-42 M26,-57 H58" stroke="#ffffff" stroke-width="3"/>'
            '<rect x="-62" y="-42" width="40" height="8" rx="2" fill="#a8703c"/>'
            '<g><circle cx="-55" cy="-44" r="3.5" fill="#ff6b8a"/><circle cx="-46" cy="-45" r="3.5" fill="#ffc93c"/>'
            '<circle cx="-37" cy="-44" r="3.5" fill="#ff6b8a"/><circle cx="-28" cy="-45" r="3.5" fill="#ffc93c"/></g>'
            '<rect x="22" y="-43" width="40" height="5" rx="2" fill="#ffffff"/>'
            # bushes at the corners
            '<g fill="#6fb64f"><circle cx="-72" cy="-8" r="14"/><circle cx="-58" cy="-4" r="10"/>'
            '<circle cx="72" cy="-8" r="14"/><circle cx="58" cy="-4" r="10"/></g></g>')
        self.art("tw:1f967", sill, y - 49, 20)
        self.add(f'<g fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" opacity=".8">'
                 f'<path d="M{sill - 4},{y - 58} q-4,-5 0,-10 q4,-5 0,-10"/>'
                 f'<path d="M{sill + 5},{y - 58} q-4,-5 0,-10 q4,-5 0,-10"/></g>')

    def fence(self, y, x0=0, x1=W, colour="#fdf7ec", shade="#d9cdb8"):
        """A picket fence along height y (the bottom of the pickets)."""
        posts = "".join(f'<path d="M{x},{y} V{y - 30} l5,-6 5,6 V{y} Z"/>'
                        for x in range(int(x0), int(x1), 22))
        self.add(f'<g fill="{colour}" stroke="{shade}" stroke-width="1">'
                 f'<rect x="{x0}" y="{y - 24}" width="{x1 - x0}" height="5"/>'
                 f'<rect x="{x0}" y="{y - 11}" width="{x1 - x0}" height="5"/>{posts}</g>')

    def hay(self, x, y, s=1.0):
        self.add(f'<g transform="translate({x},{y}) scale({s})">'
                 '<rect x="-30" y="-34" width="60" height="34" rx="8" fill="#f2c14e"/>'
                 '<path d="M-24,-24 H24 M-24,-12 H24" stroke="#d9a433" stroke-width="3" stroke-linecap="round"/>'
                 '<path d="M-12,-34 V0 M12,-34 V0" stroke="#c98f1e" stroke-width="3"/></g>')

    def water(self, d, colour="#5bbbe8", ripples=()):
        self.add(f'<path d="{d}" fill="{colour}"/>')
        for x, y, r in ripples:
            self.add(f'<path d="M{x - r},{y} q{r},-{r * 0.35} {2 * r},0" fill="none" '
                     f'stroke="#ffffff" stroke-opacity="0.7" stroke-width="2.5" stroke-linecap="round"/>')

    def flowers(self, spots, size=18):
        kinds = ["tw:1f33c", "tw:1f337", "tw:1f33b", "tw:1f33a"]
        for i, (x, y) in enumerate(spots):
            self.art(kinds[i % len(kinds)], x, y, size)

    def svg(self, size=(W, H), view=None):
        view = view or (0, 0, W, H)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size[0]}" height="{size[1]}" '
                f'viewBox="{" ".join(str(v) for v in view)}"><defs>{"".join(self.defs)}</defs>'
                f'{"".join(self.parts)}</svg>')


def barnyard(s):
    s.sky()
    s.cloud(520, 110, 1.1)
    s.hill(190, GRASS_FAR, 12, 1.5)
    s.art("tw:1f333", 70, 165, 70)
    s.art("tw:1f333", 630, 160, 80)
    s.barn(470, 250, 1.25)
    s.hill(245, GRASS, 6, 1.0, 1.0)
    s.fence(262, 0, 330)
    s.hay(580, 290)
    s.hay(640, 300, 0.8)
    s.add('<path d="M300,384 C330,320 380,290 440,252 L500,252 C470,300 460,340 470,384 Z" fill="#e8c98f"/>')
    s.flowers([(40, 330), (120, 350), (210, 320), (620, 350), (560, 372)])


def forest_stream(s):
    s.sky()
    s.hill(170, "#a8d98a", 10, 2.0)
    for x, y, size in [(40, 150, 70), (110, 140, 80), (190, 155, 64), (520, 140, 80),
                       (600, 150, 70), (670, 145, 76), (300, 160, 56), (420, 158, 60)]:
        s.art("tw:1f332", x, y, size)
    s.hill(215, GRASS, 8, 1.3, 0.5)
    s.water("M0,300 C120,270 240,290 350,280 C470,270 580,290 700,275 V384 H0 Z",
            ripples=[(120, 320, 14), (300, 345, 18), (520, 330, 14), (620, 360, 12)])
    s.art("tw:1f333", 30, 230, 64)
    s.art("tw:1f333", 665, 225, 70)
    # A little wooden fishing dock, from the bank out over the water.
    planks = "".join(f'<path d="M{486 - 2.2 * i:.1f},{270 + 7 * i} H{534 + 2.2 * i:.1f}" '
                     'stroke="#8f5a2e" stroke-width="1.5"/>' for i in range(1, 9))
    s.add('<rect x="462" y="326" width="8" height="22" rx="2" fill="#7a4a2a"/>'
          '<rect x="550" y="326" width="8" height="22" rx="2" fill="#7a4a2a"/>'
          '<path d="M486,266 H534 L560,332 H460 Z" fill="#c48850" stroke="#8f5a2e" stroke-width="2" '
          'stroke-linejoin="round"/>' + planks +
          '<rect x="458" y="332" width="104" height="6" rx="2" fill="#8f5a2e"/>')
    for x in (90, 104, 118, 250, 262):
        s.add(f'<path d="M{x},312 q-3,-26 {x % 3 - 1},-44" stroke="#4f9a3a" stroke-width="3" '
              'fill="none" stroke-linecap="round"/>'
              f'<rect x="{x + x % 3 - 4.5}" y="262" width="7" height="18" rx="3.5" fill="#8a5a32"/>')
    s.art("tw:1fab5", 600, 270, 34)
    s.art("tw:1f344", 160, 262, 22)
    s.art("tw:1f344", 180, 268, 16)
    s.flowers([(250, 262), (420, 258), (80, 270)], 16)


def pig_pen(s):
    s.sky()
    s.cloud(170, 110, 0.9)
    s.hill(185, GRASS_FAR, 10, 1.2)
    s.barn(525, 232, 0.95)
    s.hill(228, "#9fd07a", 5, 1.0, 2.0)
    s.add(f'<rect x="0" y="250" width="{W}" height="{H - 250}" fill="#c8a46e"/>')
    for cx, cy, rx, ry in [(250, 320, 170, 42), (520, 345, 130, 30), (110, 370, 90, 16)]:
        s.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#8a5a32"/>'
              f'<ellipse cx="{cx - rx * 0.3}" cy="{cy - ry * 0.3}" rx="{rx * 0.35}" ry="{ry * 0.25}" '
              f'fill="#a06c3e"/>')
    s.fence(258, 0, W, colour="#b9804a", shade="#7a4a2a")
    s.art("tw:1faa3", 640, 300, 30)
    s.flowers([(30, 245), (380, 246)], 14)


def grannys_house(s):
    s.sky()
    s.cloud(150, 105, 1.0)
    s.hill(175, "#a8d98a", 12, 2.5)
    for x in (30, 90, 620, 680):
        s.art("tw:1f332", x, 150, 64)
    s.water("M0,215 C150,200 300,225 420,212 C540,200 620,222 700,210 V238 C600,246 500,228 380,240 C260,252 120,232 0,244 Z",
            ripples=[(150, 228, 10), (480, 222, 10)])
    s.hill(245, GRASS, 5, 1.0, 1.2)
    s.cottage(400, 286)
    s.add('<path d="M386,286 C364,322 322,352 300,384 H384 C384,352 402,322 414,286 Z" fill="#e8c98f"/>')
    s.fence(300, 0, 280)
    s.art("tw:1f333", 600, 240, 90)
    s.flowers([(60, 340), (150, 360), (240, 330), (520, 340), (640, 360)])


def old_bridge(s):
    s.sky()
    s.cloud(560, 108, 1.0)
    s.hill(180, GRASS_FAR, 10, 1.8)
    for x, size in [(60, 70), (140, 60), (560, 64), (650, 76)]:
        s.art("tw:1f333", x, 165, size)
    s.hill(225, GRASS, 4, 1.0)
    s.water("M0,262 C200,250 500,255 700,262 V384 H0 Z", ripples=[(90, 330, 16), (610, 340, 16),
                                                                   (350, 365, 20)])
    # The old wooden bridge arching over the river.
    s.add('<path d="M120,262 Q350,150 580,262 L580,280 Q350,172 120,280 Z" fill="#a8703c"/>'
          '<path d="M120,262 Q350,150 580,262" fill="none" stroke="#7a4a2a" stroke-width="4"/>')
    for i in range(0, 11):
        t = i / 10
        x = 120 + 460 * t
        y = (1 - t) ** 2 * 262 + 2 * (1 - t) * t * 150 + t ** 2 * 262
        s.add(f'<rect x="{x - 3}" y="{y - 30}" width="6" height="30" fill="#8a5428"/>')
    s.add('<path d="M120,236 Q350,124 580,236" fill="none" stroke="#8a5428" stroke-width="5"/>')
    s.flowers([(40, 250), (660, 252)], 16)


def dragonfly_pond(s):
    s.sky()
    s.cloud(180, 104, 0.9)
    s.hill(182, "#a8d98a", 8, 2.0)
    s.art("tw:1f333", 60, 160, 70)
    s.art("tw:1f333", 640, 158, 76)
    s.hill(220, GRASS, 4, 1.0)
    s.water("M40,300 C40,250 200,236 350,240 C520,236 660,250 660,300 C660,350 520,376 350,372 C180,376 40,350 40,300 Z",
            ripples=[(200, 300, 16), (420, 330, 18), (520, 280, 12)])
    for x, y in [(150, 320), (470, 300), (300, 270)]:
        s.add(f'<ellipse cx="{x}" cy="{y}" rx="22" ry="9" fill="#5fae46"/>'
              f'<path d="M{x},{y} l20,-4 v8 z" fill="#5bbbe8"/>')
    s.art("tw:1fab7", 150, 310, 16)
    for x in (60, 80, 610, 630, 650):
        s.add(f'<path d="M{x},300 q-4,-40 2,-70" stroke="#4f9a3a" stroke-width="4" fill="none"/>'
              f'<rect x="{x - 3}" y="228" width="7" height="20" rx="3.5" fill="#8a5a32"/>')


def veggie_garden(s):
    s.sky()
    s.cloud(520, 106, 1.0)
    s.hill(180, GRASS_FAR, 10, 1.5)
    s.art("tw:1f3e1", 150, 185, 80)
    s.art("tw:1f333", 640, 165, 70)
    s.hill(215, GRASS, 4, 1.0)
    for i, y in enumerate([250, 290, 335]):
        s.add(f'<path d="M20,{y} H680 L690,{y + 26} H10 Z" fill="#9a6a3e"/>'
              f'<path d="M20,{y} H680" stroke="#7a4f2a" stroke-width="3"/>')
        for j, x in enumerate(range(50, 680, 60)):
            plant = ["tw:1f331", "tw:1f96c", "tw:1f331"][(i + j) % 3]
            s.art(plant, x, y - 2, 20 + 4 * i)
    s.art("tw:1f955", 620, 372, 22)


def orchard(s):
    s.sky()
    s.cloud(350, 100, 1.1)
    s.hill(185, GRASS_FAR, 10, 1.5)
    apples = ("raw:<g fill='#DD2E44' stroke='#fff' stroke-width='.5'><circle cx='11' cy='12' r='2.2'/>"
              "<circle cx='22' cy='8' r='2.2'/><circle cx='25' cy='16' r='2.2'/>"
              "<circle cx='15' cy='19' r='2.2'/><circle cx='19' cy='13' r='2.2'/></g>")
    for x in range(40, 700, 110):
        s.art(["tw:1f333", apples], x, 175, 56)
    s.hill(222, GRASS, 4, 1.0)
    for x, size in [(110, 120), (350, 130), (590, 120)]:
        s.art(["tw:1f333", apples], x, 250, size)
    s.art("tw:1f9fa", 470, 330, 40)
    s.art("tw:1f34e", 440, 350, 14)
    s.art("tw:1f34e", 230, 345, 14)
    s.art("tw:1fa9c", 200, 300, 60)


def barn_inside(s):
    s.add(f'<rect width="{W}" height="{H}" fill="#b77b45"/>')
    for x in range(0, W, 35):
        s.add(f'<rect x="{x}" y="0" width="33" height="{H}" fill="#c48850"/>'
              f'<rect x="{x + 33}" y="0" width="2" height="{H}" fill="#8f5a2e"/>')
    s.add(f'<rect x="0" y="70" width="{W}" height="14" fill="#7a4a2a"/>'
          f'<rect x="0" y="170" width="{W}" height="12" fill="#7a4a2a"/>')
    # A window with the sky outside.
    s.add('<rect x="300" y="95" width="100" height="66" fill="#9ed8f5" stroke="#f4efe6" stroke-width="6"/>'
          '<path d="M350,95 V161 M300,128 H400" stroke="#f4efe6" stroke-width="5"/>')
    s.add(f'<rect x="0" y="280" width="{W}" height="{H - 280}" fill="#d9a85e"/>')
    for x in range(0, W, 18):
        s.add(f'<path d="M{x},{290 + (x * 7) % 30} l12,-4" stroke="#f2c14e" stroke-width="2"/>')
    s.add('<rect x="0" y="276" width="700" height="6" fill="#8f5a2e"/>')
    s.hay(90, 282, 1.6)
    s.hay(150, 282, 1.3)
    s.hay(120, 228, 1.3)
    s.hay(600, 282, 1.6)
    s.add('<ellipse cx="520" cy="322" rx="18" ry="4" fill="#000" fill-opacity=".12"/>')
    s.art("tw:1faa3", 520, 306, 34)
    s.art("tw:1f9f9", 540, 246, 76, rotate=-40)
    s.add('<path d="M420,84 v76" stroke="#5b5f66" stroke-width="3"/>'
          '<rect x="410" y="160" width="20" height="26" rx="4" fill="#f2c14e" stroke="#5b5f66" stroke-width="3"/>')


SCENES = {1: barnyard, 2: forest_stream, 9: pig_pen, 4: grannys_house, 3: old_bridge,
          6: dragonfly_pond, 5: veggie_garden, 7: orchard, 8: barn_inside}


def scene_svg(picture_id, context):
    s = Scene(context)
    SCENES[picture_id](s)
    return s.svg()


def thumbnail_svg(picture_id, size, context):
    """The middle of the scene as a rounded card with a white rim."""
    s = Scene(context)
    SCENES[picture_id](s)
    x0 = (W - 512) / 2
    s.defs.append(f'<clipPath id="card"><rect x="{x0 + 8}" y="8" width="496" height="368" rx="36"/></clipPath>')
    inner = "".join(s.parts)
    s.parts = [f'<rect x="{x0 + 4}" y="9" width="504" height="372" rx="40" fill="#000" fill-opacity=".18"/>',
               f'<g clip-path="url(#card)">{inner}</g>',
               f'<rect x="{x0 + 8}" y="8" width="496" height="368" rx="36" fill="none" '
               f'stroke="#ffffff" stroke-width="10"/>']
    return s.svg(size, (x0, 0, 512, 384))


def title_sky_svg(size):
    """The sky behind the title: deeper at the top, SKY_TOP from where the ground
    picture (scene 4, 90 units lower) begins, so both skies meet evenly."""
    w, h = size
    return svgkit.document(size, f'<rect width="{w}" height="{h}" fill="url(#t)"/>',
                           f'<linearGradient id="t" x1="0" y1="0" x2="0" y2="{h}" '
                           f'gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#5bb6ec"/>'
                           f'<stop offset="{90 / h:.3f}" stop-color="{SKY_TOP}"/>'
                           f'<stop offset="{(90 + 0.3 * 250) / h:.3f}" stop-color="{SKY_TOP}"/>'
                           f'<stop offset="{(90 + 250) / h:.3f}" stop-color="{SKY_LOW}"/>'
                           f'<stop offset="1" stop-color="{SKY_LOW}"/></linearGradient>')
