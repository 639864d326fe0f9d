# SPDX-License-Identifier: GPL-2.0-or-later
"""Which recipe makes each sound, and how a recipe becomes an MP3.

Animals are real recordings from Tux Paint's stamps (the cat, which they lack as
a friendly house cat, is made with sox); voices are the packaged Festival
voices, laughs and the like are made with sox (sound/voiced.py); effects are
made with sox; music is played from notes.
"""

import hashlib
import json
import os

from sound import intro_timing, music, voiced
from sound.plans import MALE_VOICE, Ambience, Music, Recording, Sequence, Speech, Synth

CONTENT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _code_version():
    """A change to how plans are made remakes every sound."""
    h = hashlib.sha1()
    for name in ("plans.py", "midi.py", "levels.py", "retime.py", "voiced.py"):
        with open(os.path.join(CONTENT_DIR, "sound", name), "rb") as f:
            h.update(f.read())
    return h.hexdigest()


VERSION = _code_version()

A = "animals/"


def fade(length, out=0.05):
    return ["fade", "q", 0.005, length, out]


def tock(freq=700, length=0.06):
    """A short wooden knock."""
    return ["synth", length, "pluck", freq, "fade", "q", 0, length, length * 0.9]


def repeated(voice, gap, times):
    return voice + ["pad", 0, gap, "repeat", times - 1]


# The kitten's voice: up 450 cents, then down 850, over 0.8 s.
# (bend answers 40 ms late, so the synth runs 40 ms longer and that start is cut.)
MEOW = ["synth", 0.84, "sawtooth", 560, "gain", -8, "bend", "0.06,450,0.18", "0.06,-850,0.42",
        "trim", 0.04]
TRACTOR_FADE = ["fade", "q", 0.08, 1.8, 0.5]
HELI_FADE = ["fade", "q", 0.3, 2.0, 0.6]

