#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks that the folders of src/ include only downwards.

Reads every #include "folder/..." line under src/ and fails, naming the file,
the line and the edge, on one that reaches a folder of the same row (other
than its own) or of a row above. main.cpp stands above everything.
  scripts/check-includes.py [SRC_DIR]
"""
import pathlib
import re
import sys

# Top to bottom. A folder may include its own files and those of the rows
# below it; folders of one row never include each other.
LAYERS = [
    ["shell"],                       # start-up and wiring
    ["menus", "play", "parents"],    # the game's screens
    ["input", "promo"],              # input adapters, the promotion kit
    ["core"],                        # the App services, the screen flow, the verbs
    ["save"],                        # saved records
    ["catalogue", "particles"],      # content catalogues, particle effects
    ["platform"],                    # our layer over SDL2
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    row = {folder: i for i, folders in enumerate(LAYERS) for folder in folders}
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc") or not path.is_file():
            continue
        relative = path.relative_to(src)
        owner = relative.parts[0] if len(relative.parts) > 1 else None  # None: main.cpp
        if owner is not None and owner not in row:
            faults.append(f"{relative}: folder {owner} has no row in the layer table")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) == owner:
                continue
            target = match.group(1)
            if target not in row:
                if (src / target).is_dir():
                    faults.append(f"{relative}:{number}: folder {target} has no row in the layer table")
                continue
            if owner is not None and row[target] <= row[owner]:
                way = "sideways" if row[target] == row[owner] else "upwards"
                faults.append(f"{relative}:{number}: {owner} -> {target} goes {way}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer table in {pathlib.Path(__file__).name}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
