# SPDX-License-Identifier: GPL-2.0-or-later
"""Kinds of sound recipe. Each makes a mono 44.1 kHz WAV, then an MP3.

A plan's key() covers everything that decides its result, so that an unchanged
plan is not made again.
"""

import array
import json
import os
import subprocess
import tempfile
import wave

from sound import levels, midi, retime

RATE = 44100
TUXPAINT = "/usr/share/tuxpaint/stamps"
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
GIRL_VOICE = "voice_cmu_us_slt_arctic_hts"
# Whatever trails off below this (dB under the peak) is cut: nobody hears it.
END_DB = -60.0
# A man's lines: a packaged male voice, not the girl's pitched down.
MALE_VOICE = "voice_kal_diphone"


def sox(*args):
    # -R seeds sox's noise and dither the same every time, so an unchanged plan
    # makes the same sound.
    subprocess.run(["sox", "-R", *map(str, args)], check=True, capture_output=True)


# The quiet tail after every sound that does not loop.
TAIL = 0.05
# What a fitted sound keeps spare of its time: MP3s end a few ms apart as
# decoders read them.
FIT_SPARE = 0.05


def finish(wav_in, target, effects=(), loop=False, kind="effect", fit=None):
    """Shape, level and encode a WAV as the target MP3: the silence before the
    sound cut (a loop keeps its start, where it joins its end), fitted into
    `fit` seconds when given, brought to its kind's loudness with its peaks
    kept down, and a short quiet tail added."""
    with tempfile.TemporaryDirectory() as tmp:
        shaped = os.path.join(tmp, "shaped.wav")
        # Headroom first: sox clips above full scale, the level step does not.
        sox(wav_in, "-r", RATE, "-c", 1, "-e", "floating-point", "-b", 32, shaped, *effects,
            "norm", "-6")
        samples = levels.read_samples(shaped)
        if not loop:
            samples = levels.trim_start(samples)
        if fit is not None:
            samples = samples[:levels.end_of(samples, END_DB)]
            samples = retime.fit(samples, fit - TAIL - FIT_SPARE)
        samples = levels.level(samples, kind)
        if not loop:
            samples = samples[:levels.end_of(samples, END_DB)]
            samples.extend([0.0] * int(TAIL * RATE))
        raw, levelled = os.path.join(tmp, "levelled.f32"), os.path.join(tmp, "levelled.wav")
        with open(raw, "wb") as f:
            f.write(levels.samples_to_bytes(samples))
        sox("-t", "f32", "-r", RATE, "-c", 1, raw, "-b", 16, levelled)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run(["lame", "--quiet", "-V", "4", levelled, target], check=True)


class Plan:
    effects = ()
    # Which loudness target of levels.TARGETS the sound is made to.
    kind = "effect"

    def key(self):
        return json.dumps([type(self).__name__, self.__dict__], sort_keys=True, default=str)

    # The longest the finished sound may last (s), or None.
    fit = None

    def render(self, target):
        with tempfile.TemporaryDirectory() as tmp:
            raw = os.path.join(tmp, "raw.wav")
            self.make(raw, tmp)
            finish(raw, target, self.effects, kind=self.kind, fit=self.fit)


class Speech(Plan):
    """A line spoken by a packaged Festival voice, the girl's HTS voice unless
    told; pitch in cents moves the voice (the girl speaks a little higher than
    the voice's own pitch). A line given `fit` seconds is fitted into them."""

    def __init__(self, text, pitch=250, tempo=1.0, extra=(), voice=GIRL_VOICE, fit=None):
        self.text, self.pitch, self.tempo, self.extra = text, pitch, tempo, list(extra)
        self.voice, self.kind, self.fit = voice, "voice", fit
        self.effects = ["pitch", pitch, "tempo", "-s", tempo, *self.extra]

    def make(self, raw, tmp):
        text_file = os.path.join(tmp, "line.txt")
        with open(text_file, "w") as f:
            f.write(self.text)
        subprocess.run(["text2wave", "-eval", f"({self.voice})", text_file, "-o", raw],
                       check=True, capture_output=True)


class Recording(Plan):
    """A recording from Tux Paint's stamps, trimmed and shaped."""

    def __init__(self, file, effects=(), kind="animal"):
        self.file, self.kind = file, kind
        self.effects = list(effects)
        self.size = os.path.getsize(os.path.join(TUXPAINT, file))

    def make(self, raw, tmp):
        sox(os.path.join(TUXPAINT, self.file), "-c", 1, raw)


