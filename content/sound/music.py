# SPDX-License-Identifier: GPL-2.0-or-later
"""Notes of the title music and the short musical effects.

Notes are MIDI numbers (60 is middle C); times are in beats.
"""

C4, D4, E4, F4, G4, A4, B4 = 60, 62, 64, 65, 67, 69, 71
C5, D5, E5, F5, G5, A5 = 72, 74, 76, 77, 79, 81


def melody(notes, velocity=96):
    """(note or None for a rest, beats) pairs laid end to end."""
    out, t = [], 0.0
    for note, beats in notes:
        if note is not None:
            out.append([t, beats * 0.9, note, velocity])
        t += beats
    return out


# The title tune: eight bars in C major, a skipping marimba melody over a
# plucked bass and soft guitar chords. Eight bars at 116 beats a minute.
TITLE_TEMPO = 116
TITLE_BARS = 8
_tune = [
    (E5, 0.5), (G5, 0.5), (A5, 0.5), (G5, 0.5), (E5, 1), (C5, 1),
    (D5, 0.5), (E5, 0.5), (F5, 0.5), (E5, 0.5), (D5, 1), (G4, 1),
    (C5, 0.5), (E5, 0.5), (G5, 0.5), (E5, 0.5), (F5, 1), (D5, 1),
    (E5, 0.5), (D5, 0.5), (C5, 0.5), (D5, 0.5), (E5, 2),
    (E5, 0.5), (G5, 0.5), (A5, 0.5), (G5, 0.5), (E5, 1), (C5, 1),
    (F5, 0.5), (E5, 0.5), (D5, 0.5), (C5, 0.5), (D5, 1), (B4, 1),
    (C5, 0.5), (D5, 0.5), (E5, 0.5), (G5, 0.5), (A5, 1), (G5, 1),
    (E5, 1), (D5, 1), (C5, 2),
]
_chords = [(C4, E4, G4), (G4 - 12, B4 - 12, D4), (F4 - 12, A4 - 12, C4), (C4, E4, G4),
           (C4, E4, G4), (F4 - 12, A4 - 12, C4), (F4 - 12, A4 - 12, C4), (C4, E4, G4)]
_bass = [C4 - 24, G4 - 36, F4 - 36, C4 - 24, C4 - 24, F4 - 36, F4 - 36, C4 - 24]


def _accompaniment():
    chords, bass = [], []
    for bar, (chord, root) in enumerate(zip(_chords, _bass)):
        t = bar * 4
        for beat in (1, 3):
            for note in chord:
                chords.append([t + beat, 0.8, note, 60])
        bass += [[t, 0.9, root, 90], [t + 2, 0.9, root + 7, 80]]
    return chords, bass


_chord_notes, _bass_notes = _accompaniment()

TITLE = {"tempo": TITLE_TEMPO, "tracks": [
    {"program": 12, "channel": 0, "volume": 110, "notes": melody(_tune)},
    {"program": 24, "channel": 1, "volume": 70, "notes": _chord_notes},
    {"program": 45, "channel": 2, "volume": 95, "notes": _bass_notes},
]}
TITLE_SECONDS = TITLE_BARS * 4 * 60 / TITLE_TEMPO

# A harp sweep up a C major scale.
HARP = {"tempo": 120, "tracks": [{"program": 46, "channel": 0, "volume": 110, "notes": [
    [i * 0.12, 1.5, n, 90] for i, n in enumerate([C4, E4, G4, C5, E5, G5, C5 + 12])]}]}

# A sparkle of glockenspiel notes.
MAGIC = {"tempo": 120, "tracks": [{"program": 9, "channel": 0, "volume": 110, "notes": [
    [i * 0.18, 1.2, n, 100] for i, n in enumerate([G5, C5 + 12, E5 + 12, G5 + 12])]}]}

# The gate's answers: a rising chime, and a soft low "uh-uh".
CORRECT = {"tempo": 120, "tracks": [{"program": 10, "channel": 0, "volume": 110, "notes": [
    [0, 0.8, C5, 100], [0.25, 0.8, E5, 100], [0.5, 1.2, G5, 100]]}]}
WRONG = {"tempo": 120, "tracks": [{"program": 32, "channel": 0, "volume": 110, "notes": [
    [0, 0.35, E4 - 12, 100], [0.5, 0.6, C4 - 12, 100]]}]}
