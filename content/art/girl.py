# SPDX-License-Identifier: GPL-2.0-or-later
"""Bramsy, the girl of the title and the intros, as seven separate pictures.

Each part is drawn in the figure's own coordinates with the legs' centre at
(0, 0), and cut out of them by its own box: the boxes are where the title
places the parts, so the pieces meet up. The waving arm turns about its
shoulder, at 35 % of its width and 90 % of its height.
"""

from art import svgkit

SKIN, CHEEK, HAIR, HAIR_DARK = "#f8cfae", "#f49c8c", "#c8642e", "#a44f22"
DRESS, DRESS_DARK, DOTS, SHOE, INK = "#ff7aa8", "#e9578c", "#ffe3ee", "#8a4fbf", "#4a3b35"

# Part -> (centre in figure coordinates, size).
BOXES = {
    "Images/UI/bramsyLegs.png": ((0, 0), (194, 348)),
    "Images/UI/bramsyLeftArm.png": ((-54, -105), (76, 175)),
    "Images/UI/bramsyRightArm.png": ((39.5, -160), (181, 175)),
    "Images/UI/bramsyTorso.png": ((-4, -144), (116, 135)),
    "Images/UI/bramsyHead.png": ((-4, -274), (212, 217)),
    "Images/UI/bramsyHair.png": ((-4, -207), (220, 105)),
    "Images/UI/bramsyEyelids.png": ((-4, -254), (156, 49)),
}

EYES = [(-50, -254), (42, -254)]


def legs():
    dots = "".join(f"<circle cx='{x}' cy='{y}' r='5' fill='{DOTS}'/>"
                   for x, y in [(-50, -120), (-10, -100), (30, -125), (60, -90), (-70, -70), (0, -60), (45, -50)])
    return (f"<rect x='-42' y='-40' width='26' height='190' rx='12' fill='{SKIN}'/>"
            f"<rect x='14' y='-40' width='26' height='190' rx='12' fill='{SKIN}'/>"
            f"<ellipse cx='-30' cy='158' rx='26' ry='14' fill='{SHOE}'/>"
            f"<ellipse cx='28' cy='158' rx='26' ry='14' fill='{SHOE}'/>"
            f"<path d='M-58,-172 H50 Q70,-100 94,-30 Q0,-10 -96,-30 Q-74,-100 -58,-172 Z' fill='{DRESS}'/>"
            f"<path d='M-96,-30 Q0,-10 94,-30 L92,-22 Q0,-2 -94,-22 Z' fill='{DRESS_DARK}'/>{dots}")


def torso():
    return (f"<rect x='-16' y='-216' width='24' height='20' fill='{SKIN}'/>"
            f"<path d='M-56,-196 Q-4,-214 48,-196 L54,-90 H-60 Z' fill='{DRESS}'/>"
            f"<path d='M-28,-200 Q-4,-186 20,-200' fill='none' stroke='#ffffff' stroke-width='6' stroke-linecap='round'/>"
            f"<circle cx='-4' cy='-160' r='5' fill='#ffffff'/><circle cx='-4' cy='-135' r='5' fill='#ffffff'/>")


def left_arm():
    return (f"<path d='M-62,-186 Q-80,-150 -76,-40' stroke='{SKIN}' stroke-width='22' fill='none' stroke-linecap='round'/>"
            f"<circle cx='-76' cy='-34' r='15' fill='{SKIN}'/>"
            f"<path d='M-78,-192 Q-56,-204 -40,-186 L-48,-150 Q-66,-150 -82,-160 Z' fill='{DRESS}'/>")


def right_arm():
    # Raised in a wave: from the shoulder (12, -90) up to the hand at the top right.
    return (f"<path d='M14,-96 Q60,-130 104,-206' stroke='{SKIN}' stroke-width='22' fill='none' stroke-linecap='round'/>"
            f"<circle cx='108' cy='-214' r='17' fill='{SKIN}'/>"
            f"<path d='M100,-228 l-6,-14 M110,-231 l0,-15 M120,-226 l6,-12' stroke='{SKIN}' stroke-width='7' stroke-linecap='round'/>"
            f"<path d='M-6,-104 Q14,-124 40,-116 L36,-84 Q14,-72 -2,-80 Z' fill='{DRESS}'/>")


def head():
    eyes = "".join(f"<ellipse cx='{x}' cy='{y}' rx='13' ry='17' fill='{INK}'/>"
                   f"<circle cx='{x + 4}' cy='{y - 6}' r='5' fill='#ffffff'/>" for x, y in EYES)
    return (f"<circle cx='-4' cy='-262' r='92' fill='{SKIN}'/>"
            f"<path d='M-98,-270 Q-100,-372 -4,-374 Q92,-372 90,-270 Q70,-330 10,-336 Q-40,-300 -98,-270 Z' fill='{HAIR}'/>"
            f"<path d='M-30,-340 Q-10,-310 30,-318' fill='none' stroke='{HAIR_DARK}' stroke-width='5' stroke-linecap='round'/>"
            f"{eyes}<ellipse cx='-72' cy='-222' rx='14' ry='9' fill='{CHEEK}' opacity='.7'/>"
            f"<ellipse cx='64' cy='-222' rx='14' ry='9' fill='{CHEEK}' opacity='.7'/>"
            f"<path d='M-30,-212 Q-4,-186 22,-212' fill='#c0392b' stroke='{INK}' stroke-width='4' stroke-linejoin='round'/>"
            f"<path d='M-6,-240 q4,6 8,0' fill='none' stroke='{INK}' stroke-width='3' stroke-linecap='round'/>"
            f"<circle cx='76' cy='-340' r='16' fill='#ffc93c' stroke='#ffffff' stroke-width='4'/>")


def hair():
    # The hair that hangs behind her neck, in two bunches.
    return (f"<ellipse cx='-84' cy='-204' rx='28' ry='46' fill='{HAIR}'/>"
            f"<ellipse cx='76' cy='-204' rx='28' ry='46' fill='{HAIR}'/>"
            f"<path d='M-96,-236 Q-4,-250 88,-236 L80,-180 Q-4,-170 -88,-180 Z' fill='{HAIR_DARK}'/>")


def eyelids():
    return "".join(f"<ellipse cx='{x}' cy='{y}' rx='16' ry='20' fill='{SKIN}'/>"
                   f"<path d='M{x - 14},{y + 4} Q{x},{y + 14} {x + 14},{y + 4}' fill='none' stroke='{INK}' "
                   f"stroke-width='4' stroke-linecap='round'/>" for x, y in EYES)


DRAWINGS = {
    "Images/UI/bramsyLegs.png": legs, "Images/UI/bramsyLeftArm.png": left_arm,
    "Images/UI/bramsyRightArm.png": right_arm, "Images/UI/bramsyTorso.png": torso,
    "Images/UI/bramsyHead.png": head, "Images/UI/bramsyHair.png": hair,
    "Images/UI/bramsyEyelids.png": eyelids,
}


def svg_for(path, size):
    (cx, cy), (w, h) = BOXES[path]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{cx - w / 2} {cy - h / 2} {w} {h}">{DRAWINGS[path]()}</svg>')
