# SPDX-License-Identifier: GPL-2.0-or-later
"""The art of every sticker, by sticker number.

"tw:<code>" is a Twemoji picture (code point in hex), "drawn:<name>" one of
ours in art/drawn/. Most Twemoji animals face left, as their records say.
"""

ART = {
    # Animals
    4: "tw:1f404", 6: "tw:1f416", 3: "tw:1f413", 13: "tw:1f411", 14: "tw:1f410",
    1: "tw:1f415", 2: "tw:1f408", 5: "tw:1f401", 7: "tw:1f407", 8: "tw:1f425",
    10: "tw:1f40e", 11: "tw:1f986", 12: "tw:1f983", 15: "tw:1f989", 16: "tw:1f426",
    17: "tw:1f54a", 18: "tw:1f41d", 19: "tw:1f98b", 89: "tw:1f41e", 90: "tw:1f40c",
    91: "tw:1f41b", 92: "tw:1f438", 93: "tw:1f41f", 94: "tw:1f422", 95: "tw:1f424",
    96: "tw:1f43f", 97: "tw:1f994", 98: "tw:1f9a2", 99: "tw:1fabf", 100: "tw:1f999",
    # Things
    88: "tw:1f69c", 9: "drawn:wagon", 31: "tw:1fa99", 32: "drawn:pinecone",
    77: "tw:1f3c0", 62: "drawn:barrel", 63: "drawn:fence", 64: "drawn:gate",
    65: ["tw:1f333", "raw:<g fill='#DD2E44' stroke='#fff' stroke-width='.5'>"
         "<circle cx='11' cy='12' r='2.2'/><circle cx='22' cy='8' r='2.2'/>"
         "<circle cx='25' cy='16' r='2.2'/><circle cx='15' cy='19' r='2.2'/>"
         "<circle cx='19' cy='13' r='2.2'/></g>"],
    66: "tw:1f332", 67: "tw:1f333", 78: "tw:1f33b", 79: "tw:1f337", 80: "tw:1f339",
    81: "tw:1f33c", 82: "tw:1f528", 83: "tw:1fa9a", 84: "tw:1faa3", 85: "tw:1f9fa",
    86: "tw:1f388", 87: "tw:1f9f8", 101: "tw:1fa81", 102: "tw:26fa", 103: "tw:1f3e1",
    104: "tw:26bd", 105: "tw:1f525", 106: "tw:2708", 107: "tw:1f681", 108: "tw:1f6f6",
    109: "tw:1f3a3", 110: "tw:1f3b8",
    # Food
    33: "tw:1f34f", 34: "tw:1f350", 35: "tw:1f351", 36: "tw:1f352", 37: "tw:1f34c",
    38: "tw:1f347", 20: "tw:1f349", 22: "tw:1f353", 23: "tw:1f34a", 21: "tw:1f34b",
    24: "tw:1f34d", 25: "tw:1fad0", 26: "tw:1f9c1", 27: "tw:1f967", 28: "tw:1f36a",
    29: "tw:1f369", 30: "tw:1f366", 39: "tw:1f36d", 40: "tw:1f36c", 41: "tw:1f370",
    42: "tw:1f382", 43: "tw:1f35e", 44: "tw:1f950", 45: "tw:1f968", 46: "tw:1f9c0",
    47: "tw:1f95b", 48: "tw:1f36f", 49: "tw:1f95a", 50: "tw:1f95e", 51: "tw:1f36b",
    52: "tw:1f37f", 53: "tw:1f33d", 54: "tw:1f345", 55: "tw:1f954", 57: "tw:1f346",
    59: "tw:1f966", 61: "drawn:pumpkin", 68: "tw:1f955", 73: "tw:1f34e",
}

# Particle pictures: (art, mirrored). The flying bird faces right.
PARTICLES = {
    "Images/Particles/puff.png": ("drawn:puff", False),
    "Images/Particles/star.png": ("tw:2b50", False),
    "Images/Particles/whiteTransparentParticle.png": ("drawn:softDot", False),
    "Images/Particles/egg.png": ("tw:1f95a", False),
    "Images/Particles/acorn.png": ("drawn:acorn", False),
    "Images/Particles/banana.png": ("tw:1f34c", False),
    "Images/Particles/heart.png": ("tw:2764", False),
    "Images/Particles/bubble.png": ("drawn:bubble", False),
    "Images/Particles/elephantBirdRight.png": ("tw:1f426", True),
    "Images/Particles/leaf.png": ("drawn:leaf", False),
    "Images/Particles/elephantMonkeyMid.png": ("tw:1f412", False),
    "Images/Particles/note.png": ("tw:1f3b5", False),
}
