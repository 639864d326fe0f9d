# SPDX-License-Identifier: GPL-2.0-or-later
"""Every picture and sound of the pack, with its content size or loop flag.

Paths are relative to the pack's root folder "tillowby". Each picture is built at
1, 2 and 4 pixels per content unit ("name.png", "name@2x.png", "name@4x.png").
The sticker pictures and the tab icons follow from the sticker catalogue.
"""

from catalogue import stickers as catalogue

SCALES = {"": 1, "@2x": 2, "@4x": 4}

# Pictures whose names the program chooses; "assetNames.json" maps a role to each.
NAMED_ROLES = {
    "blocker": "Images/UI/fullScreenBlocker.png",
    "roundedButton": "Images/UI/roundedButton.png",
    "switchLabels": "Images/UI/parentsSwitchLabels.png",
    "promoButton": "Images/UI/promoPlovette.png",
}

UI_PICTURES = {
    # Start-up, title and backdrop
    "Images/UI/titleBG.png": (900, 384),
    "Images/UI/companyLogo.png": (472, 180),
    "Images/UI/bgSun.png": (115, 115),
    "Images/UI/bgCloud.png": (108, 56),
    "Images/UI/gameLogoTouch.png": (700, 300),
    "Images/UI/settingsButton.png": (145, 76),
    "Images/UI/selectScreenBackButton.png": (52, 52),
    "Images/UI/speechBubble.png": (228, 156),
    # Carousel
    "Images/UI/ribbonFront.png": (328, 75),
    "Images/UI/selectScenePromo1.png": (308, 288),
    # Play screen bar and tray
    "Images/UI/stickerTrayRim.png": (700, 20),
    "Images/UI/stickerTray.png": (936, 80),
    # The window the tray slides through: 141 high, so that centred 70.5 below
    # the top of the screen it covers the whole band the tray occupies.
    "Images/UI/stickerTrayMask.png": (1400, 141),
    "Images/UI/stickerBackButton.png": (48, 12),
    "Images/UI/eraseButton.png": (48, 12),
    "Images/UI/rotationOn.png": (48, 12),
    "Images/UI/rotationOff.png": (48, 12),
    "Images/UI/closeButton.png": (48, 12),
    "Images/UI/lock.png": (48, 12),
    "Images/UI/unlock.png": (48, 12),
    "Images/UI/threeSecondCircleBar.png": (20, 20),
    # A locked sticker's badge, and the first-run hint's hand
    "Images/UI/lockBadge.png": (18, 18),
    "Images/UI/pullHint.png": (40, 52),
    "Images/UI/threeSecondCircleBarMask.png": (20, 20),
    # Clear-all popup, rate prompt, review card
    "Images/UI/confirmationBG.png": (228, 168),
    "Images/UI/upfrontXButtonX.png": (20, 20),
    "Images/UI/inlineBG.png": (252, 232),
    "Images/UI/upfrontBG.png": (228, 208),
    # Options panel
    "Images/UI/stripesWide.png": (900, 136),
    "Images/UI/onButton.png": (77, 27),
    "Images/UI/offButton.png": (77, 27),
    "Images/UI/thankYou.png": (400, 32),
    "Images/UI/privacyPolicy.png": (188, 44),
    "Images/UI/rateButton.png": (108, 60),
    "Images/UI/narrationLabel.png": (90, 32),
    "Images/UI/savePicture.png": (150, 44),
    # Parental gate
    "Images/UI/parentalGateFrame.png": (344, 312),
    "Images/UI/parentalGateBackground.png": (344, 312),
    "Images/UI/parentalGateButton.png": (52, 52),
    "Images/UI/parentalGateTextbox.png": (224, 52),
    "Images/UI/parentalGateTextboxUnderlines.png": (144, 8),
    # The girl, Bramsy
    "Images/UI/bramsyLegs.png": (194, 348),
    "Images/UI/bramsyLeftArm.png": (76, 175),
    "Images/UI/bramsyRightArm.png": (181, 175),
    "Images/UI/bramsyTorso.png": (116, 135),
    "Images/UI/bramsyHead.png": (212, 217),
    "Images/UI/bramsyHair.png": (220, 105),
    "Images/UI/bramsyEyelids.png": (156, 49),
    # Eyelids of the five title animals
    "Images/UI/eyelids24.png": (56, 13),
    "Images/UI/eyelids23.png": (68, 13),
    "Images/UI/eyelids44.png": (50, 19),
    "Images/UI/eyelids1.png": (120, 24),
    "Images/UI/eyelids43.png": (51, 20),
    # Program-named pictures (see NAMED_ROLES)
    NAMED_ROLES["blocker"]: (900, 384),
    NAMED_ROLES["roundedButton"]: (304, 84),
    NAMED_ROLES["switchLabels"]: (199, 119),
    NAMED_ROLES["promoButton"]: (150, 76),
}

# Scene pictures by picture number: play background and carousel thumbnail.
SCENE_PICTURE_IDS = range(1, 10)
for _n in SCENE_PICTURE_IDS:
    UI_PICTURES[f"Images/UI/scene{_n}BG.png"] = (700, 384)
    UI_PICTURES[f"Images/UI/selectScene{_n}.png"] = (363, 273)

