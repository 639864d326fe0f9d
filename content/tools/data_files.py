# SPDX-License-Identifier: GPL-2.0-or-later
"""The pack's data files: catalogues, fonts, picture roles, defaults.

data_files() returns {path relative to the resource directory: bytes}. The
catalogue constraints that other files depend on are checked here, so that a
bad edit of the catalogue source fails the build instead of the game.
"""

import json
import os

import manifest
from catalogue import stickers as catalogue
from catalogue import title_character

CONTENT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = "tillowby"

FONT_FILES = {  # font name -> (Debian file, name in the pack)
    "Big Sky": ("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                "Fonts/Quicksand-Bold.ttf"),
    "RerIzi_1": ("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                 "Fonts/Quicksand-Bold.ttf"),
}


def dump(value):
    return (json.dumps(value, indent=1, ensure_ascii=False) + "\n").encode()


def current_catalogue():
    categories = [{"button": "all", "stickers": [
        {"setID": s, "stickerID": n} for s, n in catalogue.ALL_REFERENCES]}]
    for button, records in zip(catalogue.CATEGORY_BUTTONS, catalogue.CATEGORIES):
        categories.append({"button": button, "stickers": records})
    return categories


def old_order(set_id, records):
    """The records in their old order: fixed positions first, the rest in turn."""
    fixed = catalogue.OLD_POSITIONS.get(set_id, {})
    by_number = {int(r["name"]): r for r in records}
    rest = [r for r in records if int(r["name"]) not in fixed.values()]
    ordered = []
    for position in range(1, len(records) + 1):
        if position in fixed:
            ordered.append(by_number[fixed[position]])
        else:
            ordered.append(rest.pop(0))
    return ordered


def old_catalogue():
    old_references = []
    categories = []
    for set_id, (button, records) in enumerate(
            zip(catalogue.CATEGORY_BUTTONS, catalogue.CATEGORIES), start=2):
        categories.append({"button": button, "stickers": old_order(set_id, records)})
    positions = {}
    for set_id, category in enumerate(categories, start=2):
        for pos, r in enumerate(category["stickers"], start=1):
            positions[(set_id, int(r["name"]))] = pos
    for set_id, number in catalogue.ALL_REFERENCES:
        old_references.append({"setID": set_id, "stickerID": positions[(set_id, number)]})
    return [{"button": "all", "stickers": old_references}] + categories


def check_catalogue(current, old):
    numbers = [int(r["name"]) for c in current[1:] for r in c["stickers"]]
    duplicates = {n for n in numbers if numbers.count(n) > 1}
    assert not duplicates, f"sticker numbers used twice: {sorted(duplicates)}"
    assert len(current) <= 4, "the tray has room for four tabs"
    for ref in current[0]["stickers"]:
        names = [r["name"] for r in current[ref["setID"] - 1]["stickers"]]
        assert str(ref["stickerID"]) in names, f"unresolved reference {ref}"
    for set_id, fixed in catalogue.OLD_POSITIONS.items():
        records = old[set_id - 1]["stickers"]
        for pos, number in fixed.items():
            assert records[pos - 1]["name"] == str(number), (set_id, pos, number)
    assert [(r["setID"], r["stickerID"]) for r in old[0]["stickers"]] == \
        catalogue.OLD_ALL_REFERENCES, "old references moved"
    for c in current[1:]:
        for r in c["stickers"]:
            assert r["animations"], f"sticker {r['name']} has no animation"
            assert r["desc"] == r["desc"].upper(), r["desc"]
            for a in r["animations"]:
                for key in (a["sound"], a["soundTwo"]):
                    assert key == "" or key in manifest.STICKER_SOUND_FILES, key


def data_files():
    current, old = current_catalogue(), old_catalogue()
    check_catalogue(current, old)
    with open(os.path.join(CONTENT_DIR, "data", "menuDetails.json"), "rb") as f:
        menu = f.read()
    with open(os.path.join(CONTENT_DIR, "data", "parentsDefaults.json"), "rb") as f:
        parents = f.read()
    with open(os.path.join(CONTENT_DIR, "data", "doviraraDefaults.json"), "rb") as f:
        dovirara = f.read()
    asset_names = {role: path for role, path in manifest.NAMED_ROLES.items()}
    asset_names.update(manifest.NAMED_SOUND_ROLES)
    return {
        f"{ROOT}/stickerDetails.json": dump(current),
        f"{ROOT}/stickerDetailsOld.json": dump(old),
        f"{ROOT}/menuDetails.json": menu,
        f"{ROOT}/fonts.json": dump({k: v[1] for k, v in FONT_FILES.items()}),
        f"{ROOT}/assetNames.json": dump(asset_names),
        f"{ROOT}/titleCharacter.json": dump(title_character.DATA),
        "parentsDefaults.txt": parents,
        "doviraraDefaults.txt": dovirara,
    }


def font_copies():
    """{pack path: Debian source file} for the fonts."""
    return {f"{ROOT}/{dest}": src for src, dest in FONT_FILES.values()}
