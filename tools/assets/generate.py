#!/usr/bin/env python3
"""Writes the game's generated assets into a folder, as assets/game.manifest names them:

    generate.py --manifest assets/game.manifest --out build/assets

sprites/<name>_<frame>.png, backgrounds/<name>.png, sounds/<name>.wav, and copies of the map texts and shader
sources. Every random choice comes from a fixed seed, so two runs write the same files.
"""
import argparse
import os
import shutil
import sys
from concurrent.futures import ProcessPoolExecutor

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backgrounds  # noqa: E402
import music  # noqa: E402
import palette  # noqa: E402
import sounds  # noqa: E402
import sprites  # noqa: E402
import voices  # noqa: E402
from canvas import save_png  # noqa: E402
from manifest import read_manifest  # noqa: E402
from maps import read_map  # noqa: E402
from synth import write_wav  # noqa: E402


def rng(seed):
    return np.random.default_rng(seed)


# Sprite name -> frames. Map previews and the intro picture need the map floors and are drawn apart.
SPRITES = {
    "spr_player": sprites.player,
    "spr_enemy": sprites.soldier,
    "spr_enemy_mask": sprites.soldier_mask,
    "spr_zombie": sprites.zombie,
    "spr_wall": sprites.wall_block,
    "spr_bolt": sprites.bolt,
    "spr_bullet": lambda: sprites.bullet(palette.BULLET_YELLOW),
    "spr_hole": sprites.hole,
    "spr_bullet2": lambda: sprites.bullet(palette.BULLET_ORANGE),
    "spr_rocket": sprites.rocket,
    "spr_shell": sprites.shell,
    "spr_blood": lambda: sprites.splat(rng(11), palette.BLOOD),
    "spr_zombie_blood": lambda: sprites.splat(rng(12), palette.ZOMBIE_GREEN),
    "spr_spark": sprites.spark,
    "spr_flash": sprites.muzzle_flash,
    "spr_smoke": sprites.smoke,
    "spr_flame": sprites.flame,
    "spr_touch_mask": sprites.touch_mask,
    "spr_stick": sprites.sticks,
    "spr_volume_bar": sprites.volume_bar,
    "spr_gp_neutral": sprites.glyphs_numbered,
    "spr_gp_shapes": sprites.glyphs_shapes,
    "spr_gp_letters": sprites.glyphs_letters,
    "spr_keys": lambda: sprites.key_caps(False),
    "spr_keys_return": lambda: sprites.key_caps(True),
    "spr_button": sprites.button,
    "spr_cursor": sprites.cursor,
    "spr_crosshair": sprites.crosshair,
    "spr_name_tag": sprites.name_tags,
    "spr_slot_box": lambda: sprites.button(slot=True),
    "spr_menu_smoke": sprites.menu_smoke,
}

BACKGROUNDS = {
    "bg_menu": backgrounds.menu_art,
    "bg_zombie_menu": backgrounds.zombie_menu_art,
    "bg_game_over": backgrounds.game_over_title,
    "bg_pause_button": backgrounds.pause_button,
}

EFFECTS = {
    "snd_bullet_shell": sounds.shell_clink,
    "snd_pistol": sounds.pistol,
    "snd_minigun_stop": sounds.minigun_stop,
    "snd_minigun_start": sounds.minigun_start,
    "snd_minigun": sounds.minigun_loop,
    "snd_cross_bow": sounds.crossbow,
    "snd_assault_rifle": sounds.rifle,
    "snd_rocket_shot": sounds.rocket_flight,
    "snd_rocket_hit": sounds.explosion,
    "snd_sniper": sounds.sniper,
    "snd_fire": sounds.flame_loop,
    "snd_shotgun": sounds.shotgun,
    "snd_submichenegun": sounds.burst,
}
MUSIC = {"snd_music": "menu", "snd_survival": "survival", "snd_zombie": "zombies", "snd_custom": "custom"}
VOICE_NAMES = ["snd_vc_one", "snd_vc_two", "snd_vc_three", "snd_vc_four", "snd_vc_five", "snd_vc_six",
               "snd_vc_seven", "snd_vc_eight", "snd_vc_nine", "snd_vc_ten", "snd_vc_next", "snd_vc_intro",
               "snd_vc_survival", "snd_vc_zombie", "snd_vc_custom"]


