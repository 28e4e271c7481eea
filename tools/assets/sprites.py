"""The game's sprites, drawn from shape tables. Every function returns the list of frames (PIL RGBA images)."""
import math

import numpy as np
from PIL import Image

import palette as P
from canvas import Canvas, outline, shadow

# Guns held by the player and the soldiers, facing right, in the 40 x 40 frame (origin 20,20). Each entry lists
# shapes: ("r", x0, y0, x1, y1, colour) rectangles, ("l", points, colour, width) lines, ("e", cx, cy, rx, ry, colour)
# ellipses; "hands" are where the hands hold it.
GUNS = [
    # 0 pistol: short, one hand forward
    dict(shapes=[("r", 24, 21.5, 32, 24.5, P.METAL), ("r", 24, 21.5, 27, 24.5, P.METAL_DARK)], hands=[(25, 23)]),
    # 1 assault rifle: long body, magazine, stock
    dict(shapes=[("r", 16, 21.5, 23, 24.5, P.METAL_DARK), ("r", 22, 21, 35, 25, P.METAL),
                 ("r", 27, 25, 30, 29, P.METAL_DARK), ("r", 35, 22.3, 39.5, 23.7, P.METAL_DARK)],
         hands=[(23, 23), (31, 23.5)]),
    # 2 shotgun: wooden stock and pump, two wide barrels
    dict(shapes=[("r", 15, 21.5, 25, 24.8, P.WOOD), ("r", 24, 20.8, 38, 22.8, P.METAL),
                 ("r", 24, 23, 38, 25, P.METAL), ("r", 28, 24.5, 33.5, 26.8, P.WOOD_LIGHT)],
         hands=[(23, 23.5), (31, 25.5)]),
    # 3 rocket launcher: thick tube over the shoulder
    dict(shapes=[("r", 9, 17.5, 38, 24.5, (84, 98, 60)), ("r", 9, 17.5, 12, 24.5, P.METAL_DARK),
                 ("r", 34, 16.8, 38.5, 25.2, P.METAL_DARK), ("r", 20, 24.5, 22.5, 28, P.METAL_DARK)],
         hands=[(21, 26), (28, 25)]),
    # 4 dual pistols: one gun in each hand
    dict(shapes=[("r", 24, 13, 32, 16, P.METAL), ("r", 24, 24, 32, 27, P.METAL)], hands=[(25, 14.5), (25, 25.5)]),
    # 5 sniper rifle: very long thin barrel with a scope
    dict(shapes=[("r", 14, 21.8, 24, 24.4, P.WOOD), ("r", 22, 22, 39.8, 23.8, P.METAL_DARK),
                 ("r", 24, 19.4, 32, 21.8, (30, 30, 34)), ("e", 32, 20.6, 1.2, 1.6, (120, 200, 255))],
         hands=[(24, 23.5), (30, 23.5)]),
    # 6 crossbow: bow across the front
    dict(shapes=[("r", 18, 21.8, 34, 24.2, P.WOOD),
                 ("l", [(32, 12), (35, 16), (36.5, 23), (35, 30), (32, 34)], P.METAL, 2.2),
                 ("l", [(32, 12.5), (27, 23), (32, 33.5)], (230, 230, 220), 0.8)],
         hands=[(22, 23), (29, 23)]),
    # 7 mini gun: bulky body and three barrels
    dict(shapes=[("r", 17, 18, 30, 28, P.METAL_DARK), ("r", 30, 19.2, 39.5, 21.2, P.METAL),
                 ("r", 30, 22, 39.5, 24, P.METAL), ("r", 30, 24.8, 39.5, 26.8, P.METAL),
                 ("r", 33, 18.5, 35, 27.5, P.METAL_DARK)],
         hands=[(20, 17.5), (24, 28.5)]),
    # 8 burst gun: compact, front grip, side magazine
    dict(shapes=[("r", 22, 21.5, 33, 24.5, P.METAL_DARK), ("r", 33, 22.2, 36, 23.8, P.METAL),
                 ("r", 25, 16.5, 27.5, 21.5, P.METAL), ("r", 29, 24.5, 31, 27.5, P.METAL)],
         hands=[(24, 23.5), (30, 26.5)]),
    # 9 flamethrower: tank on the back, nozzle in front
    dict(shapes=[("e", 11.5, 16.5, 3.6, 3.6, (176, 40, 32)), ("e", 11.5, 23.5, 3.6, 3.6, (176, 40, 32)),
                 ("l", [(12, 20), (17, 27), (24, 24)], (40, 40, 40), 1.4),
                 ("r", 22, 21.2, 35, 24.8, P.METAL), ("r", 35, 20.5, 39.5, 25.5, (224, 120, 40))],
         hands=[(24, 23), (31, 23)]),
]


