# SPDX-License-Identifier: GPL-2.0-or-later
"""Laughs, a kiss and munching, made with sox rather than read out by the speech
voice, which would say "hee hee hee" as words.

A syllable is a breath of "h" followed by a buzzing voice (a sawtooth sliding
down in pitch, as a laugh's syllables do) shaped into a vowel by boosting its
formants, with a little breath noise under it. A laugh is a run of such
syllables, each a little lower and softer than the one before.
"""

from sound.plans import Sequence, Synth

# Formants (Hz) of a child's vowels: a child's are higher than a grown-up's.
VOWELS = {
    "ee": (400, 2900, 3700),
    "ah": (1000, 1600, 3200),
    "oh": (600, 950, 3000),
}


def syllable(vowel, pitch, length, breath=0.04, volume=1.0):
    """One "ha": pitch is (start Hz, end Hz)."""
    f1, f2, f3 = VOWELS[vowel]
    body = length - breath
    envelope = ["fade", "q", 0.02, body, body * 0.6]
    voiced = ["synth", body, "sawtooth", f"{pitch[0]}-{pitch[1]}", "gain", -14,
              "lowpass", 4500, "equalizer", f1, "1.5q", 14, "equalizer", f2, "3q", 12,
              "equalizer", f3, "4q", 8, "vol", volume, *envelope, "pad", breath, 0]
    # The breath of the "h", and a little of it under the vowel.
    aspiration = ["synth", breath + 0.02, "pinknoise", "bandpass", f2, "1q", "gain", -20,
                  "vol", volume * 0.8, "fade", "q", breath * 0.7, breath + 0.02, 0.03]
    breathy = ["synth", body, "pinknoise", "bandpass", f2, "2q", "gain", -32, "vol", volume,
               *envelope, "pad", breath, 0]
    return Synth(voiced, aspiration, breathy)


def laugh(vowels, start_hz, step=0.9, spacing=0.19, length=0.15, fall=0.85):
    """Syllables `spacing` apart, each starting at `step` of the one before's pitch
    and falling to `fall` of its own start; the last is held longer."""
    parts, hz = [], start_hz
    for i, vowel in enumerate(vowels):
        last = i == len(vowels) - 1
        held = length * (1.8 if last else 1.0)
        parts.append((i * spacing, syllable(vowel, (round(hz), round(hz * (fall - (0.1 if last else 0)))),
                                            held, volume=1.0 - 0.12 * i)))
        hz *= step
    return Sequence(*parts, kind="voice")


def kiss():
    """"Mwah": a hum opening into "ah", with the lips' smack where they part."""
    hum = ["synth", 0.09, "sawtooth", "330-320", "gain", -14, "lowpass", 450, "vol", 0.6,
           "fade", "q", 0.02, 0.09, 0.03]
    smack = ["synth", 0.012, "whitenoise", "bandpass", 2500, "1q", "gain", -6,
             "fade", "q", 0.001, 0.012, 0.01, "pad", 0.07, 0]
    return Sequence((0, Synth(hum, smack)),
                    (0.075, syllable("ah", (340, 260), 0.3, breath=0.01)), kind="voice")


def munching(chews=3):
    """"Nom nom nom": closed-mouth hums, one a chew, with a wet crunch on each."""
    parts = []
    for i in range(chews):
        t = i * 0.26
        hum = ["synth", 0.2, "sawtooth", f"{300 - 15 * i}-{260 - 15 * i}", "gain", -14,
               "lowpass", 900, "equalizer", 550, "1.5q", 10, "fade", "q", 0.03, 0.2, 0.1]
        crunch = ["synth", 0.12, "whitenoise", "highpass", 1200, "tremolo", 40, 100,
                  "gain", -18, "fade", "q", 0.005, 0.12, 0.09, "pad", 0.05, 0]
        parts.append((t, Synth(hum, crunch)))
    return Sequence(*parts, kind="effect")
