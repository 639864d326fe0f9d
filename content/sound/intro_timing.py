# SPDX-License-Identifier: GPL-2.0-or-later
"""How long a scene's intro voice may speak.

The voice starts VOICE_DELAY_MS into the intro and shares its channel with the
tray's opening sound, which would cut it off. The tray opens the scene's
message time after the later lines (LATER_LINES_MS), plus the reveal
(REVEAL_MS), on the frame after that, whether the scene was chosen in the
carousel or opened straight at start-up. These are the times of
src/play/play_scene.cpp.
"""

VOICE_DELAY_MS = 200
LATER_LINES_MS = 1300
REVEAL_MS = 700

# The voice ends this far inside its window: frames fall where they fall, and
# decoders differ by a few milliseconds about where an MP3 ends.
SPARE_MS = 100


def voice_window_seconds(message_time_ms):
    """The longest an intro voice, tail and all, may last."""
    return (LATER_LINES_MS + message_time_ms + REVEAL_MS - VOICE_DELAY_MS - SPARE_MS) / 1000


def intro_windows(scenes):
    """Intro voice file name -> its window, for the scene catalogue's records."""
    windows = {}
    for scene in scenes:
        name = f"intro{scene['intro']}.mp3"
        window = voice_window_seconds(scene["messageTime"])
        windows[name] = min(window, windows.get(name, window))
    return windows
