#!/usr/bin/env python3
"""Checks the manifest against what the game's code needs and, with --assets, every generated file against the
manifest. Prints one line per problem and exits 1 when there is any.

    check_assets.py --manifest assets/game.manifest [--assets build/assets]
"""
import argparse
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "assets"))

from manifest import ManifestError, read_manifest  # noqa: E402
from maps import THEMES  # noqa: E402
from synth import read_wav  # noqa: E402

# Frame counts the code draws by index (0 and 1 one frame per gun, 18 three sticks, 20 six bar states, 32 the menu
# smoke's sixteen stretches of life, ...).
FRAMES = {0: 10, 1: 10, 3: 4, 10: 2, 13: 4, 15: 8, 18: 3, 20: 6, 21: 4, 22: 4, 23: 4, 24: 4, 25: 4, 28: 2, 29: 4,
          30: 10, 32: 16}
SIZES = {0: (40, 40), 1: (40, 40), 2: (40, 40), 3: (40, 40), 4: (32, 32), 17: (48, 48), 18: (106, 106),
         19: (640, 480), 20: (96, 16), 26: (134, 45), 27: (32, 32), 28: (72, 72), 29: (32, 16), 30: (160, 120),
         31: (134, 45), 32: (64, 64)}
BACKGROUND_SIZES = {**{k: (640, 480) for k in range(10)}, 12: (480, 480), 13: (640, 480), 15: (182, 26),
                    17: (64, 48)}
# Lengths in seconds of the effects (index: (shortest, longest)).
LENGTHS = {15: (0.1, 0.2), 16: (0.25, 0.35), 17: (0.5, 0.7), 18: (0.3, 0.8), 19: (0.35, 0.45), 20: (0.3, 0.4),
           21: (0.12, 0.18), 22: (1.8, 2.2), 23: (1.0, 1.4), 24: (0.6, 0.8), 25: (0.9, 1.1), 26: (0.5, 0.7),
           27: (0.1, 0.14), 28: (23.9, 24.1), 29: (23.9, 24.1), 30: (23.9, 24.1), 31: (23.9, 24.1),
           **{k: (0.6, 1.2) for k in range(32, 40)}}
LOOPS = {19, 25, 28, 29, 30, 31}
MAP_THEMES = ["building", "lab", "snow", "forest", "desert", "yard", "ruins", "arctic", "town", "cave"]
NEAR_ZERO = 0.02  # of full scale, at the ends of a loop
CLICK = 0.05  # of full scale, at the ends of any other sound
PICTURES = {19, 30}  # the title picture and the map previews cover their whole frame


def check_manifest(m):
    problems = []
    if sorted(m.objects) != list(range(73)):
        problems.append("objects must be 0-72")
    if m.room_order != list(range(23)):
        problems.append(f"room order must be 0-22, found {m.room_order}")
    if sorted(m.sounds) != list(range(40)):
        problems.append("sounds must be 0-39")
    if sorted(m.fonts) != list(range(6)):
        problems.append("fonts must be 0-5")
    if 0 not in m.shaders:
        problems.append("shader 0 is missing")
    for index, frames in FRAMES.items():
        sprite = m.sprites.get(index)
        if sprite is None or sprite.int("frames") != frames:
            problems.append(f"sprite {index} needs {frames} frames")
    for index, size in SIZES.items():
        if index in m.sprites and m.sprites[index].pair("size") != size:
            problems.append(f"sprite {index} must be {size[0]} x {size[1]}")
    for index, size in BACKGROUND_SIZES.items():
        if index not in m.backgrounds or m.backgrounds[index].pair("size") != size:
            problems.append(f"background {index} must be {size[0]} x {size[1]}")
    for k, theme in enumerate(MAP_THEMES):
        room = m.rooms.get(13 + k)
        if room is None or "map" not in room.fields or room.int("background", -1) != k:
            problems.append(f"room {13 + k} must be a map room on background {k}")
            continue
        with open(os.path.join(os.path.dirname(m.path), room.fields["map"]), encoding="utf-8") as f:
            title = f.readline()
        if title.partition("|")[2].strip() != theme:
            problems.append(f"room {13 + k} must have the {theme} theme")
        pauses = [i for i in m.room_instances(13 + k) if m.objects[i.object_index].name == "obj_pause"]
        if len(pauses) != 1:
            problems.append(f"room {13 + k} needs exactly one obj_pause")
    assert set(MAP_THEMES) == set(THEMES)
    return problems


