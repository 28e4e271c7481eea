"""Backgrounds: the floors of the ten map rooms drawn from their map texts, the menu art, the "GAME OVER" title and
the pause button."""
import numpy as np
from PIL import Image, ImageFilter

import palette as P
import sprites
from canvas import Canvas, from_array, value_noise
from maps import CELL, COLUMNS, ROWS

W, H = COLUMNS * CELL, ROWS * CELL


def _mix(a, b, t):
    a, b = np.asarray(a, np.float32), np.asarray(b, np.float32)
    return a + (b - a) * t[..., None]


def _shift(mask, dx, dy):
    """mask moved by (dx, dy); cells moved in from outside count as wall."""
    out = np.ones_like(mask)
    hs, ws = mask.shape
    out[max(dy, 0):hs + min(dy, 0), max(dx, 0):ws + min(dx, 0)] = \
        mask[max(-dy, 0):hs + min(-dy, 0), max(-dx, 0):ws + min(-dx, 0)]
    return out


def _grid_lines(step, width, offset_rows=0):
    yy, xx = np.mgrid[0:H, 0:W]
    if offset_rows:
        xx = xx + ((yy // offset_rows) % 2) * (step // 2)
    return ((xx % step) < width) | ((yy % (offset_rows or step)) < width)


def _floor(theme, t, rng):
    base = value_noise(rng, W, H, 48) * 0.7 + value_noise(rng, W, H, 12) * 0.3
    grain = rng.random((H, W))
    rgb = _mix(t["floor"], t["floor2"], base * 0.9 + grain * 0.1)
    yy, xx = np.mgrid[0:H, 0:W]
    if theme == "building":
        planks = (yy % 10 == 0) | (((xx + (yy // 10) * 37) % 64) == 0)
        rgb[planks] *= 0.72
    elif theme == "lab":
        rgb[_grid_lines(16, 1)] *= 0.8
    elif theme == "ruins":
        jitter = (value_noise(rng, W, H, 16) * 6).astype(int)
        rgb[((xx + jitter) % 32 < 2) | ((yy + jitter) % 32 < 2)] *= 0.7
    elif theme == "desert":
        ripple = np.sin((yy + value_noise(rng, W, H, 64) * 40) / 5.0)
        rgb *= (1 + 0.05 * ripple)[..., None]
    elif theme in ("yard", "cave"):
        dots = rng.random((H, W)) < (0.06 if theme == "yard" else 0.02)
        rgb[dots] *= rng.uniform(0.5, 1.3, (int(dots.sum()), 1))
    return rgb


def _floor_details(theme, img, m, rng):
    c = Canvas(W, H)
    floor_cells = [(x, y) for y in range(ROWS) for x in range(COLUMNS) if not m.wall(x, y)]
    if theme == "forest":
        for _ in range(260):
            x, y = floor_cells[rng.integers(len(floor_cells))]
            px, py = x * CELL + rng.uniform(0, CELL), y * CELL + rng.uniform(0, CELL)
            for k in range(3):
                c.line([(px + k * 2, py), (px + k * 2 + rng.uniform(-2, 2), py - rng.uniform(3, 6))],
                       (40, 86, 32, 200), 1)
    elif theme in ("snow", "arctic"):
        for _ in range(18 if theme == "snow" else 10):
            x, y = floor_cells[rng.integers(len(floor_cells))]
            if theme == "snow":
                c.ellipse(x * CELL + 16, y * CELL + 16, rng.uniform(8, 18), rng.uniform(5, 10), (255, 255, 255, 110))
            else:
                px, py = x * CELL + 16, y * CELL + 16
                pts = [(px, py)]
                for _k in range(4):
                    px += rng.uniform(-18, 18)
                    py += rng.uniform(-18, 18)
                    pts.append((px, py))
                c.line(pts, (240, 250, 255, 200), 1.2)
    elif theme == "desert":
        for _ in range(30):
            x, y = floor_cells[rng.integers(len(floor_cells))]
            c.ellipse(x * CELL + rng.uniform(4, 28), y * CELL + rng.uniform(4, 28), rng.uniform(1, 2.5),
                      rng.uniform(1, 2), (150, 120, 84, 220))
    return Image.alpha_composite(img, c.result())


def _wall_texture(theme, t, rng):
    yy, xx = np.mgrid[0:H, 0:W]
    noise = value_noise(rng, W, H, 8) * 0.5 + value_noise(rng, W, H, 32) * 0.5
    rgb = _mix(t["shade"], t["light"], 0.3 + noise * 0.4)
    style = t["style"]
    if style == "brick":
        row = yy // 8
        brick = (xx + (row % 2) * 8) // 16
        tint = ((row * 7919 + brick * 104729) % 17) / 17.0
        rgb = _mix(t["shade"], t["light"], 0.25 + tint * 0.45)
        rgb[(yy % 8 == 0) | ((xx + (row % 2) * 8) % 16 == 0)] = (80, 72, 66)
    elif style in ("bench", "concrete"):
        rgb = _mix(t["wall"], t["light"], noise * 0.35)
        rgb[(xx % 32 == 0) | (yy % 32 == 0)] *= 0.8
    elif style == "crate":
        rgb = _mix(t["shade"], t["light"], 0.35 + noise * 0.3)
        rgb[(yy % 8 == 0)] *= 0.7
        edge = (xx % 32 < 3) | (xx % 32 > 28) | (yy % 32 < 3) | (yy % 32 > 28)
        diag = (np.abs((xx % 32) - (yy % 32)) < 2) | (np.abs((xx % 32) + (yy % 32) - 31) < 2)
        rgb[edge | diag] = np.asarray(t["wall"]) * 0.8
    elif style == "hut":
        rgb = _mix(t["shade"], t["light"], 0.3 + noise * 0.3)
        rgb[xx % 6 == 0] *= 0.65
    elif style == "house":
        rgb = _mix(t["shade"], t["light"], 0.35 + noise * 0.25)
        scallop = ((yy % 6) < 1) | (((xx + (yy // 6) % 2 * 4) % 8 == 0) & (yy % 6 < 3))
        rgb[scallop] *= 0.65
    elif style == "broken":
        jitter = (value_noise(rng, W, H, 12) * 4).astype(int)
        rgb[((xx + jitter) % 16 == 0) | ((yy + jitter) % 16 == 0)] *= 0.6
    elif style in ("tree", "rock", "cave"):
        rgb = _mix(t["shade"], t["wall"], 0.4 + noise * 0.6)
    return rgb


def _wall_mask(m, rounded):
    cells = np.array([[m.rows[r][c] == "#" for c in range(COLUMNS)] for r in range(ROWS)])
    mask = np.kron(cells, np.ones((CELL, CELL), bool))
    if rounded:
        soft = Image.fromarray(mask.astype(np.uint8) * 255).filter(ImageFilter.GaussianBlur(6))
        # Rounded outer corners, but never less than the cells (walls stay where they collide).
        mask = (np.asarray(soft) > 128) | _erode(mask, 6)
    return mask


def _erode(mask, n):
    out = mask.copy()
    for dx, dy in ((n, 0), (-n, 0), (0, n), (0, -n)):
        out &= _shift(mask, dx, dy)
    return out


def _tree_tops(m, rng):
    c = Canvas(W, H)
    cells = [(x, y) for y in range(ROWS) for x in range(COLUMNS) if m.wall(x, y)]
    for x, y in cells:
        for _ in range(2):
            cx, cy = x * CELL + 16 + rng.uniform(-6, 6), y * CELL + 16 + rng.uniform(-6, 6)
            r = rng.uniform(13, 18)
            c.ellipse(cx + 3, cy + 3, r, r, (12, 34, 14, 160))
            c.ellipse(cx, cy, r, r, (34, 92, 38))
            c.ellipse(cx - r * 0.3, cy - r * 0.3, r * 0.55, r * 0.55, (62, 130, 56))
    return c.result()


def _blocks(m):
    """Bounding boxes (c0, r0, c1, r1) of the groups of wall cells that do not touch the border."""
    seen, boxes = set(), []
    for r0 in range(1, ROWS - 1):
        for c0 in range(1, COLUMNS - 1):
            if not m.wall(c0, r0) or (c0, r0) in seen:
                continue
            group, todo, border = [], [(c0, r0)], False
            seen.add((c0, r0))
            while todo:
                c, r = todo.pop()
                group.append((c, r))
                border |= c in (0, COLUMNS - 1) or r in (0, ROWS - 1)
                for n in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
                    if 0 <= n[0] < COLUMNS and 0 <= n[1] < ROWS and m.wall(*n) and n not in seen:
                        seen.add(n)
                        todo.append(n)
            if not border:
                cs, rs = [g[0] for g in group], [g[1] for g in group]
                boxes.append((min(cs), min(rs), max(cs) + 1, max(rs) + 1))
    return boxes


def _roofs(m, t):
    """Houses seen from above: two roof slopes meeting at a ridge along the longer side."""
    c = Canvas(W, H)
    for c0, r0, c1, r1 in _blocks(m):
        x0, y0, x1, y1 = c0 * CELL, r0 * CELL, c1 * CELL, r1 * CELL
        if x1 - x0 >= y1 - y0:
            mid = (y0 + y1) / 2
            c.rect(x0, y0, x1, mid, t["light"])
            c.rect(x0, mid, x1, y1, t["wall"])
            for y in range(int(y0) + 5, int(y1), 6):
                c.rect(x0 + 1, y, x1 - 1, y + 1, t["shade"])
            c.rect(x0, mid - 1.5, x1, mid + 1.5, t["shade"])
        else:
            mid = (x0 + x1) / 2
            c.rect(x0, y0, mid, y1, t["light"])
            c.rect(mid, y0, x1, y1, t["wall"])
            for x in range(int(x0) + 5, int(x1), 6):
                c.rect(x, y0 + 1, x + 1, y1 - 1, t["shade"])
            c.rect(mid - 1.5, y0, mid + 1.5, y1, t["shade"])
        c.rect(x0, y0, x1, y0 + 1, P.OUTLINE)
        c.rect(x0, y1 - 1, x1, y1, P.OUTLINE)
        c.rect(x0, y0, x0 + 1, y1, P.OUTLINE)
        c.rect(x1 - 1, y0, x1, y1, P.OUTLINE)
    return c.result()


def _bench_items(m, rng):
    c = Canvas(W, H)
    for x, y in [(x, y) for y in range(1, ROWS - 1) for x in range(1, COLUMNS - 1) if m.wall(x, y)]:
        if rng.random() < 0.5:
            px, py = x * CELL + rng.uniform(8, 24), y * CELL + rng.uniform(8, 24)
            c.ellipse(px, py, 4, 4, (40, 60, 70))
            c.ellipse(px, py, 3, 3, (90, 220, 200) if rng.random() < 0.5 else (230, 110, 200))
        else:
            px, py = x * CELL + rng.uniform(4, 14), y * CELL + rng.uniform(4, 14)
            c.rect(px, py, px + 14, py + 10, (236, 238, 240))
            c.rect(px + 2, py + 2, px + 12, py + 3, (150, 160, 170))
    return c.result()


def map_floor(m, seed):
    t = P.THEMES[m.theme]
    rng = np.random.default_rng(seed)
    style = t["style"]
    mask = _wall_mask(m, style in ("rock", "tree", "cave"))
    floor = _floor(m.theme, t, rng)
    # Shadows of the walls fall to the lower right.
    cast = Image.fromarray((_shift(mask, 6, 6) & ~mask).astype(np.uint8) * 255).filter(ImageFilter.GaussianBlur(3))
    floor *= (1 - 0.45 * np.asarray(cast, np.float32) / 255)[..., None]
    walls = _wall_texture(m.theme, t, rng)
    lit = mask & ~_shift(mask, 0, 3) | mask & ~_shift(mask, 3, 0)
    dark = mask & ~_shift(mask, 0, -3) | mask & ~_shift(mask, -3, 0)
    walls[lit] = walls[lit] * 0.5 + np.asarray(t["light"]) * 0.7
    walls[dark] *= 0.6
    edge = mask & ~_erode(mask, 1)
    walls[edge] = np.asarray(P.OUTLINE) * 1.2
    rgb = np.where(mask[..., None], walls, floor)
    img = from_array(rgb)
    img = _floor_details(m.theme, img, m, rng)
    if style == "tree":
        img = Image.alpha_composite(img, _tree_tops(m, rng))
    elif style == "bench":
        img = Image.alpha_composite(img, _bench_items(m, rng))
    elif style == "house":
        img = Image.alpha_composite(img, _roofs(m, t))
    elif style in ("crate", "hut"):
        # Snow lying on the upper edges.
        snow = lit & (value_noise(rng, W, H, 6) > 0.3) | (mask & ~_shift(mask, 0, 5))
        arr = np.asarray(img).copy()
        arr[snow, :3] = (244, 248, 255)
        img = Image.fromarray(arr, "RGBA")
    return img.convert("RGB")


def menu_art():
    """480 x 480, drawn at the right edge of the menu screens: the player in a beam of light."""
    rng = np.random.default_rng(12)
    yy, xx = np.mgrid[0:480, 0:480]
    glow = np.exp(-(((xx - 300) / 190.0) ** 2 + ((yy - 250) / 230.0) ** 2))
    rgb = _mix(P.MENU_DARK, (48, 62, 92), glow)
    stripes = ((xx + yy) // 24) % 2 == 0
    rgb[stripes] *= 0.93
    # Fades into the menu colour on the left so the art meets the plain part of the screen.
    fade = np.clip(xx / 140.0, 0, 1)
    rgb = rgb * (0.35 + 0.65 * fade)[..., None]
    img = from_array(rgb + rng.normal(0, 2, rgb.shape))
    c = Canvas(480, 480)
    for r, w, a in ((200, 12, 40), (150, 4, 60)):
        c.ellipse(290, 250, r, r, P.MENU_ACCENT + (a,), width=w)
    for k in range(5):
        c.rect(440 + k * 8, 30, 443 + k * 8, 450, P.MENU_ACCENT + (60 - k * 10,))
    img = Image.alpha_composite(img, c.result())
    hero = sprites.player(7)[1].rotate(35, resample=Image.BICUBIC)
    img.alpha_composite(hero, (150, 110))
    return img.convert("RGB")


def zombie_menu_art():
    """640 x 480: zombies coming out of a green fog under a pale moon."""
    rng = np.random.default_rng(13)
    yy, xx = np.mgrid[0:480, 0:640]
    fog = value_noise(rng, 640, 480, 80) * 0.6 + value_noise(rng, 640, 480, 24) * 0.4
    rgb = _mix((8, 14, 10), (40, 70, 44), fog * np.clip(yy / 480.0 + 0.2, 0, 1))
    moon = np.exp(-(((xx - 520) ** 2 + (yy - 90) ** 2) / (2 * 30.0 ** 2)))
    rgb = rgb + np.asarray((200, 220, 190)) * moon[..., None] * 0.9
    img = from_array(rgb)
    zombie = sprites.zombie(5)
    for k, (x, y, size, angle) in enumerate(((360, 220, 150, 95), (470, 300, 190, 110), (250, 330, 130, 80),
                                             (560, 390, 110, 100), (160, 250, 90, 70))):
        z = zombie[k % 4].resize((size, size), Image.LANCZOS).rotate(angle, resample=Image.BICUBIC)
        img.alpha_composite(z, (x - size // 2, y - size // 2))
    mist = value_noise(rng, 640, 480, 40)
    alpha = np.clip((mist - 0.45) * 300 * np.clip((yy - 240) / 240.0, 0, 1), 0, 140)
    img = Image.alpha_composite(img, from_array(np.full((480, 640, 3), (120, 170, 120)), alpha))
    return img.convert("RGB")


def game_over_title():
    c = Canvas(182, 26)
    # Red, as the title text of the other languages: the end screen's band behind it is white.
    c.text(91, 13.5, "GAME OVER", 24, (232, 24, 24))
    return c.result()


def pause_button():
    c = Canvas(64, 48)
    c.rect(2, 2, 62, 46, (0, 0, 0, 150), radius=10)
    c.rect(4, 4, 60, 44, (255, 255, 255, 60), radius=8)
    c.rect(22, 12, 29, 36, (255, 255, 255), radius=2)
    c.rect(35, 12, 42, 36, (255, 255, 255), radius=2)
    return c.result()
