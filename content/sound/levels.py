# SPDX-License-Identifier: GPL-2.0-or-later
"""How loud each kind of sound is, and how loudness, peaks, starts and onsets
are measured.

Loudness is EBU R128 integrated loudness (LUFS) and true peak (dBTP), both as
ffmpeg's ebur128 filter measures them. The build levels every sound with these
measures and the pack check measures the finished MP3s with the same code, so
the two cannot disagree about what "too loud" means.
"""

import array
import math
import re
import subprocess

RATE = 44100

# Loudness target of each kind of sound, in LUFS.
TARGETS = {
    # Spoken lines carry words a child should follow, over music and effects.
    "voice": -16,
    # An animal's call is the answer to a tap on its sticker: clear, a little
    # under a voice.
    "animal": -18,
    # Taps, pops and cartoon effects go with every touch: they accompany the
    # play and must not shout over a voice.
    "effect": -20,
    # The title tune and the scene's bed play for minutes under everything else.
    "music": -23,
}
TOLERANCE_LU = 2.0

# No sound may reach this true peak (dBTP); the build aims lower, as MP3
# encoding moves peaks a little.
PEAK_LIMIT = -1.0
BUILD_PEAK = -2.0

# A sound has started once it comes within ONSET_DB of its own peak; a tap's
# sound must start within START_LIMIT seconds. The build trims to a tighter
# threshold so that the check never sees the trimmed, faded-in edge as silence.
ONSET_DB = -40.0
TRIM_DB = -42.0
START_LIMIT = 0.03

# The sound itself (a call, a word), past any quiet lead-in, begins with the
# first 10 ms block within ONSET_BLOCK_DB of its loudest 10 ms block; a tap's
# sound must reach it within LATE_ONSET seconds. The build cuts what comes
# before, keeping ONSET_LEAD seconds of the rise.
BLOCK = RATE // 100
ONSET_BLOCK_DB = -30.0
LATE_ONSET = 0.1
ONSET_LEAD = 0.02

# The loudness measure needs 0.4 s blocks: a shorter sound is measured as
# itself repeated end to end to at least REPEAT_TO seconds.
REPEAT_UNDER = 0.4
REPEAT_TO = 1.2