def _shape(c, s):
    if s[0] == "r":
        c.rect(s[1], s[2], s[3], s[4], s[5])
    elif s[0] == "e":
        c.ellipse(s[1], s[2], s[3], s[4], s[5])
    else:
        c.line(s[1], s[2], s[3])


def _character(colours, gun, zoom=1):
    body, body_shade, head, head_shade = colours
    c = Canvas(40, 40, zoom=zoom)
    c.ellipse(18, 20, 6.5, 10, body_shade)
    c.ellipse(18.6, 20, 5.6, 9, body)
    for shape in gun["shapes"]:
        _shape(c, shape)
    for hx, hy in gun["hands"]:
        shoulder = (18, 13.5) if hy < 20 else (18, 26.5)
        c.line([shoulder, (hx, hy)], body_shade, 3.4)
        c.ellipse(hx, hy, 1.8, 1.8, P.SKIN)
    c.ellipse(19, 20, 5, 5, head_shade)
    c.ellipse(19.6, 19.4, 4, 4, head)
    c.ellipse(21, 18.2, 1.4, 1.2, tuple(min(255, v + 60) for v in head))
    return shadow(outline(c.result(), P.OUTLINE, zoom), 2 * zoom, 2 * zoom)


def player(zoom=1):
    return [_character(P.PLAYER, g, zoom) for g in GUNS]


def soldier(zoom=1):
    return [_character(P.SOLDIER, g, zoom) for g in GUNS]


def soldier_mask():
    c = Canvas(40, 40)
    c.rect(10, 10, 30, 30, (255, 255, 255))
    return [c.result()]


def zombie(zoom=1):
    frames = []
    skin, skin_shade, head, head_shade = P.ZOMBIE
    for k in range(4):
        sway = math.sin(k * math.pi / 2) * 1.6
        c = Canvas(40, 40, zoom=zoom)
        # Feet showing below the body as it shuffles.
        c.ellipse(22 + sway, 14, 3, 2, (60, 50, 44))
        c.ellipse(22 - sway, 26, 3, 2, (60, 50, 44))
        c.ellipse(18, 20, 6.5, 10, P.ZOMBIE_CLOTH[1])
        c.ellipse(18.6, 20, 5.6, 9, P.ZOMBIE_CLOTH[0])
        c.polygon([(14, 14), (20, 17), (16, 21)], P.ZOMBIE_CLOTH[1])
        for y0, d in ((13.5, sway), (26.5, -sway)):
            c.line([(18, y0), (34 + d, y0 + (1 if y0 < 20 else -1))], skin_shade, 3.4)
            c.ellipse(34.5 + d, y0 + (1 if y0 < 20 else -1), 2, 2, skin)
        c.ellipse(20 + sway * 0.3, 20, 5, 5, head_shade)
        c.ellipse(20.6 + sway * 0.3, 19.6, 4, 4, head)
        c.ellipse(23 + sway * 0.3, 18, 0.9, 0.9, (200, 30, 20))
        c.ellipse(23 + sway * 0.3, 22, 0.9, 0.9, (200, 30, 20))
        frames.append(shadow(outline(c.result(), P.OUTLINE, zoom), 2 * zoom, 2 * zoom))
    return frames


def wall_block():
    c = Canvas(32, 32)
    c.rect(0, 0, 32, 32, (90, 90, 96))
    c.rect(2, 2, 30, 30, (120, 120, 128))
    return [c.result()]


def bolt():
    c = Canvas(20, 4)
    c.rect(2, 1.4, 17, 2.6, P.WOOD_LIGHT)
    c.polygon([(15, 0.2), (20, 2), (15, 3.8)], P.METAL_LIGHT)
    c.polygon([(0, 0), (4, 1.4), (4, 2.6), (0, 4)], (220, 60, 50))
    return [c.result()]