# Particle pictures at the largest size an effect draws them.
PARTICLE_PICTURES = {
    "Images/Particles/puff.png": (50, 50),
    "Images/Particles/star.png": (33, 33),
    "Images/Particles/whiteTransparentParticle.png": (40, 40),
    "Images/Particles/egg.png": (22, 30),
    "Images/Particles/acorn.png": (27, 30),
    "Images/Particles/banana.png": (20, 20),
    "Images/Particles/heart.png": (37, 34.5),
    "Images/Particles/bubble.png": (25, 25),
    "Images/Particles/elephantBirdRight.png": (101, 62),
    "Images/Particles/leaf.png": (25, 13),
    "Images/Particles/elephantMonkeyMid.png": (89, 71),
    "Images/Particles/note.png": (35, 35),
}


def sticker_pictures():
    """Placed picture, tray picture and tray plate of every sticker record."""
    pictures = {}
    for records in catalogue.CATEGORIES:
        for r in records:
            n = r["name"]
            pictures[f"Images/sticker{n}.png"] = (r["w"], r["h"])
            pictures[f"Images/traySticker{n}.png"] = (r["trayW"], r["trayH"])
            pictures[f"Images/traySticker{n}BG.png"] = (r["bgW"], r["bgH"])
    return pictures


def tab_icons():
    return {f"Images/UI/{b}Button.png": (48, 12)
            for b in ["all"] + catalogue.CATEGORY_BUTTONS}


def pictures():
    """path -> (width, height) in content units, for every picture of the pack."""
    result = dict(UI_PICTURES)
    result.update(PARTICLE_PICTURES)
    result.update(tab_icons())
    result.update(sticker_pictures())
    return result


def pixel_size(size, factor):
    """Pixel size of a picture at a resolution factor, halves rounded up."""
    return tuple(int(v * factor + 0.5) for v in size)


# Named sounds, scene clips and the sticker sound table's files.
STICKER_SOUND_FILES = {
    **{k: k + ".mp3" for k in [
        "horse", "goat", "cat", "mouse", "sheep1", "sheep2", "boingLong",
        "boingShort", "splash", "bark", "raspberry", "yehaw", "coin", "saw",
        "spin", "wiggle", "mmmm", "hey", "gallop", "pop", "kiss", "owl", "gate",
        "honk", "basketball", "hinge", "girlLaugh", "boyLaugh", "maleHi",
        "maleHiThere", "bugTalk", "hum", "tent", "wagon", "slurp", "reel",
        "tractor", "fire", "chomp", "plane", "wood", "helicopter"]},
    "cow": "cow1.mp3", "duck": "duck1.mp3", "duckling": "duck2.mp3",
    "chicken": "chicken1.mp3", "pig": "pigNote2.mp3", "bushes": "leaves.mp3",
    "bird1": "birdTune.mp3", "bird2": "tweeting.mp3", "whistle": "birdTune2.mp3",
    "buzz": "fly.mp3", "cartoonHop": "cartoon5.mp3", "huh": "huhSilly.mp3",
    "boing": "cartoonBoing2.mp3", "boing2": "boing.mp3", "zoom1": "vehicleBoat.mp3",
    "zoom2": "jet.mp3", "chatter": "bugChatter.mp3", "crunchyBite": "foodCrunch.mp3",
    "harp": "harpTransition.mp3", "sillyLaugh": "laughSilly.mp3",
    "magic": "magic2.mp3", "wow": "gatorWow.mp3", "aw": "ahh.mp3",
    "purr": "catPurr.mp3", "voxie": "title2.mp3", "voxie2": "letsDoIt.mp3",
}

SCENE_NAME_CLIPS = ["theBarnyard.mp3", "goneFishin.mp3", "thePigPen.mp3",
                    "grannysHouse.mp3", "theOldBridge.mp3", "dragonflyPond.mp3",
                    "freshVeggies.mp3", "papasOrchard.mp3", "theBarn.mp3",
                    "readyForANewChallenge.mp3"]

NAMED_SOUNDS = ["birdsAndWater.mp3", "click.mp3", "title1.mp3", "title2.mp3",
                "letsDoIt.mp3", "open.mp3", "close.mp3", "delete.mp3",
                "deleteAll.mp3", "shake.mp3", "pop.mp3", "unlock.mp3", "lock.mp3",
                "oxAndMouseMelody.mp3", "gateCorrect.mp3", "gateWrong.mp3"]

LOOPING_SOUNDS = {"oxAndMouseMelody.mp3", "birdsAndWater.mp3"}

# Sounds whose names the program chooses (the gate's answer cues).
NAMED_SOUND_ROLES = {
    "correctGateSound": "Audio/gateCorrect.mp3",
    "wrongGateSound": "Audio/gateWrong.mp3",
}


def sticker_name_clips():
    """File under "Audio/" of each sticker's spoken name -> the words it says."""
    return {f"stickerName{r['name']}.mp3": spoken_name(r["desc"])
            for records in catalogue.CATEGORIES for r in records}


def spoken_name(desc):
    """"BESSIE THE COW" is said as "Bessie the cow": capitals would be spelt out."""
    return desc.capitalize()


def sounds():
    """path -> loops, for every sound of the pack."""
    names = set(NAMED_SOUNDS) | set(SCENE_NAME_CLIPS) | set(STICKER_SOUND_FILES.values())
    names |= {f"intro{i}.mp3" for i in range(1, 10)}
    names |= set(sticker_name_clips())
    return {f"Audio/{n}": n in LOOPING_SOUNDS for n in sorted(names)}