def read_samples(path):
    """Mono float samples at RATE of any sound file. MP3s decode through ffmpeg,
    which drops the encoder's delay and padding as the game's decoder does."""
    # Named as MP3 outright: ffmpeg's guess from the first bytes misses on the
    # shortest files.
    forced = ["-f", "mp3"] if path.endswith(".mp3") else []
    result = subprocess.run(["ffmpeg", "-v", "error", *forced, "-i", path, "-ac", "1",
                             "-ar", str(RATE), "-f", "f32le", "-"], capture_output=True, check=True)
    samples = array.array("f")
    samples.frombytes(result.stdout[:len(result.stdout) // 4 * 4])
    return samples


def samples_to_bytes(samples):
    return array.array("f", samples).tobytes()


def _ffmpeg_filter(samples, filters, output=True):
    """Runs samples through an ffmpeg filter chain; returns (samples, log)."""
    cmd = ["ffmpeg", "-hide_banner", "-nostats", "-f", "f32le", "-ar", str(RATE), "-ac", "1",
           "-i", "-", "-af", filters]
    cmd += ["-f", "f32le", "-"] if output else ["-f", "null", "-"]
    result = subprocess.run(cmd, input=samples_to_bytes(samples), capture_output=True, check=True)
    out = array.array("f")
    if output:
        out.frombytes(result.stdout[:len(result.stdout) // 4 * 4])
    return out, result.stderr.decode(errors="replace")


class Levels:
    def __init__(self, loudness, true_peak, start, onset, seconds):
        self.loudness, self.true_peak, self.start, self.onset, self.seconds = (
            loudness, true_peak, start, onset, seconds)


def measure(samples):
    """Integrated loudness, true peak, start (s), onset (s) and length (s) of
    mono samples."""
    seconds = len(samples) / RATE
    # The quiet tail after a sound is not part of it: a repeated short sound
    # would otherwise be measured with gaps.
    measured = array.array("f", samples[:end_of(samples, ONSET_DB)])
    sounding = len(measured) / RATE
    if 0 < sounding < REPEAT_UNDER:
        measured = measured * math.ceil(REPEAT_TO / sounding)
    _, log = _ffmpeg_filter(measured, "ebur128=peak=true", output=False)
    summary = log[log.rfind("Summary:"):]
    loudness = float(re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary).group(1))
    peak_text = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1)
    true_peak = -math.inf if peak_text == "-inf" else float(peak_text)
    return Levels(loudness, true_peak, start_of(samples, ONSET_DB), onset_of(samples), seconds)


def start_of(samples, below_peak_db):
    """Seconds before the sound first comes within below_peak_db of its peak."""
    peak = max((abs(v) for v in samples), default=0.0)
    if peak == 0:
        return len(samples) / RATE
    threshold = peak * 10 ** (below_peak_db / 20)
    for i, v in enumerate(samples):
        if abs(v) >= threshold:
            return i / RATE
    return len(samples) / RATE


def block_powers(samples):
    """The mean square of each whole 10 ms block."""
    powers = []
    for first in range(0, len(samples) - BLOCK + 1, BLOCK):
        block = samples[first:first + BLOCK]
        powers.append(sum(v * v for v in block) / BLOCK)
    return powers


def quiet_blocks(samples, below_loudest_db):
    """For each whole 10 ms block: whether it lies more than below_loudest_db
    under the loudest block."""
    powers = block_powers(samples)
    threshold = max(powers, default=0.0) * 10 ** (below_loudest_db / 10)
    return [p < threshold or p == 0 for p in powers]


def onset_of(samples):
    """Seconds before the first 10 ms block within ONSET_BLOCK_DB of the loudest."""
    quiet = quiet_blocks(samples, ONSET_BLOCK_DB)
    first = next((i for i, q in enumerate(quiet) if not q), len(quiet))
    return first * BLOCK / RATE


def end_of(samples, below_peak_db):
    """The index after the last sample within below_peak_db of the peak."""
    peak = max((abs(v) for v in samples), default=0.0)
    threshold = peak * 10 ** (below_peak_db / 20)
    for i in range(len(samples) - 1, -1, -1):
        if abs(samples[i]) >= threshold and peak > 0:
            return i + 1
    return len(samples)


def trim_start(samples):
    """Cuts the silence and any quiet lead-in before a sound, keeping 2 ms faded
    in so the cut is soft."""
    keep = int(0.002 * RATE)
    first = int(max(start_of(samples, TRIM_DB), onset_of(samples) - ONSET_LEAD) * RATE)
    cut = max(0, first - keep)
    out = array.array("f", samples[cut:])
    for i in range(min(keep, len(out))):
        out[i] *= i / keep
    return out


def level(samples, kind):
    """The samples brought to their kind's loudness with true peaks under
    BUILD_PEAK: a gain, then a limiter on any peaks the gain pushed too high.
    Limiting lowers the loudness a little, so gain and limit are repeated."""
    target = TARGETS[kind]
    for _ in range(6):
        levels = measure(samples)
        gain = target - levels.loudness
        peak_after = levels.true_peak + gain
        if abs(gain) < 0.2 and peak_after <= BUILD_PEAK:
            return samples
        filters = f"volume={gain:.3f}dB"
        if peak_after > BUILD_PEAK:
            # The limiter works on samples, not true peaks: aim half a dB lower.
            ceiling = 10 ** ((BUILD_PEAK - 0.5) / 20)
            filters += (f",alimiter=limit={ceiling:.4f}:attack=1:release=40:level=false"
                        ":latency=true")
        samples, _ = _ffmpeg_filter(samples, filters)
    levels = measure(samples)
    if levels.true_peak > BUILD_PEAK:
        scale = 10 ** ((BUILD_PEAK - levels.true_peak) / 20)
        samples = array.array("f", (v * scale for v in samples))
    return samples