def bullet(colour):
    c = Canvas(8, 4)
    c.ellipse(4, 2, 4, 1.8, colour + (140,))
    c.ellipse(5, 2, 3, 1.3, tuple(min(255, v + 60) for v in colour))
    return [c.result()]


def hole():
    c = Canvas(8, 8)
    c.ellipse(4, 4, 3.6, 3.6, (40, 36, 32, 150))
    c.ellipse(4, 4, 2.2, 2.2, (10, 10, 10, 235))
    return [c.result()]


def rocket():
    c = Canvas(18, 8)
    c.polygon([(1, 0.5), (5, 2.5), (5, 5.5), (1, 7.5)], (150, 40, 34))
    c.rect(3, 2.2, 14, 5.8, (112, 122, 84))
    c.polygon([(14, 2.2), (18, 4), (14, 5.8)], (200, 60, 44))
    c.rect(6, 2.2, 7, 5.8, P.METAL_DARK)
    return [outline(c.result(), P.OUTLINE)]


def shell():
    frames = []
    for colour, cap in ((P.BRASS, (170, 120, 40)), (P.SHELL_RED, P.BRASS)):
        c = Canvas(8, 4)
        c.rect(0.5, 0.6, 7.5, 3.4, colour, radius=0.6)
        c.rect(0.5, 0.6, 2.2, 3.4, cap)
        frames.append(c.result())
    return frames


def splat(rng, colour, size=32, drops=14):
    c = Canvas(size, size)
    mid = size / 2
    c.ellipse(mid, mid, size * 0.26, size * 0.22, colour + (225,))
    for _ in range(drops):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(size * 0.12, size * 0.42)
        r = rng.uniform(1, 3.2) * (1.2 - d / size)
        c.ellipse(mid + math.cos(a) * d, mid + math.sin(a) * d, r, r, colour + (215,))
    return [c.result()]


def spark():
    frames = []
    for k in range(4):
        c = Canvas(16, 16)
        reach = 3 + k * 1.6
        fade = int(255 * (1 - k / 4.5))
        for a in range(0, 360, 45):
            r = reach * (1.0 if a % 90 == 0 else 0.65)
            x, y = 8 + math.cos(math.radians(a)) * r, 8 + math.sin(math.radians(a)) * r
            c.line([(8 + (x - 8) * 0.3, 8 + (y - 8) * 0.3), (x, y)], (255, 220, 120, fade), 1.2)
        c.ellipse(8, 8, max(0.6, 2.4 - k * 0.6), max(0.6, 2.4 - k * 0.6), (255, 250, 220, fade))
        frames.append(c.result())
    return frames


def muzzle_flash():
    c = Canvas(24, 16)
    c.polygon([(2, 8), (10, 1), (9, 6), (23, 8), (9, 10), (10, 15)], P.FIRE[1] + (235,))
    c.polygon([(3, 8), (9, 4.5), (18, 8), (9, 11.5)], P.FIRE[0])
    return [c.result()]


def smoke():
    frames = []
    for k in range(8):
        c = Canvas(24, 24)
        alpha = int(170 * (1 - k / 8))
        grey = 150 + k * 8
        r = 5 + k * 0.8
        c.ellipse(12, 12, r, r, (grey, grey, grey, alpha))
        c.ellipse(10, 10, r * 0.6, r * 0.6, (grey + 20, grey + 20, grey + 20, alpha))
        frames.append(c.result())
    return frames


# The menu smoke (obj_control's particle type): the built-in smoke shape, 64 x 64 and white, whose alpha falls off as
# 205 * exp(-r^2 / 16.9^2) from its centre. A particle's alpha goes linearly from MENU_SMOKE_ALPHA[0] at birth to
# MENU_SMOKE_ALPHA[1] at the end of its life and is drawn as a byte (truncated); with the game's alpha test at
# ALPHA_TEST_REF, a texel shows only where texel alpha * particle alpha byte > ALPHA_TEST_REF * 255.
MENU_SMOKE_ALPHA = (0.047, 0.047 * 0.22)
ALPHA_TEST_REF = 2


def smoke_shape():
    """Alpha of the built-in smoke shape, texel by texel (rows top to bottom)."""
    yy, xx = np.mgrid[0:64, 0:64].astype(np.float32)
    r2 = (xx + 0.5 - 32) ** 2 + (yy + 0.5 - 32) ** 2
    return np.rint(np.clip(205 * np.exp(-r2 / np.float32(16.9 * 16.9)), 0, 255)).astype(np.uint8)


