#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The pack check's loudness, peak and start rules, on small MP3s made here, and
the build's mixing step bringing a badly levelled sound within them."""

import array
import math
import os
import subprocess
import sys
import tempfile
import unittest

CONTENT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, CONTENT_DIR)
sys.path.insert(0, os.path.join(CONTENT_DIR, "tools"))

import check_pack  # noqa: E402
from sound import levels, plans  # noqa: E402

RATE = levels.RATE
# A 997 Hz sine at full scale measures -3.01 LUFS.
SINE_FULL_SCALE_LUFS = -3.01


def tone(lufs, seconds=1.0, silence_before=0.0):
    """A 997 Hz tone at the given loudness, faded in and out over 5 ms."""
    amplitude = 10 ** ((lufs - SINE_FULL_SCALE_LUFS) / 20)
    n, edge = int(seconds * RATE), int(0.005 * RATE)
    out = array.array("f", [0.0] * int(silence_before * RATE))
    for i in range(n):
        v = amplitude * math.sin(2 * math.pi * 997 * i / RATE)
        out.append(v * min(1.0, i / edge, (n - 1 - i) / edge))
    return out


def led_in(lead_db, lead_seconds, samples):
    """The samples after a lead-in of the same tone lead_db under them."""
    quiet = tone(-20 + lead_db, seconds=lead_seconds)
    return quiet + samples


def spoken(words, gap):
    """Tones standing for words of 0.6 s, gap seconds of silence between them."""
    out = array.array("f")
    for i in range(words):
        if i:
            out.extend([0.0] * int(gap * RATE))
        out.extend(tone(-20, seconds=0.6))
    return out


def clicked(samples):
    """The samples with a 1 ms full-scale click in the middle: clipped, while
    hardly louder."""
    out = array.array("f", samples)
    middle = len(out) // 2
    for i in range(44):
        out[middle + i] = 1.0 if i % 20 < 10 else -1.0
    return out


def write_wav(samples, path):
    raw = path + ".f32"
    with open(raw, "wb") as f:
        f.write(levels.samples_to_bytes(samples))
    subprocess.run(["sox", "-R", "-t", "f32", "-r", str(RATE), "-c", "1", raw, "-b", "16", path],
                   check=True, capture_output=True)


def write_mp3(samples, path):
    write_wav(samples, path + ".wav")
    subprocess.run(["lame", "--quiet", "-V", "4", path + ".wav", path], check=True)


class SoundLevelRules(unittest.TestCase):
    def problems(self, samples, kind, loops=False):
        with tempfile.TemporaryDirectory() as tmp:
            mp3 = os.path.join(tmp, "s.mp3")
            write_mp3(samples, mp3)
            check = check_pack.Check(tmp)
            check.sound_levels("s.mp3", levels.read_samples(mp3), kind, loops)
            return check.problems

    def test_rules(self):
        cases = [
            ("on target", tone(-20), "effect", False, None),
            ("a voice on its own target", tone(-16), "voice", False, None),
            ("1.5 LU off is close enough", tone(-18.5), "effect", False, None),
            ("a short sound, measured repeated", tone(-20, seconds=0.08), "effect", False, None),
            ("3 LU too loud", tone(-17), "effect", False, "LUFS"),
            ("3 LU too quiet", tone(-23), "effect", False, "LUFS"),
            ("a voice at an effect's level", tone(-20), "voice", False, "LUFS"),
            ("clipped", clicked(tone(-23.5)), "music", False, "dBTP"),
            ("starting 60 ms late", tone(-20, silence_before=0.06), "effect", False, "late"),
            ("a loop may start quietly", tone(-23, silence_before=0.06), "music", True, None),
            ("a quiet lead-in of 150 ms", led_in(-35, 0.15, tone(-20)), "effect", False,
             "150 ms in"),
            ("a quiet lead-in of 50 ms", led_in(-35, 0.05, tone(-20)), "effect", False, None),
            ("a lead-in 20 dB under the sound is part of it", led_in(-20, 0.15, tone(-20)),
             "effect", False, None),
            ("a loop may lead in quietly", led_in(-35, 0.15, tone(-23)), "music", True, None),
        ]
        for name, samples, kind, loops, wanted in cases:
            with self.subTest(name):
                found = self.problems(samples, kind, loops)
                if wanted is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(wanted, found[0])


class Mixing(unittest.TestCase):
    def test_finish_fixes_a_late_clipped_sound(self):
        """Too loud, clipped and 0.3 s late in; on target, unclipped and prompt out."""
        loud = array.array("f", (max(-1.0, min(1.0, v * 4))
                                 for v in tone(-10, seconds=0.6, silence_before=0.3)))
        with tempfile.TemporaryDirectory() as tmp:
            wav, mp3 = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.mp3")
            write_wav(loud, wav)
            for kind in levels.TARGETS:
                with self.subTest(kind):
                    plans.finish(wav, mp3, kind=kind)
                    check = check_pack.Check(tmp)
                    check.sound_levels("out.mp3", levels.read_samples(mp3), kind, False)
                    self.assertEqual(check.problems, [])


    def test_finish_cuts_a_quiet_lead_in(self):
        with tempfile.TemporaryDirectory() as tmp:
            wav, mp3 = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.mp3")
            write_wav(led_in(-35, 0.3, tone(-20, seconds=0.6)), wav)
            plans.finish(wav, mp3, kind="animal")
            got = levels.measure(levels.read_samples(mp3))
            self.assertLess(got.onset, levels.LATE_ONSET)
            self.assertLess(got.seconds, 0.75, "the lead-in is gone, not the sound")


class IntroVoices(unittest.TestCase):
    """A scene's intro voice must end before the tray's opening sound cuts it off."""

    def voice_problems(self, samples, window):
        check = check_pack.Check("")
        check.voice_windows = {"Audio/intro1.mp3": window}
        check.voice_length("Audio/intro1.mp3", samples)
        check.voice_length("Audio/title1.mp3", samples)  # no window: any length
        return check.problems

    def test_window(self):
        self.assertEqual(self.voice_problems(spoken(5, 0.1), 3.5), [])
        found = self.voice_problems(spoken(6, 0.1), 3.5)
        self.assertEqual(len(found), 1, found)
        self.assertIn("Audio/intro1.mp3: lasts 4.10 s", found[0])

    def fitted(self, samples, seconds):
        with tempfile.TemporaryDirectory() as tmp:
            wav, mp3 = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.mp3")
            write_wav(samples, wav)
            plans.finish(wav, mp3, kind="voice", fit=seconds)
            return levels.read_samples(mp3)

    def test_finish_fits_a_line_into_its_window(self):
        cases = [
            # 4.4 s: shortening its pauses to 0.2 s is enough.
            ("long pauses", spoken(5, 0.35), 3.6),
            # 4.1 s of words and short pauses: spoken faster.
            ("faster", spoken(6, 0.1), 3.5),
        ]
        for name, samples, window in cases:
            with self.subTest(name):
                out = self.fitted(samples, window)
                self.assertEqual(self.voice_problems(out, window), [])
                self.assertGreater(len(out) / RATE, window - 0.2, "no more cut than needed")
                check = check_pack.Check("")
                check.sound_levels("intro1.mp3", out, "voice", False)
                self.assertEqual(check.problems, [])

    def test_a_line_too_long_to_follow_when_fitted_is_left_too_long(self):
        out = self.fitted(spoken(8, 0.1), 3.5)
        self.assertEqual(len(self.voice_problems(out, 3.5)), 1)


if __name__ == "__main__":
    unittest.main()
