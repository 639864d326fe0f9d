"""Which SVG makes each picture, and how an SVG becomes the three PNGs."""

import os
import subprocess

import manifest

RASTER_VERSION = 1


def svg_for(path, size, context):
    """The SVG text of a picture at its content size, or None for a placeholder."""
    return None


def rasterise(svg, files, size):
    for suffix, target in files.items():
        w, h = manifest.pixel_size(size, manifest.SCALES[suffix])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", target],
                       input=svg.encode(), check=True)