def menu_smoke_alpha_byte(frame, frames):
    """The largest alpha byte a particle has while it shows frame `frame` of `frames` (frames are spread over its
    life, so frame k shows from k/frames of it on, while its alpha is falling)."""
    start, end = MENU_SMOKE_ALPHA
    return math.floor(255 * (start + (end - start) * frame / frames) + 1e-3)


def menu_smoke(frames=16):
    """The smoke shape once for each stretch of a particle's life, each frame kept only over the box of the texels
    that can pass the alpha test at that age, widened by 2 texels so that filtering near the edge reads the same
    texels as the whole shape: outside the box it is transparent, and the data builder stores only the box."""
    shape = smoke_shape()
    result = []
    for k in range(frames):
        alpha_byte = menu_smoke_alpha_byte(k, frames)
        passing = shape.astype(np.int32) * alpha_byte >= ALPHA_TEST_REF * 255
        kept = np.zeros_like(shape)
        ys, xs = np.nonzero(passing)
        if len(xs):
            y0, y1 = max(ys.min() - 2, 0), min(ys.max() + 3, 64)
            x0, x1 = max(xs.min() - 2, 0), min(xs.max() + 3, 64)
            kept[y0:y1, x0:x1] = shape[y0:y1, x0:x1]
        rgba = np.full((64, 64, 4), 255, np.uint8)
        rgba[:, :, 3] = kept
        result.append(Image.fromarray(rgba, "RGBA"))
    return result


def flame():
    c = Canvas(32, 32)
    for r, colour, a in ((15, P.FIRE[3], 120), (12, P.FIRE[2], 190), (8, P.FIRE[1], 230), (4, P.FIRE[0], 250)):
        c.ellipse(16, 16, r, r, colour + (a,))
    return [c.result()]


def touch_mask():
    c = Canvas(48, 48)
    c.rect(0, 0, 48, 48, (255, 255, 255))
    return [c.result()]


def sticks():
    base = Canvas(106, 106)
    base.ellipse(53, 53, 52, 52, (255, 255, 255, 40))
    base.ellipse(53, 53, 50, 50, (255, 255, 255, 150), width=3)
    move = Canvas(106, 106)
    move.ellipse(53, 53, 24, 24, (30, 34, 44, 170))
    move.ellipse(53, 53, 21, 21, (210, 216, 228, 200))
    fire = Canvas(106, 106)
    fire.ellipse(53, 53, 24, 24, (60, 10, 10, 170))
    fire.ellipse(53, 53, 21, 21, (226, 70, 50, 210))
    fire.ellipse(53, 53, 9, 9, (255, 255, 255, 220), width=2)
    fire.line([(53, 40), (53, 66)], (255, 255, 255, 220), 2)
    fire.line([(40, 53), (66, 53)], (255, 255, 255, 220), 2)
    return [base.result(), move.result(), fire.result()]


def volume_bar():
    frames = []
    for lit in range(6):
        c = Canvas(96, 16)
        for k in range(5):
            x0 = 1 + k * 19
            colour = P.BAR_LIT if k < lit else P.BAR_UNLIT
            c.rect(x0, 3, x0 + 17, 13, P.OUTLINE, radius=2)
            c.rect(x0 + 1, 4, x0 + 16, 12, colour, radius=1.5)
        frames.append(c.result())
    return frames


# Button glyphs: a 16 x 16 cap in the middle of a 24 x 24 frame (x and y 4-20). The sprite's origin (14, 12) lies
# 2 px right of the cap's middle, so that a glyph drawn at the places the two-player set-up screen gives stands in the
# middle of its run of six blanks in a line of the menu font, and one drawn beside a menu item (x + 78) sits between
# the item's button (which ends at x + 67) and its value (from x + 92).
GLYPH_CX, GLYPH_CY = 12, 12


