# SPDX-License-Identifier: GPL-2.0-or-later
"""The five title animals and their eyelids.

On the title each animal is drawn mirrored at a fixed scale, and its eyelid
picture is laid at a fixed offset from it. So the sticker art is placed in its
box such that the eye lands exactly under the eyelid picture's centre, and the
eyelid picture is a closed lid of the face's colour at its own centre.
"""

from art import svgkit
from catalogue import title_character

# Sticker number -> (eyelid picture, eye centre and eye diameter in the 36-unit
# Twemoji drawing, the face colour around the eye, the lash colour).
EYES = {
    3: ("Images/UI/eyelids24.png", (7.49, 7.97), 1.96, "#E1E8ED", "#8899A6"),
    4: ("Images/UI/eyelids23.png", (7.97, 12.97), 1.99, "#292F33", "#66757F"),
    14: ("Images/UI/eyelids44.png", (6.97, 9.26), 1.97, "#CCD6DD", "#8899A6"),
    6: ("Images/UI/eyelids1.png", (9.50, 16.95), 2.08, "#F4ABBA", "#C1697F"),
    13: ("Images/UI/eyelids43.png", (4.47, 15.76), 2.2, "#E1E8ED", "#8899A6"),
}

EYELIDS = {v[0]: k for k, v in EYES.items()}


def animal_row(number):
    for a in title_character.DATA["animals"]:
        if a["image"] == f"Images/sticker{number}.png":
            return a
    raise KeyError(number)


def eye_target(a):
    """Where the eyelid picture's centre falls, in the sticker picture's units."""
    sx, sy = a["scale"]
    ox, oy = a["eyelidsOffset"]
    # The eyelid x is animal x - offsetX while the animal is mirrored (sx < 0).
    screen_dx = ox if sx > 0 else -ox
    return a["w"] / 2 + screen_dx / sx, a["h"] / 2 + oy / sy


def eye_fit(number, size, context, margin):
    """The transform that puts the drawing's eye on the eyelid target, as large as
    the box allows, and the art scale."""
    a = animal_row(number)
    _, (ex, ey), _, _, _ = EYES[number]
    drawing = svgkit.load_art(f"tw:{twemoji_code(number)}", context)
    x0, y0, x1, y1 = svgkit.bbox(drawing, context)
    tx, ty = eye_target(a)
    w, h = size
    s = min((tx - margin) / (ex - x0), (w - margin - tx) / (x1 - ex),
            (ty - margin) / (ey - y0), (h - margin - ty) / (y1 - ey))
    return drawing, f"translate({tx - s * ex:.3f},{ty - s * ey:.3f}) scale({s:.4f})", s


def twemoji_code(number):
    from art import stickers
    return stickers.ART[number].split(":")[1]


def sticker_svg(number, size, context):
    edge = min(size) * 0.035
    drawing, transform, _ = eye_fit(number, size, context, edge * 2.2)
    return svgkit.sticker_svg(drawing, size, context, transform=transform)


def eyelid_svg(path, size, context):
    number = EYELIDS[path]
    a = animal_row(number)
    _, _, diameter, face, lash = EYES[number]
    _, _, art_scale = eye_fit(number, (a["w"], a["h"]), context, min(a["w"], a["h"]) * 0.077)
    # Sticker picture units to eyelid picture units.
    k = abs(a["scale"][1]) / abs(a["eyelidsScale"][1])
    r = min(diameter * art_scale * k * 0.5 * 1.35, size[1] / 2 - 0.5)
    cx, cy = size[0] / 2, size[1] / 2
    body = (f'<ellipse cx="{cx}" cy="{cy}" rx="{r:.2f}" ry="{r:.2f}" fill="{face}"/>'
            f'<path d="M{cx - r * 0.85:.2f},{cy + r * 0.15:.2f} Q{cx:.2f},{cy + r * 0.75:.2f} '
            f'{cx + r * 0.85:.2f},{cy + r * 0.15:.2f}" fill="none" stroke="{lash}" '
            f'stroke-width="{max(r * 0.22, 0.6):.2f}" stroke-linecap="round"/>')
    return svgkit.document(size, body)
