#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks a built content pack against everything that names its files.

    check_pack.py --pack RESOURCES

Fails (exit 1, one line per problem) when a picture that the manifest, the
catalogues, the scene list or the title data name is missing at any of its
three sizes or has the wrong pixel size; when a sound does not decode, a loop
would click, a sound is off its kind's loudness target by more than 2 LU, its
true peak reaches -1 dBTP, a sound that does not loop starts 30 ms late or
more or reaches the sound itself 100 ms in or later (past a quiet lead-in),
or a scene's intro voice lasts beyond the opening of the tray, which would cut
it off; when a catalogue reference does not resolve; when an animation id,
effect id or sound key is unknown; when there are more than four tabs; or when
a bar icon is blank or draws outside the middle of its picture, where its
neighbours 40 units away would run into it.
"""

import argparse
import concurrent.futures
import json
import os
import struct
import subprocess
import sys

CONTENT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, CONTENT_DIR)

import manifest  # noqa: E402
from sound import intro_timing, levels  # noqa: E402
from sound import recipes as sound_recipes  # noqa: E402
from PIL import Image  # noqa: E402

ROOT = "tillowby"

ANIMATION_IDS = {"", "spin", "hop", "balloon", "float", "shake", "rustle",
                 "dartleft", "dartright", "walkleft", "walkright",
                 "waddleleft", "waddleright", "flyleft", "flyright"}

MIXED_SET = ["Images/traySticker23.png", "Images/traySticker73.png",
             "Images/traySticker22.png", "Images/sticker68.png",
             "Images/Particles/acorn.png"]

# Effect id -> the pictures its particles use.
EFFECT_PICTURES = {
    "": [], "smoke": ["Images/Particles/puff.png"],
    "stars": ["Images/Particles/star.png"], "starMagic": ["Images/Particles/star.png"],
    "dropDust": ["Images/Particles/whiteTransparentParticle.png"],
    "dust": ["Images/Particles/whiteTransparentParticle.png"],
    "fireSmoke": ["Images/Particles/whiteTransparentParticle.png"],
    "gallopDust": ["Images/Particles/whiteTransparentParticle.png"],
    "apples": ["Images/sticker73.png"], "eggs": ["Images/Particles/egg.png"],
    "acorns": ["Images/Particles/acorn.png"], "pinecones": ["Images/traySticker32.png"],
    "carrots": ["Images/sticker68.png"], "basketballs": ["Images/traySticker77.png"],
    "cupcakes": ["Images/traySticker26.png"], "coins": ["Images/traySticker31.png"],
    "strawberries": ["Images/traySticker22.png"], "appleDrop": ["Images/traySticker73.png"],
    "barrelRandom": MIXED_SET, "tentRandom": MIXED_SET, "basketRandom": MIXED_SET,
    "bananaTrail": ["Images/Particles/banana.png"], "hearts": ["Images/Particles/heart.png"],
    "splash": ["Images/Particles/bubble.png"], "bubbles": ["Images/Particles/bubble.png"],
    "bubbler": ["Images/Particles/bubble.png"],
    "birds": ["Images/Particles/elephantBirdRight.png"],
    "leaves": ["Images/Particles/leaf.png"], "heartsFloat": ["Images/Particles/heart.png"],
    "monkeys": ["Images/Particles/elephantMonkeyMid.png"],
    "notes": ["Images/Particles/note.png"],
}


# The play bar's icons: 48 units wide, standing 40 units apart.
BAR_ICONS = ["Images/UI/stickerBackButton.png", "Images/UI/eraseButton.png",
             "Images/UI/rotationOn.png", "Images/UI/rotationOff.png",
             "Images/UI/lock.png", "Images/UI/unlock.png", "Images/UI/closeButton.png"]
BAR_ICON_ROOM = 38


class Check:
    def __init__(self, pack):
        self.pack = pack
        self.root = os.path.join(pack, ROOT)
        self.problems = []
        # Pack path of an intro voice -> the longest it may last (s).
        self.voice_windows = {}

    def fail(self, message):
        self.problems.append(message)

    def load_json(self, rel):
        try:
            with open(os.path.join(self.pack, rel)) as f:
                return json.load(f)
        except (OSError, ValueError) as e:
            self.fail(f"{rel}: cannot read: {e}")
            return None

    # Pictures

    def picture(self, path, size):
        for suffix, factor in manifest.SCALES.items():
            file = os.path.join(self.root, path[:-4] + suffix + ".png")
            want = manifest.pixel_size(size, factor)
            got = png_size(file)
            if got is None:
                self.fail(f"{path}: {suffix or 'plain'} file missing or not a PNG")
            elif got != want:
                self.fail(f"{path}: {suffix or 'plain'} file is {got[0]}x{got[1]}, "
                          f"wants {want[0]}x{want[1]}")

    def bar_icon(self, path):
        """Drawn, and only within the middle BAR_ICON_ROOM units of the picture."""
        file = os.path.join(self.root, path[:-4] + "@4x.png")
        try:
            with Image.open(file) as im:
                box = im.convert("RGBA").getchannel("A").point(lambda a: 255 if a > 24 else 0).getbbox()
                width = im.width / 4
        except OSError:
            return  # reported by picture()
        if box is None:
            self.fail(f"{path}: draws nothing")
            return
        margin = (width - BAR_ICON_ROOM) / 2
        left, right = box[0] / 4, box[2] / 4
        if left < margin or right > width - margin:
            self.fail(f"{path}: drawn from x {left:g} to {right:g}, outside the middle "
                      f"{BAR_ICON_ROOM} units ({margin:g} to {width - margin:g})")

    def named_picture(self, path, size=None):
        """A picture some data file names: listed in the manifest, at its size."""
        path = path.lstrip("/")
        listed = self.manifest_pictures.get(path)
        if listed is None:
            self.fail(f"{path}: named by the data but not in the manifest")
        elif size is not None and tuple(listed) != tuple(size):
            self.fail(f"{path}: the data say {size}, the manifest {listed}")

    # Sounds

    def sound_problems(self, path_and_loops):
        """The problems of one sound, found apart from the rest of the check."""
        check = Check(self.pack)
        check.voice_windows = self.voice_windows
        check.sound(*path_and_loops)
        return check.problems

    def sound(self, path, loops):
        file = os.path.join(self.root, path)
        if not os.path.exists(file):
            self.fail(f"{path}: missing")
            return
        try:
            samples = levels.read_samples(file)
        except subprocess.CalledProcessError:
            samples = None
        if samples is None or len(samples) < 441:
            self.fail(f"{path}: does not decode to a sound")
            return
        if loops:
            # The join of a loop must not jump: both ends quiet and close together.
            head, tail = samples[:64], samples[-64:]
            edge = max(abs(v) for v in head + tail) * 32768
            if edge > 5000 or abs(samples[0] - samples[-1]) * 32768 > 3000:
                self.fail(f"{path}: loop join clicks (edge level {edge:.0f})")
        plan = sound_recipes.plan_for(path, loops, {})
        if plan is None:
            self.fail(f"{path}: has no recipe")
            return
        self.sound_levels(path, samples, plan.kind, loops)
        self.voice_length(path, samples)

    def voice_length(self, path, samples):
        """An intro voice ends before the tray's opening sound takes its channel."""
        window = self.voice_windows.get(path)
        seconds = len(samples) / levels.RATE
        if window is not None and seconds > window:
            self.fail(f"{path}: lasts {seconds:.2f} s, wants at most {window:.2f} s "
                      f"(the tray's opening sound would cut it off)")

    def sound_levels(self, path, samples, kind, loops):
        """Its kind's loudness, no clipping, and (unless it loops) no late start."""
        got = levels.measure(samples)
        target = levels.TARGETS[kind]
        if abs(got.loudness - target) > levels.TOLERANCE_LU:
            self.fail(f"{path}: {got.loudness:.1f} LUFS, off the {kind} target of {target} "
                      f"(within {levels.TOLERANCE_LU:g} LU)")
        if got.true_peak >= levels.PEAK_LIMIT:
            self.fail(f"{path}: true peak {got.true_peak:.1f} dBTP, wants below "
                      f"{levels.PEAK_LIMIT:g}")
        if not loops and got.start >= levels.START_LIMIT:
            self.fail(f"{path}: starts {got.start * 1000:.0f} ms late, wants under "
                      f"{levels.START_LIMIT * 1000:.0f} ms")
        if not loops and got.onset >= levels.LATE_ONSET:
            self.fail(f"{path}: reaches its sound {got.onset * 1000:.0f} ms in, wants under "
                      f"{levels.LATE_ONSET * 1000:.0f} ms")

    # Catalogues

    def catalogue(self, rel, references_are_positions):
        categories = self.load_json(rel)
        if categories is None:
            return
        if len(categories) > 4:
            self.fail(f"{rel}: {len(categories)} categories, the tray has four tabs")
        if not categories or categories[0].get("button") != "all":
            self.fail(f"{rel}: the first category must be \"all\"")
            return
        for c in categories:
            self.named_picture(f"Images/UI/{c['button']}Button.png", (48, 12))
        for ref in categories[0]["stickers"]:
            set_id, sticker_id = ref["setID"], ref["stickerID"]
            if not 2 <= set_id <= len(categories):
                self.fail(f"{rel}: reference {ref} names no category")
                continue
            records = categories[set_id - 1]["stickers"]
            if references_are_positions:
                found = 1 <= sticker_id <= len(records)
            else:
                found = any(int(r["name"]) == sticker_id for r in records)
            if not found:
                self.fail(f"{rel}: reference {ref} does not resolve")
        for c in categories[1:]:
            for r in c["stickers"]:
                self.sticker(rel, r)

    def sticker(self, rel, r):
        n = r["name"]
        if not n.isdigit():
            self.fail(f"{rel}: sticker name {n!r} is not a number")
        self.named_picture(f"Images/sticker{n}.png", (r["w"], r["h"]))
        self.named_picture(f"Images/traySticker{n}.png", (r["trayW"], r["trayH"]))
        self.named_picture(f"Images/traySticker{n}BG.png", (r["bgW"], r["bgH"]))
        if r["direction"] not in ("left", "right", "leftLocked"):
            self.fail(f"{rel}: sticker {n} has direction {r['direction']!r}")
        if not r["animations"]:
            self.fail(f"{rel}: sticker {n} has no animation")
        for a in r["animations"]:
            if a["id"] not in ANIMATION_IDS:
                self.fail(f"{rel}: sticker {n} animation id {a['id']!r} unknown")
            if a["particles"] not in EFFECT_PICTURES:
                self.fail(f"{rel}: sticker {n} effect {a['particles']!r} unknown")
            for key in (a.get("sound", ""), a.get("soundTwo", "")):
                if key and key not in manifest.STICKER_SOUND_FILES:
                    self.fail(f"{rel}: sticker {n} sound key {key!r} unknown")

    def run(self):
        self.manifest_pictures = manifest.pictures()
        for path, size in self.manifest_pictures.items():
            self.picture(path, size)
        for path in BAR_ICONS + sorted(manifest.tab_icons()):
            self.bar_icon(path)
        scenes = self.load_json(f"{ROOT}/menuDetails.json") or []
        self.voice_windows = {f"Audio/{name}": seconds
                              for name, seconds in intro_timing.intro_windows(scenes).items()}
        # Sounds are decoded and measured by ffmpeg: several at once.
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for problems in pool.map(self.sound_problems, manifest.sounds().items()):
                self.problems += problems
        for file in manifest.STICKER_SOUND_FILES.values():
            if f"Audio/{file}" not in manifest.sounds():
                self.fail(f"Audio/{file}: in the sticker sound table, not in the manifest")

        self.catalogue(f"{ROOT}/stickerDetails.json", references_are_positions=False)
        self.catalogue(f"{ROOT}/stickerDetailsOld.json", references_are_positions=True)
        for pictures in EFFECT_PICTURES.values():
            for p in pictures:
                self.named_picture(p)

        for s in scenes:
            self.named_picture(f"Images/UI/scene{s['imageID']}BG.png", (700, 384))
            self.named_picture(f"Images/UI/selectScene{s['imageID']}.png", (s["w"], s["h"]))
        if len(scenes) != 9:
            self.fail(f"menuDetails.json: {len(scenes)} scenes, wants 9")

        title = self.load_json(f"{ROOT}/titleCharacter.json")
        if title:
            for part in title["girl"]["parts"]:
                self.named_picture(part["image"], (part["w"], part["h"]))
            for animal in title["animals"]:
                self.named_picture(animal["image"], (animal["w"], animal["h"]))
                self.named_picture(animal["eyelids"], (animal["eyelidsW"], animal["eyelidsH"]))

        names = self.load_json(f"{ROOT}/assetNames.json") or {}
        for role, path in names.items():
            if path.startswith("Audio/"):
                if path not in manifest.sounds():
                    self.fail(f"assetNames.json: {role} names unknown sound {path}")
            else:
                self.named_picture(path)

        fonts = self.load_json(f"{ROOT}/fonts.json") or {}
        for name in ("Big Sky", "RerIzi_1"):
            file = fonts.get(name)
            if not file or not os.path.exists(os.path.join(self.root, file)):
                self.fail(f"fonts.json: font {name!r} has no file")

        settings = self.load_json("parentsDefaults.txt") or {}
        for key in ("appOpenNum", "showPopupAt"):
            if not isinstance(settings.get(key), (int, float)):
                self.fail(f"parentsDefaults.txt: {key} must be a number")
        promo = self.load_json("doviraraDefaults.txt") or {}
        entry = promo.get("Google Play", {})
        if not entry.get("links", {}).get("rateThisAppURL") or not entry.get("mainmenuPromo"):
            self.fail("doviraraDefaults.txt: the Google Play entry needs links and a promotion")
        for option in entry.get("mainmenuPromo", []):
            if option["path"] != "<promokit>":
                self.named_picture(option["path"] + option["fileName"])
        return self.problems


def png_size(file):
    try:
        with open(file, "rb") as f:
            head = f.read(24)
    except OSError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    args = parser.parse_args()
    problems = Check(args.pack).run()
    for p in problems:
        print(p)
    print(f"content pack: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