def _glyph_cap(round_cap=True):
    c = Canvas(24, 24)
    if round_cap:
        c.ellipse(GLYPH_CX, GLYPH_CY, 7.8, 7.8, P.OUTLINE)
        c.ellipse(GLYPH_CX, GLYPH_CY, 6.8, 6.8, (70, 76, 90))
        c.ellipse(GLYPH_CX, GLYPH_CY - 0.6, 6, 6, (96, 104, 122))
    else:
        c.rect(GLYPH_CX - 7.7, GLYPH_CY - 7.7, GLYPH_CX + 8, GLYPH_CY + 8, P.OUTLINE, radius=3)
        c.rect(GLYPH_CX - 6.6, GLYPH_CY - 6.8, GLYPH_CX + 6.9, GLYPH_CY + 6.8, (214, 218, 226), radius=2)
    return c


def glyphs_numbered():
    frames = []
    for k in range(4):
        c = _glyph_cap()
        c.text(GLYPH_CX, GLYPH_CY - 0.4, str(k + 1), 9.5, P.MENU_LIGHT)
        frames.append(c.result())
    return frames


def glyphs_shapes():
    frames = []
    for k in range(4):
        c = _glyph_cap()
        ink = P.MENU_LIGHT
        cx, cy = GLYPH_CX, GLYPH_CY - 0.4
        if k == 0:
            c.line([(cx - 3, cy - 3), (cx + 3, cy + 3)], ink, 1.6)
            c.line([(cx + 3, cy - 3), (cx - 3, cy + 3)], ink, 1.6)
        elif k == 1:
            c.ellipse(cx, cy, 3.4, 3.4, ink, width=1.6)
        elif k == 2:
            c.line([(cx - 3.2, cy - 3.2), (cx + 3.2, cy - 3.2), (cx + 3.2, cy + 3.2), (cx - 3.2, cy + 3.2),
                    (cx - 3.2, cy - 3.2)], ink, 1.6)
        else:
            c.line([(cx, cy - 3.8), (cx + 3.8, cy + 2.8), (cx - 3.8, cy + 2.8), (cx, cy - 3.8)], ink, 1.6)
        frames.append(c.result())
    return frames


def glyphs_letters():
    frames = []
    for letter in "ABXY":
        c = _glyph_cap()
        c.text(GLYPH_CX, GLYPH_CY - 0.4, letter, 9.5, P.MENU_LIGHT)
        frames.append(c.result())
    return frames


def key_caps(tall_return):
    frames = []
    ink = (30, 34, 44)
    cx, cy = GLYPH_CX, GLYPH_CY
    c = _glyph_cap(False)
    if tall_return:
        c.line([(cx + 3.5, cy - 4), (cx + 3.5, cy + 2), (cx - 2.5, cy + 2)], ink, 1.6)
    else:
        c.line([(cx + 3.5, cy - 2.5), (cx + 3.5, cy + 1), (cx - 2.5, cy + 1)], ink, 1.6)
    y = cy + (2 if tall_return else 1)
    c.polygon([(cx - 5, y), (cx - 1.5, y - 3), (cx - 1.5, y + 3)], ink)
    frames.append(c.result())
    c = _glyph_cap(False)
    c.text(cx, cy - 0.2, "Esc", 6, ink)
    frames.append(c.result())
    c = _glyph_cap(False)
    c.text(cx, cy - 0.2, "D", 9.5, ink)
    frames.append(c.result())
    c = _glyph_cap(False)
    c.line([(cx - 4.5, cy), (cx + 1.5, cy)], ink, 1.6)
    c.polygon([(cx + 5, cy), (cx + 0.5, cy - 3.6), (cx + 0.5, cy + 3.6)], ink)
    frames.append(c.result())
    return frames


def button(slot=False):
    """A menu item's button: a 134 x 45 frame (origin 67,22, the whole frame takes mouse presses) whose panel fills
    rows 3 to 40 only, so that items 40 px apart leave a gap between their panels; the accent bar lies below the
    label and its caption. It ends at x + 67, clear of the highlight glyph drawn at x + 78, whose cap starts at
    x + 68."""
    w = 134
    c = Canvas(w, 45)
    c.rect(0, 3, w, 41, (0, 0, 0, 150), radius=7)
    c.rect(2, 4.5, w - 2, 39.5, P.MENU_PANEL + (230,), radius=6)
    c.rect(3, 5.5, w - 3, 19, (255, 255, 255, 22), radius=5)
    if slot:
        c.rect(8, 7, 21, 35, P.MENU_ACCENT, radius=2)
        c.rect(10, 9.5, 19, 15.5, P.MENU_DARK)
        for y in (13, 20.5, 28):
            c.rect(26, y, w - 10, y + 1.2, (255, 255, 255, 40))
    else:
        c.rect(2, 37.5, w - 2, 39.5, P.MENU_ACCENT + (200,), radius=1)
    return [c.result()]


