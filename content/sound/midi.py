# SPDX-License-Identifier: GPL-2.0-or-later
"""A small Standard MIDI File writer for the scores in music.py.

A score is {"tempo": bpm, "tracks": [{"program": GM program, "channel": n,
"volume": 0-127, "notes": [[start beat, length in beats, note, velocity], ...]}]}.
"""

import struct

TICKS = 480


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def write(score, path):
    events = [(0, bytes([0xFF, 0x51, 0x03]) + struct.pack(">I", int(60e6 / score["tempo"]))[1:])]
    for track in score["tracks"]:
        ch = track["channel"]
        events.append((0, bytes([0xC0 | ch, track["program"]])))
        events.append((0, bytes([0xB0 | ch, 7, track.get("volume", 100)])))
        for start, length, note, velocity in track["notes"]:
            on, off = int(start * TICKS), int((start + length) * TICKS)
            events.append((on, bytes([0x90 | ch, note, velocity])))
            events.append((off - 1, bytes([0x80 | ch, note, 0])))
    events.sort(key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))
    data, now = b"", 0
    for tick, message in events:
        data += var_len(tick - now) + message
        now = tick
    data += var_len(0) + bytes([0xFF, 0x2F, 0x00])
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        f.write(b"MTrk" + struct.pack(">I", len(data)) + data)
