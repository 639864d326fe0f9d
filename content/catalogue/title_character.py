# SPDX-License-Identifier: GPL-2.0-or-later
"""The title figures: the girl's body parts and the five title animals.

Positions of the girl's parts are relative to her legs (or her head); the
animals' rest positions are relative to the centre of the screen.
"""

DATA = {
    "girl": {
        "legsPosition": [0, 526.08],
        "parts": [
            {"part": "legs", "image": "Images/UI/bramsyLegs.png", "w": 194, "h": 348,
             "relativeTo": "figure", "offset": [0, 526.08]},
            {"part": "leftArm", "image": "Images/UI/bramsyLeftArm.png", "w": 76, "h": 175,
             "relativeTo": "legs", "offset": [-54, -105]},
            {"part": "rightArm1", "image": "Images/UI/bramsyRightArm.png", "w": 181, "h": 175,
             "relativeTo": "legs", "offset": [39.5, -160], "anchor": [0.35, 0.9]},
            {"part": "rightArm2", "image": "Images/UI/bramsyLeftArm.png", "w": 76, "h": 175,
             "relativeTo": "legs", "offset": [45, -107], "mirrored": True},
            {"part": "torso", "image": "Images/UI/bramsyTorso.png", "w": 116, "h": 135,
             "relativeTo": "legs", "offset": [-4, -144]},
            {"part": "head", "image": "Images/UI/bramsyHead.png", "w": 212, "h": 217,
             "relativeTo": "legs", "offset": [-4, -274], "rotation": 4},
            {"part": "hair", "image": "Images/UI/bramsyHair.png", "w": 220, "h": 105,
             "relativeTo": "head", "offset": [0, 67]},
            {"part": "eyelids", "image": "Images/UI/bramsyEyelids.png", "w": 156, "h": 49,
             "relativeTo": "head", "offset": [0, 20], "rotation": 4},
        ],
        "stacking": ["hair", "leftArm", "rightArm1", "rightArm2", "torso", "legs",
                     "head", "eyelids"],
    },
    "animals": [
        {"name": "titleChicken", "image": "Images/sticker3.png", "w": 132, "h": 120,
         "scale": [-0.44, 0.44], "position": [200, 70], "minX": 100, "maxX": 20,
         "eyelids": "Images/UI/eyelids24.png", "eyelidsW": 56, "eyelidsH": 13,
         "eyelidsScale": [-0.24, 0.24], "eyelidsOffset": [-20, -7]},
        {"name": "titleCow", "image": "Images/sticker4.png", "w": 188, "h": 144,
         "scale": [-0.73, 0.73], "position": [-140, 80], "minX": 180, "maxX": 300,
         "eyelids": "Images/UI/eyelids23.png", "eyelidsW": 68, "eyelidsH": 13,
         "eyelidsScale": [-0.5, 0.5], "eyelidsOffset": [-28, -34]},
        {"name": "titleGoat", "image": "Images/sticker14.png", "w": 128, "h": 136,
         "scale": [-0.8, 0.8], "position": [130, 90], "minX": 300, "maxX": 180,
         "eyelids": "Images/UI/eyelids44.png", "eyelidsW": 50, "eyelidsH": 19,
         "eyelidsScale": [-0.45, 0.45], "eyelidsOffset": [-24.5, -14.6]},
        {"name": "titlePig", "image": "Images/sticker6.png", "w": 152, "h": 112,
         "scale": [-1, 1], "position": [-176, 160], "minX": 30, "maxX": 130,
         "eyelids": "Images/UI/eyelids1.png", "eyelidsW": 120, "eyelidsH": 24,
         "eyelidsScale": [-0.54, 0.54], "eyelidsOffset": [-34.3, -31]},
        {"name": "titleSheep", "image": "Images/sticker13.png", "w": 144, "h": 120,
         "scale": [-1, 1], "position": [190, 160], "minX": 140, "maxX": 20,
         "eyelids": "Images/UI/eyelids43.png", "eyelidsW": 51, "eyelidsH": 20,
         "eyelidsScale": [-0.6, 0.6], "eyelidsOffset": [-37, -25]},
    ],
}