def _frame_problems(what, img, size, opaque_ok):
    problems = []
    if img.size != size:
        problems.append(f"{what}: {img.size[0]} x {img.size[1]}, the manifest says {size[0]} x {size[1]}")
    alpha = np.asarray(img.convert("RGBA").getchannel("A"))
    if not alpha.any():
        problems.append(f"{what}: nothing drawn")
    if not opaque_ok and alpha.min() == 255:
        problems.append(f"{what}: no transparent pixels")
    return problems


def check_files(m, folder):
    problems = []
    for index, sprite in sorted(m.sprites.items()):
        w, h = sprite.pair("size")
        ox, oy = sprite.pair("origin")
        if not (0 <= ox < w and 0 <= oy < h):
            problems.append(f"sprite {index}: origin {ox},{oy} outside the frame")
        box = sprite.fields.get("box")
        if box and box != "full":
            left, top, right, bottom = (int(v) for v in box.split(","))
            if not (0 <= left <= right < w and 0 <= top <= bottom < h):
                problems.append(f"sprite {index}: box {box} outside the frame")
        # Full-box sprites and pictures may cover their whole frame; every other one needs a silhouette.
        opaque_ok = box == "full" or index in PICTURES
        for k, rel in enumerate(m.sprite_frame_files(sprite)):
            path = os.path.join(folder, rel)
            if not os.path.exists(path):
                problems.append(f"sprite {index} frame {k}: {rel} is missing")
                continue
            problems += _frame_problems(f"sprite {index} frame {k}", Image.open(path), (w, h), opaque_ok)
    for index, bg in sorted(m.backgrounds.items()):
        path = os.path.join(folder, bg.fields["file"])
        if not os.path.exists(path):
            problems.append(f"background {index}: {bg.fields['file']} is missing")
            continue
        img = Image.open(path)
        transparent = bg.int("transparent") == 1
        problems += _frame_problems(f"background {index}", img, bg.pair("size"), not transparent)
        if not transparent and np.asarray(img.convert("RGBA").getchannel("A")).min() != 255:
            problems.append(f"background {index}: has transparent pixels but is marked opaque")
    for index, sound in sorted(m.sounds.items()):
        path = os.path.join(folder, sound.fields["file"])
        if not os.path.exists(path):
            problems.append(f"sound {index}: {sound.fields['file']} is missing")
            continue
        problems += check_sound(index, sound, path)
    for shader in m.shaders.values():
        for key in ("vertex", "fragment"):
            path = os.path.join(folder, shader.fields[key])
            if not os.path.exists(path) or not open(path, encoding="utf-8").read().startswith("#version 120"):
                problems.append(f"shader {shader.index}: {shader.fields[key]} is missing or not GLSL 1.20")
    for room in m.rooms.values():
        if "map" in room.fields and not os.path.exists(os.path.join(folder, room.fields["map"])):
            problems.append(f"room {room.index}: {room.fields['map']} was not copied")
    return problems


def check_sound(index, sound, path):
    rate, channels, width, x = read_wav(path)
    what = f"sound {index} ({sound.name})"
    if (rate, channels, width) != (22050, 1, 2):
        return [f"{what}: {rate} Hz, {channels} channels, {width * 8} bits; expected 22050 Hz mono 16-bit"]
    problems = []
    seconds = len(x) / rate
    if len(x) == 0 or np.max(np.abs(x)) < 0.05:
        problems.append(f"{what}: silent")
        return problems
    low, high = LENGTHS.get(index, (0.2, 3.0))
    if not low <= seconds <= high:
        problems.append(f"{what}: {seconds:.2f} s, expected {low} to {high} s")
    if index in LOOPS or sound.fields.get("loop") == "1":
        if abs(x[0]) > NEAR_ZERO or abs(x[-1]) > NEAR_ZERO:
            problems.append(f"{what}: a loop must start and end near zero ({x[0]:.3f}, {x[-1]:.3f})")
    elif abs(x[0]) > CLICK or abs(x[-1]) > CLICK:
        problems.append(f"{what}: starts or ends with a jump ({x[0]:.3f}, {x[-1]:.3f}), which clicks")
    if index < 15:
        head = x[:rate // 2]
        if np.sqrt(np.mean(head ** 2)) < 0.03:
            problems.append(f"{what}: no speech in the first half second")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--assets")
    args = parser.parse_args()
    try:
        m = read_manifest(args.manifest)
    except (OSError, ManifestError) as e:
        print(e)
        return 1
    problems = check_manifest(m)
    if args.assets:
        problems += check_files(m, args.assets)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
