"""Announcer lines, spoken by espeak-ng's formant synthesiser, trimmed and levelled."""
import os
import subprocess
import tempfile

import numpy as np

from synth import RATE, fade_out, filtered, normalise, read_wav

LINES = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
         "next level", "Kestrova", "Survival", "Zombies", "Custom level"]
# A deep, slow voice: a male variant at a low pitch.
ESPEAK = ["espeak-ng", "-v", "en-us+m3", "-p", "32", "-s", "140", "-a", "160"]


def speak(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "line.wav")
        subprocess.run(ESPEAK + ["-w", path, text], check=True, stdout=subprocess.DEVNULL)
        rate, channels, width, x = read_wav(path)
    if rate != RATE or channels != 1 or width != 2:
        raise RuntimeError(f"espeak-ng wrote {rate} Hz, {channels} channels, {width * 8} bits")
    # Cut the silence before and after the words, keeping a short breath of room.
    loud = np.nonzero(np.abs(x) > 0.02 * np.max(np.abs(x)))[0]
    start = max(0, loud[0] - int(0.02 * RATE))
    end = min(len(x), loud[-1] + int(0.08 * RATE))
    x = filtered(x[start:end], low=90, high=7000)
    return fade_out(normalise(x, 0.9), 0.02)
