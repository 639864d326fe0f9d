#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the built pack onto a few PNG sheets, to look at everything at once.

    contact_sheets.py --pack RESOURCES --out FOLDER

Sheets: stickers.png (every placed sticker with its number and caption),
tray.png (tray pictures on their plates, on the tray's colour), scenes.png
(backgrounds and thumbnails), ui.png (every other UI picture), bar.png (the bar
icons on the dark bar at their spacing, at all three sizes) and particles.png.
Pictures are drawn from their "@2x" files, on a checkerboard where they can be
transparent.
"""

import argparse
import json
import os
import sys

from PIL import Image, ImageDraw

CONTENT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, CONTENT_DIR)

import manifest  # noqa: E402

TRAY_COLOUR = (13, 200, 232)
BAR_COLOUR = (34, 52, 74)
BAR_ICONS = ["stickerBackButton", "eraseButton", "rotationOn", "rotationOff", "lock", "unlock",
             "closeButton"]


def checkerboard(w, h, a=(236, 236, 236), b=(214, 214, 214), step=8):
    image = Image.new("RGB", (w, h), a)
    draw = ImageDraw.Draw(image)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            draw.rectangle([x, y, x + step - 1, y + step - 1], fill=b)
    return image


def load(pack, path):
    file = os.path.join(pack, "tillowby", path[:-4] + "@2x.png")
    return Image.open(file).convert("RGBA")


def sheet(cells, cell, columns, background=None):
    """cells: list of (image, label); each fitted into a cell x cell square."""
    rows = (len(cells) + columns - 1) // columns
    w, h = columns * cell, rows * (cell + 16)
    page = background(w, h) if background else checkerboard(w, h)
    draw = ImageDraw.Draw(page)
    for i, (image, label) in enumerate(cells):
        x, y = (i % columns) * cell, (i // columns) * (cell + 16)
        fitted = image.copy()
        fitted.thumbnail((cell - 8, cell - 8))
        page.paste(fitted, (x + (cell - fitted.width) // 2, y + (cell - fitted.height) // 2),
                   fitted)
        draw.rectangle([x, y + cell, x + cell - 1, y + cell + 15], fill=(255, 255, 255))
        draw.text((x + 3, y + cell + 2), label[:cell // 6], fill=(40, 40, 40))
    return page


def stickers(pack):
    with open(os.path.join(pack, "tillowby", "stickerDetails.json")) as f:
        categories = json.load(f)
    return [r for c in categories[1:] for r in c["stickers"]]


def tray_cell(pack, r):
    plate = load(pack, f"Images/traySticker{r['name']}BG.png")
    art = load(pack, f"Images/traySticker{r['name']}.png")
    cell = Image.new("RGBA", (max(plate.width, art.width) + 8, 100), TRAY_COLOUR + (255,))
    cell.paste(plate, ((cell.width - plate.width) // 2, (100 - plate.height) // 2), plate)
    cell.paste(art, ((cell.width - art.width) // 2, (100 - art.height) // 2), art)
    return cell


def bar_sheet(pack, tabs):
    """The bar icons on the dark bar, 40 units apart as the game lays them out, at
    each of the three sizes (shown four pixels a unit); the tabs in the game's tint."""
    names = BAR_ICONS + tabs
    rows = []
    for suffix, factor in manifest.SCALES.items():
        w, h = (40 * len(names) + 20) * factor, 20 * factor
        row = Image.new("RGBA", (w, h), BAR_COLOUR + (255,))
        for i, name in enumerate(names):
            icon = Image.open(os.path.join(pack, "tillowby", "Images", "UI", name + suffix + ".png"))
            icon = icon.convert("RGBA")
            if name not in BAR_ICONS:
                tinted = Image.new("RGBA", icon.size, TRAY_COLOUR + (255,))
                tinted.putalpha(icon.getchannel("A"))
                icon = tinted
            row.alpha_composite(icon, ((30 + 40 * i) * factor - icon.width // 2, (h - icon.height) // 2))
        rows.append(row.resize((w * 4 // factor, h * 4 // factor), Image.NEAREST))
    page = Image.new("RGB", (rows[0].width, sum(r.height + 8 for r in rows)), (255, 255, 255))
    y = 0
    for row in rows:
        page.paste(row, (0, y))
        y += row.height + 8
    return page


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    records = stickers(args.pack)
    pictures = manifest.pictures()

    sheet([(load(args.pack, f"Images/sticker{r['name']}.png"), f"{r['name']} {r['desc']}")
           for r in records], 180, 10).save(os.path.join(args.out, "stickers.png"))
    sheet([(tray_cell(args.pack, r), r["name"]) for r in records], 90, 20,
          background=lambda w, h: Image.new("RGB", (w, h), TRAY_COLOUR)
          ).save(os.path.join(args.out, "tray.png"))
    scenes = [p for p in pictures if "/scene" in p or "/selectScene" in p]
    sheet([(load(args.pack, p), os.path.basename(p)) for p in sorted(scenes)], 360, 4
          ).save(os.path.join(args.out, "scenes.png"))
    ui = [p for p in pictures if p.startswith("Images/UI/") and p not in scenes]
    sheet([(load(args.pack, p), os.path.basename(p)[:-4]) for p in sorted(ui)], 200, 8
          ).save(os.path.join(args.out, "ui.png"))
    tabs = sorted(os.path.basename(p)[:-4] for p in manifest.tab_icons())
    bar_sheet(args.pack, tabs).save(os.path.join(args.out, "bar.png"))
    particles = [p for p in pictures if p.startswith("Images/Particles/")]
    sheet([(load(args.pack, p), os.path.basename(p)[:-4]) for p in sorted(particles)], 120, 6,
          background=lambda w, h: checkerboard(w, h, (120, 170, 210), (100, 150, 190))
          ).save(os.path.join(args.out, "particles.png"))
    print(f"contact sheets in {args.out}")


if __name__ == "__main__":
    main()