SOUNDS = {
    # Controls
    "click.mp3": Synth(tock(1400, 0.05)),
    "open.mp3": Synth(["synth", 0.22, "sine", "500-1100", *fade(0.22, 0.1)]),
    "close.mp3": Synth(["synth", 0.22, "sine", "1100-500", *fade(0.22, 0.1)]),
    "delete.mp3": Synth(["synth", 0.25, "sine", "800-180", *fade(0.25, 0.12)]),
    "deleteAll.mp3": Synth(["synth", 0.7, "pinknoise", "sinc", "300-3000", *fade(0.7, 0.4)],
                           ["synth", 0.7, "sine", "900-150", "vol", 0.5, *fade(0.7, 0.3)]),
    "shake.mp3": Synth(["synth", 0.3, "pinknoise", "highpass", 2500, "tremolo", 28, 90,
                        *fade(0.3, 0.1)]),
    "pop.mp3": Synth(["synth", 0.09, "sine", "350-1100", *fade(0.09, 0.04)]),
    "lock.mp3": Synth(repeated(tock(1800, 0.04), 0.06, 2)),
    "unlock.mp3": Synth(repeated(tock(1300, 0.04), 0.09, 2)),
    "gateCorrect.mp3": Music(music.CORRECT),
    "gateWrong.mp3": Music(music.WRONG),

    # Animals
    "cow1.mp3": Recording(A + "mammals/bovines/cow.ogg"),
    "pigNote2.mp3": Recording(A + "mammals/pig.ogg"),
    "chicken1.mp3": Recording(A + "birds/hen.ogg"),
    "sheep1.mp3": Recording(A + "mammals/bovines/sheep.ogg"),
    "sheep2.mp3": Recording(A + "mammals/bovines/sheep_lamb.ogg"),
    "goat.mp3": Recording(A + "mammals/bovines/goat.ogg"),
    "horse.mp3": Recording(A + "mammals/equines/horse.ogg"),
    "bark.mp3": Recording(A + "mammals/dogs/dog.ogg"),
    # No packaged recording of a friendly house cat, so a kitten's "mee-ow": one
    # rising then falling voice, bright ("mee") fading into dark ("ow").
    "cat.mp3": Synth(MEOW + ["highpass", 350, "equalizer", 2700, "1.2q", 12, "lowpass", 4200,
                             "fade", "q", 0.04, 0.8, 0.6],
                     MEOW + ["highpass", 300, "equalizer", 950, "1q", 12, "lowpass", 1900,
                             "fade", "h", 0.3, 0.8, 0.3], kind="animal"),
    "mouse.mp3": Recording(A + "mammals/rodents/mouse.ogg"),
    "duck1.mp3": Recording(A + "birds/drake.ogg"),
    "duck2.mp3": Recording(A + "birds/duck.ogg", ["trim", 0, 1.2, "pitch", 500, *fade(1.2)]),
    "owl.mp3": Recording(A + "birds/owl.ogg"),
    "honk.mp3": Recording(A + "birds/gander.ogg"),
    "birdTune.mp3": Recording(A + "birds/lark.ogg"),
    "tweeting.mp3": Recording(A + "birds/blackbird.ogg", ["trim", 0, 2.2, *fade(2.2, 0.4)]),
    # The bee flies in over its first half second: the buzz starts once it is near.
    "fly.mp3": Recording(A + "insects/bee.ogg", ["trim", 0.5, 1.6, *fade(1.6, 0.4)]),
    "bugChatter.mp3": Recording(A + "insects/grasshopper.ogg", ["trim", 0, 1.5, *fade(1.5, 0.4)]),
    # A purr: a low 26 Hz rattle that swells and eases with the breath.
    "catPurr.mp3": Synth(["synth", 2.0, "sawtooth", 26, "gain", -6, "lowpass", 260,
                          "tremolo", 0.7, 45, "fade", "q", 0.3, 2.0, 0.5],
                         ["synth", 2.0, "brownnoise", "gain", -6, "lowpass", 450, "tremolo", 26, 100,
                          "tremolo", 0.7, 45, "vol", 0.7, "fade", "q", 0.3, 2.0, 0.5],
                         kind="animal"),

    # Cartoon effects
    "boingLong.mp3": Synth(["synth", 0.9, "sine", "180-90", "tremolo", 14, 70, *fade(0.9, 0.5)]),
    "boingShort.mp3": Synth(["synth", 0.3, "sine", "200-450", "tremolo", 24, 60, *fade(0.3, 0.15)]),
    "cartoonBoing2.mp3": Synth(["synth", 0.55, "sine", "520-160", "tremolo", 18, 70,
                                *fade(0.55, 0.3)]),
    "boing.mp3": Synth(["synth", 0.45, "triangle", "220-520", "tremolo", 20, 60, "lowpass", 1800,
                        *fade(0.45, 0.2)]),
    "cartoon5.mp3": Synth(["synth", 0.3, "sine", "300-1300", *fade(0.3, 0.1)]),
    "birdTune2.mp3": Synth(["synth", 0.7, "sine", "700-1900", "tremolo", 6, 20, *fade(0.7, 0.15)]),
    "wiggle.mp3": Synth(["synth", 0.7, "sine", "350-700", "tremolo", 12, 80, *fade(0.7, 0.2)]),
    "spin.mp3": Synth(["synth", 0.5, "pinknoise", "sinc", "1500-4000", "tremolo", 8, 80,
                       *fade(0.5, 0.25)]),
    "raspberry.mp3": Synth(["synth", 0.6, "sawtooth", 95, "tremolo", 35, 90, "lowpass", 1200,
                            *fade(0.6, 0.2)]),
    "splash.mp3": Synth(["synth", 0.7, "brownnoise", "highpass", 300, *fade(0.7, 0.55)],
                        ["synth", 0.2, "sine", "900-300", "vol", 0.4, *fade(0.2, 0.1)]),
    "coin.mp3": Sequence((0, Synth(["synth", 0.1, "square", 988, "lowpass", 3000,
                                    *fade(0.1, 0.02)])),
                         (0.09, Synth(["synth", 0.45, "square", 1319, "lowpass", 3000,
                                       *fade(0.45, 0.35)]))),
    "kiss.mp3": voiced.kiss(),
    "gate.mp3": Synth(["synth", 1.0, "sawtooth", "120-160", "tremolo", 26, 80, "lowpass", 900,
                       *fade(1.0, 0.3)]),
    "hinge.mp3": Synth(["synth", 0.7, "sawtooth", "320-260", "tremolo", 38, 85, "lowpass", 1500,
                        *fade(0.7, 0.2)]),
    "basketball.mp3": Sequence(*[(t, Synth(["synth", 0.12, "sine", "140-70",
                                            "vol", v, *fade(0.12, 0.08)]))
                                 for t, v in [(0, 1), (0.35, 0.7), (0.6, 0.5), (0.78, 0.3)]]),
    # Hooves: three quick knocks a stride, four strides.
    "gallop.mp3": Sequence(*[(stride * 0.36 + hit, Synth(tock(freq, 0.07)))
                             for stride in range(4)
                             for hit, freq in [(0, 520), (0.09, 640), (0.17, 580)]]),
    "wood.mp3": Synth(repeated(tock(420, 0.08), 0.14, 2)),
    "saw.mp3": Recording("household/tools/saw.ogg", kind="effect"),
    # A reel's ratchet: 28 clicks a second, each ringing a little so it sounds
    # more than a bare tick.
    "reel.mp3": Synth(["synth", 1.0, "square", 28, "gain", -6, "highpass", 2500, "bandpass", 3000,
                       "8q", *fade(1.0, 0.2)]),
    "tent.mp3": Synth(["synth", 0.5, "pinknoise", "sinc", "2000-6000", "tremolo", 60, 90,
                       *fade(0.5, 0.1)]),
    "slurp.mp3": Synth(["synth", 0.6, "pinknoise", "sinc", "300-900", "tremolo", 18, 60,
                        *fade(0.6, 0.2)]),
    "leaves.mp3": Synth(["synth", 0.9, "pinknoise", "highpass", 1500, "tremolo", 7, 80,
                         *fade(0.9, 0.4)]),
    "foodCrunch.mp3": Synth(["synth", 0.45, "whitenoise", "highpass", 900, "tremolo", 22, 100,
                             *fade(0.45, 0.2)]),
    "chomp.mp3": voiced.munching(),
    "hum.mp3": Synth(["synth", 1.2, "sine", 220, "sine", 330, "tremolo", 5, 40,
                      *fade(1.2, 0.4)]),

    # Vehicles and fire
    # A diesel's putt-putt: engine, rumble and exhaust all beating at 11 Hz
    # (two tremolos sharpen the beats), the engine picking up a little.
    "tractor.mp3": Synth(["synth", 1.8, "square", "34-40", "gain", -6, "lowpass", 300,
                          "tremolo", 11, 95, *TRACTOR_FADE],
                         ["synth", 1.8, "brownnoise", "gain", -6, "lowpass", 700, "tremolo", 11, 100,
                          "tremolo", 11, 100, "vol", 0.8, *TRACTOR_FADE],
                         ["synth", 1.8, "pinknoise", "gain", -6, "bandpass", 1400, "2q",
                          "tremolo", 11, 100, "tremolo", 11, 100, "vol", 0.12, *TRACTOR_FADE]),
    "wagon.mp3": Synth(["synth", 1.4, "brownnoise", "lowpass", 350, "tremolo", 7, 70,
                        *fade(1.4, 0.5)],
                       repeated(tock(300, 0.06), 0.3, 3)),
    "vehicleBoat.mp3": Synth(["synth", 1.5, "sawtooth", "70-95", "tremolo", 20, 60,
                              "lowpass", 800, *fade(1.5, 0.5)]),
    "jet.mp3": Synth(["synth", 1.2, "pinknoise", "lowpass", 2500, "fade", "q", 0.4, 1.2, 0.6]),
    # A propeller plane flying by: its buzz rises as it comes and falls as it goes.
    "plane.mp3": Synth(["synth", 2.4, "sawtooth", 118, "gain", -8, "bend", "0,150,1.1", "0,-400,1.2",
                        "lowpass", 1300, "tremolo", 32, 45, "fade", "q", 0.8, 2.4, 1.0],
                       ["synth", 2.4, "brownnoise", "gain", -6, "lowpass", 1100, "vol", 0.5,
                        "fade", "q", 0.8, 2.4, 1.0]),
    # Blades chopping at 13 Hz (three tremolos make each chop short), their low
    # thump, and a faint turbine whine.
    "helicopter.mp3": Synth(["synth", 2.0, "brownnoise", "gain", -6, "lowpass", 900,
                             "tremolo", 13, 100, "tremolo", 13, 100, "tremolo", 13, 100, *HELI_FADE],
                            ["synth", 2.0, "sine", 55, "gain", -6, "tremolo", 13, 100,
                             "tremolo", 13, 100, "vol", 0.8, *HELI_FADE],
                            ["synth", 2.0, "sine", 1900, "vol", 0.03, *HELI_FADE]),
    "fire.mp3": Synth(["synth", 1.6, "brownnoise", "lowpass", 800, *fade(1.6, 0.5)],
                      ["synth", 1.6, "whitenoise", "highpass", 3000, "tremolo", 13, 100,
                       "vol", 0.3, *fade(1.6, 0.5)]),

    # Music
    "harpTransition.mp3": Music(music.HARP),
    "magic2.mp3": Music(music.MAGIC),
    "oxAndMouseMelody.mp3": Music(music.TITLE, loop_seconds=music.TITLE_SECONDS, gain=-2),
    # The scene bed: a babbling stream, with birds singing now and then.
    "birdsAndWater.mp3": Ambience(
        24,
        ["synth", 26, "brownnoise", "lowpass", 1400, "highpass", 120, "tremolo", 0.3, 30,
         "vol", 0.35],
        ["synth", 26, "pinknoise", "sinc", "1800-5000", "tremolo", 3, 70, "vol", 0.07],
        ["file", A + "birds/lark.ogg", "vol", 0.45, "pad", 2, 0],
        ["file", A + "birds/blackbird.ogg", "vol", 0.35, "pad", 9, 0],
        ["file", A + "birds/lark.ogg", "vol", 0.35, "pitch", 200, "pad", 16, 0],
        ["file", A + "birds/cuckoo.ogg", "vol", 0.25, "pad", 20, 0]),

    # Voices
    "title1.mp3": Speech("Hi! Welcome to Tillowby! Let's play on the farm!"),
    "title2.mp3": Speech("Hello again, friend! Let's play!"),
    "letsDoIt.mp3": Speech("Let's do it!"),
    "readyForANewChallenge.mp3": Speech("Ready for a new challenge?"),
    "mmmm.mp3": Speech("Mmmmm! Yummy!"),
    "hey.mp3": Speech("Hey!", pitch=350),
    "yehaw.mp3": Speech("Yee haw!", pitch=0, voice=MALE_VOICE),
    # Laughs are laughed, not read out: "hee hee hee", "ha ha ha".
    "girlLaugh.mp3": voiced.laugh(["ee"] * 4, 440),
    "boyLaugh.mp3": voiced.laugh(["ah"] * 3, 290),
    "maleHi.mp3": Speech("Hi!", pitch=0, voice=MALE_VOICE),
    "maleHiThere.mp3": Speech("Hi there!", pitch=0, voice=MALE_VOICE),
    "bugTalk.mp3": Speech("Hi! Hi!", pitch=900, tempo=1.3),
    "huhSilly.mp3": Speech("Huh?", pitch=350),
    "laughSilly.mp3": voiced.laugh(["ee", "ee", "oh", "oh"], 470, step=0.92),
    "gatorWow.mp3": Speech("Wow!", pitch=-100, voice=MALE_VOICE),
    "ahh.mp3": Speech("Awww!", pitch=250),
}


def scene_voices():
    """Each scene's name clip says its title; its intro says its bubble lines,
    fitted into the time before the tray opens."""
    with open(os.path.join(CONTENT_DIR, "data", "menuDetails.json")) as f:
        scenes = json.load(f)
    from manifest import SCENE_NAME_CLIPS
    windows = intro_timing.intro_windows(scenes)
    voices = {}
    for scene in scenes:
        voices[SCENE_NAME_CLIPS[scene["sound"] - 1]] = Speech(scene["text1"] + "!")
        lines = [scene[k].replace("\n", " ") for k in ("line1", "line2", "line3") if scene[k]]
        name = f"intro{scene['intro']}.mp3"
        voices[name] = Speech(" ".join(lines), fit=windows[name])
    return voices


def plan_for(path, loops, context):
    """The plan of a sound, or None for silence."""
    name = os.path.basename(path)
    if name in SOUNDS:
        return SOUNDS[name]
    from manifest import sticker_name_clips
    words = sticker_name_clips().get(name)
    if words:
        return Speech(words + "!")
    return scene_voices().get(name)


def render(plan, target):
    plan.render(target)