def make_sound(name, index):
    """Samples of one sound of the manifest (run in a worker process)."""
    if name in EFFECTS:
        return EFFECTS[name](rng(100 + index))
    if name in MUSIC:
        return music.track(MUSIC[name], 200 + index)
    if name in VOICE_NAMES:
        return voices.speak(voices.LINES[VOICE_NAMES.index(name)])
    if name.startswith("snd_zm"):
        return sounds.groan(int(name[6:]) - 1)
    raise KeyError(f"no generator for sound {name}")


def _write_sound(job):
    name, index, path = job
    write_wav(path, make_sound(name, index))
    return path


def _write_frames(out, sprite, m, frames):
    w, h = sprite.pair("size")
    files = m.sprite_frame_files(sprite)
    if len(frames) != len(files):
        raise RuntimeError(f"{sprite.name}: drew {len(frames)} frames, the manifest says {len(files)}")
    for frame, rel in zip(frames, files):
        if frame.size != (w, h):
            raise RuntimeError(f"{sprite.name}: drew {frame.size}, the manifest says {w} x {h}")
        save_png(frame.convert("RGBA"), os.path.join(out, rel))


def _draw_images(manifest_path, out):
    m = read_manifest(manifest_path)
    source = os.path.dirname(os.path.abspath(manifest_path))
    map_rooms = [r for _, r in sorted(m.rooms.items()) if "map" in r.fields]
    floors, map_list = [], []
    for k, room in enumerate(map_rooms):
        level = read_map(os.path.join(source, room.fields["map"]))
        floor = backgrounds.map_floor(level, 300 + k)
        bg = m.backgrounds[room.int("background")]
        save_png(floor, os.path.join(out, bg.fields["file"]))
        floors.append(floor)
        map_list.append(level)
    for bg in m.backgrounds.values():
        if bg.name in BACKGROUNDS:
            save_png(BACKGROUNDS[bg.name](), os.path.join(out, bg.fields["file"]))
    for sprite in m.sprites.values():
        if sprite.name == "spr_map_preview":
            frames = sprites.map_previews(floors, map_list)
        elif sprite.name == "spr_intro":
            frames = sprites.intro(floors[0])
        else:
            frames = SPRITES[sprite.name]()
        _write_frames(out, sprite, m, frames)


def generate(manifest_path, out, workers=None):
    m = read_manifest(manifest_path)
    source = os.path.dirname(os.path.abspath(manifest_path))
    for folder in ("sprites", "backgrounds", "sounds", "maps", "shaders"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    for room in m.rooms.values():
        if "map" in room.fields:
            shutil.copyfile(os.path.join(source, room.fields["map"]), os.path.join(out, room.fields["map"]))
    for shader in m.shaders.values():
        for key in ("vertex", "fragment"):
            shutil.copyfile(os.path.join(source, shader.fields[key]), os.path.join(out, shader.fields[key]))
    jobs = [(s.name, i, os.path.join(out, s.fields["file"])) for i, s in sorted(m.sounds.items())]
    # The longest jobs (music) go first so the workers finish together.
    jobs.sort(key=lambda j: j[0] not in MUSIC)
    with ProcessPoolExecutor(max_workers=workers) as pool:
        images = pool.submit(_draw_images, manifest_path, out)
        list(pool.map(_write_sound, jobs))
        images.result()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--jobs", type=int, default=None, help="worker processes (default: one per core)")
    args = parser.parse_args()
    generate(args.manifest, args.out, args.jobs)


if __name__ == "__main__":
    main()
