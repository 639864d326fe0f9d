# SPDX-License-Identifier: GPL-2.0-or-later
"""Fitting a spoken line into the time it has: its quiet end cut and its long
pauses shortened, then, if it is still too long, spoken a little faster (sox's
tempo keeps the pitch)."""

import array
import subprocess

from sound import levels

RATE = levels.RATE
BLOCK = levels.BLOCK

# A pause between sentences keeps this much: enough to hear where one ends.
LONGEST_PAUSE = 0.2
# Quieter than this below the line's loudest block is a pause.
PAUSE_DB = -40.0
# What a line keeps of its fall into silence at the end.
END_KEEP = 0.03
# Faster than this a small child no longer follows the words; a line that
# needs more is too long for its window (the pack check says so).
FASTEST = 1.25


def shorten_pauses(samples, longest=LONGEST_PAUSE):
    """Cuts the middle out of every pause longer than `longest` seconds."""
    quiet = levels.quiet_blocks(samples, PAUSE_DB)
    keep = int(longest * RATE)
    out = array.array("f")
    i = 0
    while i < len(quiet):
        j = i
        while j < len(quiet) and quiet[j]:
            j += 1
        if j == i:
            out.extend(samples[i * BLOCK:(i + 1) * BLOCK])
            i += 1
            continue
        run = samples[i * BLOCK:j * BLOCK]
        if len(run) > keep and 0 < i and j < len(quiet):
            run = run[:keep // 2] + run[len(run) - keep // 2:]
        out.extend(run)
        i = j
    out.extend(samples[len(quiet) * BLOCK:])
    return out


def without_quiet_end(samples):
    """The line up to its last block above PAUSE_DB, and END_KEEP seconds of
    its fall after that."""
    quiet = levels.quiet_blocks(samples, PAUSE_DB)
    last = max((i for i, q in enumerate(quiet) if not q), default=len(quiet) - 1)
    return samples[:(last + 1) * BLOCK + int(END_KEEP * RATE)]


def faster(samples, factor):
    """The samples spoken `factor` times as fast, at the same pitch."""
    result = subprocess.run(["sox", "-R", "-t", "f32", "-r", str(RATE), "-c", "1", "-",
                             "-t", "f32", "-", "tempo", "-s", f"{factor:.4f}"],
                            input=levels.samples_to_bytes(samples), capture_output=True, check=True)
    out = array.array("f")
    out.frombytes(result.stdout[:len(result.stdout) // 4 * 4])
    return out


def fit(samples, seconds):
    """A line lasting at most `seconds` (or as near as FASTEST allows)."""
    samples = shorten_pauses(without_quiet_end(samples))
    length = len(samples) / RATE
    if length <= seconds:
        return samples
    return faster(samples, min(FASTEST, length / seconds))
