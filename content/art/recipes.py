# SPDX-License-Identifier: GPL-2.0-or-later
"""Which SVG makes each picture, and how an SVG becomes the three PNGs."""

import os
import re
import subprocess

import manifest
from art import girl, scenes, stickers, svgkit, title_animals, ui

RASTER_VERSION = 1

STICKER = re.compile(r"Images/(tray)?[sS]ticker(\d+)(BG)?\.png$")
SCENE = re.compile(r"Images/UI/scene(\d+)BG\.png$")
THUMBNAIL = re.compile(r"Images/UI/selectScene(\d+)\.png$")


def sticker_picture(path, size, context):
    m = STICKER.match(path)
    tray, number, plate = m.group(1), int(m.group(2)), m.group(3)
    if plate:
        return svgkit.plate_svg(size)
    if not tray and number in title_animals.EYES:
        return title_animals.sticker_svg(number, size, context)
    art = stickers.ART.get(number)
    if art is None:
        return None
    drawing = svgkit.load_art(art, context)
    return svgkit.sticker_svg(drawing, size, context, outline_share=0.05 if tray else 0.035)


def particle_picture(path, size, context):
    art, mirrored = stickers.PARTICLES[path]
    return svgkit.plain_svg(svgkit.load_art(art, context), size, context, mirror=mirrored)


def svg_for(path, size, context):
    """The SVG text of a picture at its content size, or None for a placeholder."""
    try:
        if STICKER.match(path):
            return sticker_picture(path, size, context)
        if SCENE.match(path):
            return scenes.scene_svg(int(SCENE.match(path).group(1)), context)
        if THUMBNAIL.match(path):
            return scenes.thumbnail_svg(int(THUMBNAIL.match(path).group(1)), size, context)
        if path == "Images/UI/titleBG.png":
            return scenes.title_sky_svg(size)
        if path in girl.BOXES:
            return girl.svg_for(path, size)
        if path in ui.PICTURES:
            return ui.svg_for(path, size)
        if path in title_animals.EYELIDS:
            return title_animals.eyelid_svg(path, size, context)
        if path in stickers.PARTICLES:
            return particle_picture(path, size, context)
    except FileNotFoundError:
        return None
    return None


def rasterise(svg, files, size):
    for suffix, target in files.items():
        w, h = manifest.pixel_size(size, manifest.SCALES[suffix])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", target],
                       input=svg.encode(), check=True)
