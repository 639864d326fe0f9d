# SPDX-License-Identifier: GPL-2.0-or-later
"""Shared pieces for SVG pictures: loading art, measuring it, sticker framing.

Art is drawn in a 36 x 36 unit square (the Twemoji grid, which the pictures
drawn in art/drawn/ share), then placed into a picture's content box.
"""

import hashlib
import io
import json
import os
import re
import subprocess

from PIL import Image

ART_DIR = os.path.dirname(os.path.abspath(__file__))
DRAWN_DIR = os.path.join(ART_DIR, "drawn")


def inner_svg(text):
    """The drawing inside an <svg> element, without the element itself."""
    start = text.index(">", text.index("<svg")) + 1
    return text[start:text.rindex("</svg>")]


def load_art(source, context):
    """Drawing of an art source: "tw:1f404" (a Twemoji), "drawn:wagon" (ours),
    or a list of sources drawn one over the other; raw SVG text passes as is."""
    if isinstance(source, list):
        return "".join(load_art(s, context) for s in source)
    kind, _, name = source.partition(":")
    if kind == "tw":
        modules = context.get("node_modules")
        if not modules:
            raise FileNotFoundError("Twemoji package not installed")
        path = os.path.join(modules, "@twemoji", "svg", name + ".svg")
    elif kind == "drawn":
        path = os.path.join(DRAWN_DIR, name + ".svg")
    elif kind == "raw":
        return name
    else:
        raise ValueError(source)
    with open(path) as f:
        return inner_svg(f.read())


def unique_ids(drawing, prefix):
    """Gradient ids of one piece must not clash with another's in the same file."""
    return re.sub(r'(id="|url\(#|href="#)([^")]+)', lambda m: m.group(1) + prefix + m.group(2),
                  drawing)


def bbox(drawing, context):
    """The drawn area of a 36-unit drawing as (x0, y0, x1, y1), cached on disk."""
    key = hashlib.sha1(drawing.encode()).hexdigest()
    cache_file = os.path.join(context["work"], "bbox", key)
    if os.path.exists(cache_file):
        with open(cache_file) as f:
            return tuple(json.load(f))
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="360" height="360" viewBox="-18 -18 72 72">{drawing}</svg>')
    png = subprocess.run(["rsvg-convert"], input=svg.encode(), capture_output=True,
                         check=True).stdout
    x0, y0, x1, y1 = Image.open(io.BytesIO(png)).getchannel("A").point(
        lambda a: 255 if a > 8 else 0).getbbox()
    box = (x0 / 5 - 18, y0 / 5 - 18, x1 / 5 - 18, y1 / 5 - 18)
    os.makedirs(os.path.dirname(cache_file), exist_ok=True)
    with open(cache_file, "w") as f:
        json.dump(box, f)
    return box


def document(size, body, defs=""):
    w, h = size
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>')


def fit(box, area, mirror=False):
    """Transform placing a drawing's box centred in area (x, y, w, h), kept whole."""
    x0, y0, x1, y1 = box
    ax, ay, aw, ah = area
    s = min(aw / (x1 - x0), ah / (y1 - y0))
    tx = ax + (aw - (x1 - x0) * s) / 2 - x0 * s
    ty = ay + (ah - (y1 - y0) * s) / 2 - y0 * s
    placed = f"translate({tx:.3f},{ty:.3f}) scale({s:.4f})"
    if mirror:
        return f"translate({2 * ax + aw:.3f},0) scale(-1,1) {placed}"
    return placed


def cutout_filter(fid, outline, shadow):
    """White sticker edge and a soft drop shadow around whatever it is applied to."""
    return (f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feMorphology in="SourceAlpha" operator="dilate" radius="{outline:.2f}" result="edge"/>'
            f'<feGaussianBlur in="edge" stdDeviation="{shadow:.2f}" result="blur"/>'
            f'<feOffset in="blur" dy="{shadow * 0.8:.2f}" result="drop"/>'
            f'<feFlood flood-color="#3b2a1a" flood-opacity="0.28"/>'
            f'<feComposite in2="drop" operator="in" result="shadow"/>'
            f'<feFlood flood-color="#ffffff"/>'
            f'<feComposite in2="edge" operator="in" result="white"/>'
            f'<feMerge><feMergeNode in="shadow"/><feMergeNode in="white"/>'
            f'<feMergeNode in="SourceGraphic"/></feMerge></filter>')


def sticker_svg(drawing, size, context, mirror=False, outline_share=0.035,
                transform=None):
    """A cut-out sticker: the drawing fitted into the box with a white edge."""
    w, h = size
    edge = max(0.8, min(w, h) * outline_share)
    margin = edge * 2.2
    if transform is None:
        transform = fit(bbox(drawing, context), (margin, margin, w - 2 * margin,
                                                 h - 2 * margin), mirror)
    body = (f'<g filter="url(#cut)"><g transform="{transform}">{drawing}</g></g>')
    return document(size, body, cutout_filter("cut", edge, edge * 0.8))


def plain_svg(drawing, size, context, margin=0.0, mirror=False):
    """The drawing fitted into the box, nothing added."""
    w, h = size
    transform = fit(bbox(drawing, context), (margin, margin, w - 2 * margin, h - 2 * margin),
                    mirror)
    return document(size, f'<g transform="{transform}">{drawing}</g>')


def plate_svg(size):
    """A soft rounded card behind a tray picture."""
    w, h = size
    r = min(w, h) * 0.22
    body = (f'<rect x="1.5" y="2" width="{w - 3}" height="{h - 3.5}" rx="{r:.2f}" '
            f'fill="#0b6f86" fill-opacity="0.25"/>'
            f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3.5}" rx="{r:.2f}" '
            f'fill="#ffffff" fill-opacity="0.92" stroke="#bfeef8" stroke-width="1"/>')
    return document(size, body)
