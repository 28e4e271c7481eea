"""The game's colours: one palette for characters, effects and menus, and one table per map theme."""

OUTLINE = (22, 24, 30)
SKIN = (224, 180, 140)
SKIN_SHADE = (184, 138, 102)
METAL = (70, 74, 82)
METAL_LIGHT = (128, 134, 146)
METAL_DARK = (40, 42, 48)
WOOD = (128, 84, 46)
WOOD_LIGHT = (170, 118, 66)

# Characters: body, body shade, head (helmet or hair), head shade.
PLAYER = ((52, 104, 196), (30, 66, 138), (38, 52, 84), (24, 32, 56))
SOLDIER = ((112, 124, 62), (78, 88, 40), (92, 100, 50), (60, 66, 32))
ZOMBIE = ((96, 150, 84), (62, 104, 56), (128, 176, 110), (82, 122, 70))
ZOMBIE_CLOTH = ((110, 92, 76), (76, 62, 52))

BRASS = (222, 176, 64)
SHELL_RED = (196, 44, 36)
BULLET_YELLOW = (255, 226, 80)
BULLET_ORANGE = (255, 150, 40)
BLOOD = (150, 16, 20)
ZOMBIE_GREEN = (92, 170, 40)
FIRE = ((255, 244, 170), (255, 190, 60), (236, 96, 24), (150, 40, 16))

MENU_DARK = (18, 22, 30)
MENU_PANEL = (34, 40, 54)
MENU_ACCENT = (232, 146, 38)
MENU_LIGHT = (226, 230, 238)
BAR_LIT = (240, 162, 44)
BAR_UNLIT = (60, 66, 80)

# Map themes: floor base, floor variation, wall top, wall edge light, wall side shade, and the drawing style of
# the blocks inside the border (see backgrounds.py).
THEMES = {
    "building": dict(floor=(150, 140, 124), floor2=(126, 116, 102), wall=(150, 70, 52), light=(190, 104, 78),
                     shade=(96, 42, 32), style="brick", tile=32),
    "lab": dict(floor=(200, 206, 210), floor2=(176, 184, 190), wall=(120, 130, 142), light=(170, 180, 190),
                shade=(72, 80, 90), style="bench", tile=16),
    "snow": dict(floor=(232, 238, 246), floor2=(206, 216, 232), wall=(150, 110, 66), light=(196, 156, 100),
                 shade=(98, 68, 40), style="crate", tile=0),
    "forest": dict(floor=(78, 128, 56), floor2=(62, 106, 44), wall=(36, 88, 38), light=(70, 132, 60),
                   shade=(20, 52, 24), style="tree", tile=0),
    "desert": dict(floor=(222, 194, 138), floor2=(204, 172, 116), wall=(150, 116, 82), light=(192, 158, 116),
                   shade=(104, 76, 52), style="rock", tile=0),
    "yard": dict(floor=(146, 142, 134), floor2=(118, 114, 108), wall=(168, 166, 160), light=(204, 202, 196),
                 shade=(100, 98, 94), style="concrete", tile=0),
    "ruins": dict(floor=(180, 164, 130), floor2=(154, 138, 108), wall=(136, 126, 112), light=(176, 166, 150),
                  shade=(86, 78, 68), style="broken", tile=32),
    "arctic": dict(floor=(200, 226, 240), floor2=(170, 204, 226), wall=(112, 82, 62), light=(152, 118, 90),
                   shade=(70, 50, 38), style="hut", tile=0),
    "town": dict(floor=(96, 98, 104), floor2=(80, 82, 88), wall=(168, 84, 64), light=(204, 120, 92),
                 shade=(108, 50, 38), style="house", tile=0),
    "cave": dict(floor=(104, 92, 82), floor2=(86, 76, 68), wall=(58, 52, 50), light=(92, 84, 78),
                 shade=(30, 26, 26), style="cave", tile=0),
}