class Synth(Plan):
    """A sound made by sox alone: each voice is a list of sox arguments after
    "-n"; voices are mixed."""

    def __init__(self, *voices, effects=(), kind="effect"):
        self.voices = [list(v) for v in voices]
        self.effects, self.kind = list(effects), kind

    def make(self, raw, tmp):
        parts = []
        for i, voice in enumerate(self.voices):
            part = os.path.join(tmp, f"v{i}.wav")
            sox("-n", "-r", RATE, "-c", 1, "-b", 16, part, *voice)
            parts.append(part)
        if len(parts) == 1:
            os.replace(parts[0], raw)
        else:
            sox("-m", *parts, raw)


class Sequence(Plan):
    """Sounds of other plans one after another, each started at its offset (s)."""

    def __init__(self, *timed, effects=(), kind="effect"):
        self.timed = [(offset, plan) for offset, plan in timed]
        self.effects, self.kind = list(effects), kind

    def key(self):
        return json.dumps(["Sequence", [(o, p.key()) for o, p in self.timed], self.effects,
                           self.kind])

    def make(self, raw, tmp):
        parts = []
        for i, (offset, plan) in enumerate(self.timed):
            made = os.path.join(tmp, f"s{i}.wav")
            sub = os.path.join(tmp, f"sub{i}")
            os.makedirs(sub)
            plan.make(made, sub)
            placed = os.path.join(tmp, f"p{i}.wav")
            sox(made, "-r", RATE, "-c", 1, "-b", 16, placed, *plan.effects, "pad", offset, 0)
            parts.append(placed)
        if len(parts) == 1:
            os.replace(parts[0], raw)
        else:
            sox("-m", *parts, raw)


class Music(Plan):
    """Notes written in sound/music.py, played through a General MIDI sound font.
    A loop is made seamless by folding the notes' ringing past its end back
    onto its start."""

    def __init__(self, score, loop_seconds=None, gain=0.0):
        self.score, self.loop_seconds, self.gain = score, loop_seconds, gain
        # A looping tune is music; a few notes played on a touch are an effect.
        self.kind = "music" if loop_seconds else "effect"

    def key(self):
        return json.dumps(["Music", self.score, self.loop_seconds, self.gain, self.kind])

    def render(self, target):
        with tempfile.TemporaryDirectory() as tmp:
            mid, wav = os.path.join(tmp, "score.mid"), os.path.join(tmp, "score.wav")
            midi.write(self.score, mid)
            subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.8", "-r", str(RATE),
                            "-F", wav, SOUND_FONT, mid], check=True, capture_output=True)
            mono = os.path.join(tmp, "mono.wav")
            sox(wav, "-c", 1, "-b", 16, mono, "gain", self.gain)
            if self.loop_seconds:
                fold_loop(mono, self.loop_seconds)
                finish(mono, target, ["fade", "t", 0.015, 0, 0.015], loop=True, kind=self.kind)
            else:
                finish(mono, target, ["reverse", "silence", 1, 0.01, "0.1%", "reverse"],
                       kind=self.kind)


class Ambience(Plan):
    """A looping bed: voices mixed, then folded into a seamless loop."""

    kind = "music"

    def __init__(self, seconds, *voices):
        self.seconds = seconds
        self.voices = [list(v) for v in voices]

    def render(self, target):
        with tempfile.TemporaryDirectory() as tmp:
            parts = []
            for i, voice in enumerate(self.voices):
                part = os.path.join(tmp, f"v{i}.wav")
                if voice[0] == "file":
                    sox(os.path.join(TUXPAINT, voice[1]), "-r", RATE, "-c", 1, "-b", 16, part,
                        *voice[2:])
                else:
                    sox("-n", "-r", RATE, "-c", 1, "-b", 16, part, *voice)
                parts.append(part)
            mixed = os.path.join(tmp, "mixed.wav")
            sox("-m", *parts, mixed, "trim", 0, self.seconds + 2)
            fold_loop(mixed, self.seconds, crossfade=2.0)
            finish(mixed, target, ["fade", "t", 0.03, 0, 0.03], loop=True, kind=self.kind)


def fold_loop(path, seconds, crossfade=0.0):
    """Rewrite a WAV as a loop of the given length: whatever sounds past the end
    is laid over the start (cross-faded over `crossfade` seconds when given), so
    the last sample runs straight on into the first."""
    with wave.open(path) as w:
        params = w.getparams()
        samples = array.array("h", w.readframes(w.getnframes()))
    n = int(seconds * RATE)
    samples.extend([0] * max(0, n - len(samples)))
    loop = [float(v) for v in samples[:n]]
    over = samples[n:]
    fade = int(crossfade * RATE)
    for i, v in enumerate(over[:n]):
        if fade:
            if i >= fade:
                break
            t = i / fade
            loop[i] = loop[i] * t + v * (1 - t)
        else:
            loop[i] += v
    peak = max(1.0, max(abs(v) for v in loop))
    scale = min(1.0, 32000 / peak)
    out = array.array("h", (int(v * scale) for v in loop))
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(out.tobytes())