def cursor():
    c = Canvas(32, 32)
    arrow = [(1, 1), (1, 24), (7, 18.5), (11.5, 28), (15.5, 26), (11, 17), (19, 17)]
    c.polygon([(x + 0.8, y + 0.8) for x, y in arrow], (0, 0, 0, 110))
    c.polygon(arrow, P.OUTLINE)
    inner = [(2.6, 4.6), (2.6, 20.4), (7.4, 15.8), (12.2, 25.8), (13.6, 25.1), (8.9, 15.3), (15, 15.3)]
    c.polygon(inner, (250, 250, 250))
    return [c.result()]


def crosshair():
    frames = []
    for ink, rim in (((250, 250, 250), (20, 20, 20)), ((150, 14, 20), (255, 255, 255))):
        c = Canvas(72, 72)
        for colour, w in ((rim, 4.6), (ink, 2.2)):
            c.ellipse(36, 36, 20, 20, colour, width=w)
            for x0, y0, x1, y1 in ((36, 6, 36, 24), (36, 48, 36, 66), (6, 36, 24, 36), (48, 36, 66, 36)):
                c.line([(x0, y0), (x1, y1)], colour, w)
        c.ellipse(36, 36, 2.4, 2.4, rim)
        c.ellipse(36, 36, 1.4, 1.4, ink)
        frames.append(c.result())
    return frames


def name_tags():
    frames = []
    for text, colour in (("P1", P.PLAYER[0]), ("P2", (214, 96, 36)), ("J1", P.PLAYER[0]), ("J2", (214, 96, 36))):
        c = Canvas(32, 16)
        c.rect(0.5, 0.5, 31.5, 15.5, P.OUTLINE, radius=4)
        c.rect(1.5, 1.5, 30.5, 14.5, colour, radius=3)
        c.text(16, 8.2, text, 11, (255, 255, 255))
        frames.append(c.result())
    return frames


def map_previews(floors, map_list):
    """Each map's floor art reduced to 160 x 120 with the player and soldiers marked."""
    frames = []
    for floor, m in zip(floors, map_list):
        img = floor.convert("RGBA").resize((160, 120), Image.LANCZOS)
        c = Canvas(160, 120)
        for cell, colour in [(m.player, (80, 150, 255))] + [(s, (230, 60, 40)) for s in m.soldiers]:
            cx, cy = cell[0] * 8 + 4, cell[1] * 8 + 4
            c.ellipse(cx, cy, 3.2, 3.2, P.OUTLINE)
            c.ellipse(cx, cy, 2.3, 2.3, colour)
        img = Image.alpha_composite(img, c.result())
        frame = Canvas(160, 120)
        frame.rect(0, 0, 160, 120, P.OUTLINE)
        framed = frame.result()
        framed.paste(img.crop((1, 1, 159, 119)), (1, 1))
        frames.append(framed)
    return frames


def intro(floor, title="Kestrova"):
    """The title over a darkened map with a standoff between the player and the soldiers."""
    scene = floor.convert("RGBA")
    arr = np.asarray(scene).astype(np.float32)
    h, w = arr.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w]
    vignette = 1 - 0.75 * np.clip(((xx - w / 2) ** 2 / (w * 0.6) ** 2 + (yy - h / 2) ** 2 / (h * 0.6) ** 2), 0, 1)
    arr[..., :3] *= (0.55 * vignette)[..., None]
    scene = Image.fromarray(arr.astype(np.uint8), "RGBA")
    figures = [(player(3)[1], 170, 330, 10), (soldier(3)[0], 470, 300, 200), (soldier(3)[5], 520, 390, 165)]
    for img, x, y, angle in figures:
        big = img.rotate(angle, resample=Image.BICUBIC)
        scene.alpha_composite(big, (x - 60, y - 60))
    c = Canvas(640, 480)
    c.rect(0, 70, 640, 190, (0, 0, 0, 120))
    c.text(323, 133, title, 84, (0, 0, 0, 200))
    c.text(320, 130, title, 84, (240, 236, 226))
    c.rect(170, 182, 470, 186, P.MENU_ACCENT)
    return [Image.alpha_composite(scene, c.result())]
