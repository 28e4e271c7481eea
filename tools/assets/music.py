"""The four music loops, 24 seconds each, played from note patterns. Every note is added into a circular buffer
(a note running past the end continues at the start), so the loop is seamless by construction."""
import numpy as np

from synth import RATE, add_wrapped, attack, decay, filtered, loop_at_zero, noise, normalise, pluck, samples, time

LENGTH = 24.0

# Chords are MIDI note lists, one per bar, repeated to fill the loop. Rhythms are beat positions within a bar;
# melodies are (beat from the loop start, length in beats, MIDI note).
TRACKS = {
    "menu": dict(  # calm: slow pads, soft plucked arpeggios
        bpm=80, beats_per_bar=4,
        chords=[[50, 57, 62, 65], [46, 53, 58, 62], [41, 48, 53, 57], [48, 55, 60, 64]],
        pad=0.22, arp=[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], arp_level=0.22, bass=[0], bass_level=0.35,
        drums=None,
        melody=[(0, 2, 74), (2, 1, 72), (3, 1, 69), (4, 3, 70), (8, 2, 72), (10, 2, 69), (12, 4, 67),
                (16, 2, 74), (18, 1, 76), (19, 1, 77), (20, 3, 74), (24, 2, 72), (26, 2, 70), (28, 4, 69)],
        melody_level=0.18),
    "survival": dict(  # driving: eighth-note bass, full drum kit
        bpm=120, beats_per_bar=4,
        chords=[[45, 52, 57], [41, 48, 53], [43, 50, 55], [40, 47, 52]],
        pad=0.0, arp=[0, 0.75, 1.5, 2, 2.75, 3.5], arp_level=0.2,
        bass=[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], bass_level=0.45,
        drums=dict(kick=[0, 1.5, 2], snare=[1, 3], hat=[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5]),
        melody=[(k * 16 + b, l, n) for k in range(3) for b, l, n in
                ((0, 1.5, 69), (1.5, 0.5, 72), (2, 2, 76), (4, 1.5, 77), (5.5, 0.5, 76), (6, 2, 72),
                 (8, 1.5, 74), (9.5, 0.5, 72), (10, 2, 71), (12, 4, 69))],
        melody_level=0.16),
    "zombies": dict(  # dark: low drone, slow heartbeat, bell
        bpm=90, beats_per_bar=4,
        chords=[[36, 43, 48, 51], [32, 39, 44, 48], [36, 43, 48, 51], [31, 38, 43, 47]],
        pad=0.3, arp=[0, 1.5, 3], arp_level=0.16, bass=[0, 2], bass_level=0.4,
        drums=dict(kick=[0, 0.4], snare=[], hat=[]),
        melody=[(4, 3, 63), (12, 3, 62), (20, 3, 63), (28, 2, 67), (30, 2, 66)],
        melody_level=0.16, bell=True),
    "custom": dict(  # bright: major key, quick plucks and claps
        bpm=150, beats_per_bar=4,
        chords=[[48, 55, 60, 64], [43, 50, 55, 59], [45, 52, 57, 60], [41, 48, 53, 57], [43, 50, 55, 59]],
        pad=0.12, arp=[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], arp_level=0.2, bass=[0, 1, 2, 3], bass_level=0.35,
        drums=dict(kick=[0, 2], snare=[1, 3], hat=[0.5, 1.5, 2.5, 3.5]),
        melody=[(k * 20 + b, l, n) for k in range(3) for b, l, n in
                ((0, 1, 72), (1, 1, 76), (2, 2, 79), (4, 1, 79), (5, 1, 77), (6, 2, 74), (8, 1, 72),
                 (9, 1, 76), (10, 2, 81), (12, 2, 77), (14, 2, 76), (16, 1, 74), (17, 1, 76), (18, 2, 79))],
        melody_level=0.15),
}


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def _pad(note, seconds):
    n = samples(seconds + 0.6)
    t = time(n)
    f = midi_hz(note)
    tone = np.sin(2 * np.pi * f * t) + 0.35 * np.sin(2 * np.pi * 2 * f * t) + 0.2 * np.sin(2 * np.pi * f * 1.003 * t)
    env = attack(n, 0.4) * np.clip((seconds + 0.6 - t) / 0.6, 0, 1)
    return tone * env


def _bass(note, seconds):
    n = samples(seconds)
    t = time(n)
    phase = midi_hz(note) * t
    saw = 2 * (phase % 1.0) - 1
    return filtered(saw, high=400) * attack(n, 0.005) * decay(n, seconds * 0.8)


def _bell(note, seconds):
    n = samples(seconds)
    t = time(n)
    f = midi_hz(note)
    return (np.sin(2 * np.pi * f * t) + 0.5 * np.sin(2 * np.pi * f * 2.76 * t)) * decay(n, seconds / 3)


def _drum(rng, kind):
    if kind == "kick":
        n = samples(0.3)
        f = 110 * np.exp(-time(n) / 0.04) + 45
        return np.sin(2 * np.pi * np.cumsum(f) / RATE) * decay(n, 0.12)
    if kind == "snare":
        n = samples(0.2)
        return filtered(noise(rng, n), low=900, high=7000) * decay(n, 0.05) * 0.7 + \
            np.sin(2 * np.pi * 190 * time(n)) * decay(n, 0.04) * 0.4
    n = samples(0.06)
    return filtered(noise(rng, n), low=6000) * decay(n, 0.012) * 0.35


def track(name, seed):
    song = TRACKS[name]
    rng = np.random.default_rng(seed)
    beat = 60.0 / song["bpm"]
    bar_beats = song["beats_per_bar"]
    bars = int(round(LENGTH / (beat * bar_beats)))
    out = np.zeros(samples(LENGTH))

    def at(beats):
        return int(round(beats * beat * RATE))

    for bar in range(bars):
        chord = song["chords"][bar % len(song["chords"])]
        start = bar * bar_beats
        if song["pad"]:
            for note in chord:
                add_wrapped(out, _pad(note + 12, bar_beats * beat) * song["pad"] / len(chord), at(start))
        for b in song["bass"]:
            add_wrapped(out, _bass(chord[0] - 12 if chord[0] > 40 else chord[0], beat * 0.9) * song["bass_level"],
                        at(start + b))
        for k, b in enumerate(song["arp"]):
            note = chord[k % len(chord)] + 12
            add_wrapped(out, pluck(rng, midi_hz(note), beat * 1.5) * song["arp_level"], at(start + b))
        if song["drums"]:
            for kind, beats in song["drums"].items():
                for b in beats:
                    add_wrapped(out, _drum(rng, kind), at(start + b))
    for b, length, note in song["melody"]:
        if song.get("bell"):
            voice = _bell(note, length * beat * 2)
        else:
            pad = _pad(note, length * beat * 0.8)
            voice = pluck(rng, midi_hz(note), len(pad) / RATE, 0.998) * 0.7 + pad * 0.3
        add_wrapped(out, voice * song["melody_level"], at(b))
    return loop_at_zero(normalise(out, 0.8))
