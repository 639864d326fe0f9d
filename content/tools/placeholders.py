# SPDX-License-Identifier: GPL-2.0-or-later
"""Plain stand-ins for pictures and sounds that have no recipe yet."""

import hashlib
import os
import subprocess

from PIL import Image, ImageDraw

import manifest

VERSION = 1


def colour_for(path):
    """A soft colour that stays the same for the same path."""
    d = hashlib.md5(path.encode()).digest()
    return (140 + d[0] % 100, 140 + d[1] % 100, 140 + d[2] % 100, 255)


def picture(files, size, path):
    for suffix, target in files.items():
        w, h = manifest.pixel_size(size, manifest.SCALES[suffix])
        image = Image.new("RGBA", (w, h), colour_for(path))
        ImageDraw.Draw(image).rectangle([0, 0, w - 1, h - 1], outline=(90, 90, 90, 255))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        image.save(target)


def sound(target):
    """A quarter second of silence."""
    os.makedirs(os.path.dirname(target), exist_ok=True)
    wav = target + ".wav"
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", wav,
                    "trim", "0", "0.25"], check=True)
    subprocess.run(["lame", "--quiet", "-b", "64", wav, target], check=True)
    os.remove(wav)
