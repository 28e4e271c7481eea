"""Gun, effect and zombie sounds. Each function takes a numpy random generator and returns float samples."""
import numpy as np

from synth import (RATE, add_wrapped, attack, decay, fade_in, fade_out, filtered, formants, loop_at_zero, noise,
                   normalise, pluck, samples, sweep, time)


def _shot(rng, seconds, high, body, thump_hz, tail):
    n = samples(seconds)
    crack = filtered(noise(rng, n), low=200, high=high) * decay(n, body)
    thump = sweep(n, thump_hz, thump_hz * 0.4) * decay(n, body * 1.6)
    rumble = filtered(noise(rng, n), high=500) * decay(n, tail) * 0.6
    x = crack + 0.8 * thump + rumble
    return fade_out(normalise(x * attack(n, 0.001)), 0.02)


def shell_clink(rng):
    n = samples(0.15)
    x = np.zeros(n)
    for start, level in ((0, 1.0), (samples(0.055), 0.45), (samples(0.095), 0.2)):
        m = n - start
        t = time(m)
        ring = sum(np.sin(2 * np.pi * f * t) * a for f, a in ((3150, 1.0), (4720, 0.6), (6310, 0.35)))
        x[start:] += level * ring * decay(m, 0.012)
    return fade_out(normalise(x, 0.6), 0.01)


def pistol(rng):
    return _shot(rng, 0.3, 3500, 0.03, 150, 0.08)


def rifle(rng):
    return _shot(rng, 0.15, 5000, 0.018, 180, 0.04)


def burst(rng):
    return _shot(rng, 0.12, 6000, 0.014, 200, 0.03)


def sniper(rng):
    n = samples(0.7)
    dry = _shot(rng, 0.7, 7000, 0.02, 110, 0.05)
    x = dry.copy()
    for delay, level in ((0.11, 0.45), (0.23, 0.25), (0.37, 0.12)):
        d = samples(delay)
        x[d:] += filtered(dry[:n - d], high=1800) * level
    return fade_out(normalise(x), 0.08)


def shotgun(rng):
    n = samples(0.6)
    x = _shot(rng, 0.6, 3000, 0.06, 90, 0.15)
    for at in (0.42, 0.5):
        d = samples(at)
        m = samples(0.03)
        x[d:d + m] += filtered(noise(rng, m), low=2000) * decay(m, 0.005) * 0.5
    return fade_out(normalise(x[:n]), 0.03)


def crossbow(rng):
    n = samples(0.35)
    twang = pluck(rng, 196, 0.35, 0.992) * decay(n, 0.12)
    thwack = filtered(noise(rng, n), low=600, high=3000) * decay(n, 0.01)
    return fade_in(fade_out(normalise(twang + thwack * 0.7), 0.03))


def _whine(n, f0, f1):
    return sweep(n, f0, f1, "saw") * 0.35 + sweep(n, f0 * 2, f1 * 2) * 0.25


def minigun_start(rng):
    n = samples(0.5)
    x = _whine(n, 120, 880) * np.linspace(0.2, 1, n) + filtered(noise(rng, n), high=1500) * 0.15
    return fade_in(fade_out(normalise(filtered(x, high=4000), 0.7), 0.01))


def minigun_stop(rng):
    n = samples(0.6)
    x = _whine(n, 880, 110) * np.linspace(1, 0, n) ** 1.5 + filtered(noise(rng, n), high=1200) * 0.1 * \
        decay(n, 0.2)
    return fade_in(fade_out(normalise(filtered(x, high=4000), 0.7), 0.05))


def minigun_loop(rng):
    # 0.4 s holds 8 shots and 352 whole cycles of the 880 Hz whine, so the period closes on itself.
    n = samples(0.4)
    x = np.sin(2 * np.pi * 880 * time(n)) * 0.12 + np.sin(2 * np.pi * 1760 * time(n)) * 0.06
    m = samples(0.05)
    for k in range(8):
        shot = filtered(noise(rng, m), low=150, high=5000) * decay(m, 0.01) + \
            np.sin(2 * np.pi * 140 * time(m)) * decay(m, 0.015) * 0.6
        add_wrapped(x, shot, k * n // 8)
    return loop_at_zero(normalise(filtered(x, high=6000), 0.8))


def flame_loop(rng):
    # Circular filtering keeps the noise periodic; the flutter makes 5 whole cycles in the second.
    n = samples(1.0)
    roar = filtered(noise(rng, n), low=120, high=1400)
    hiss = filtered(noise(rng, n), low=2500, high=6000) * 0.25
    flutter = 1 + 0.25 * np.sin(2 * np.pi * 5 * time(n)) + 0.1 * np.sin(2 * np.pi * 13 * time(n))
    return loop_at_zero(normalise((roar + hiss) * flutter, 0.8))


def rocket_flight(rng):
    n = samples(2.0)
    roar = filtered(noise(rng, n), low=80, high=1800)
    env = np.clip(time(n) / 0.15, 0, 1) * (1 - 0.2 * time(n) / 2)
    whistle = sweep(n, 900, 700) * 0.08
    return fade_out(normalise((roar + whistle) * env, 0.8), 0.3)


def explosion(rng):
    n = samples(1.2)
    body = filtered(noise(rng, n), high=900) * decay(n, 0.25)
    crack = filtered(noise(rng, n), low=800, high=5000) * decay(n, 0.03)
    boom = sweep(n, 70, 30) * decay(n, 0.35)
    x = (body + crack * 0.6 + boom * 1.4) * attack(n, 0.002)
    return fade_out(normalise(x), 0.2)


# Zombie groans: low buzz through vowel resonances, each from its own seed (length, pitch, vowel glide).
VOWELS = [[(650, 90, 1.0), (1100, 120, 0.6), (2450, 200, 0.25)],   # "aa"
          [(420, 70, 1.0), (800, 100, 0.5), (2300, 200, 0.15)],    # "oo"
          [(550, 80, 1.0), (1750, 150, 0.45), (2500, 200, 0.2)],   # "eh"
          [(350, 60, 1.0), (650, 90, 0.5), (2200, 200, 0.12)]]     # "uu"


def groan(seed):
    rng = np.random.default_rng(1000 + seed)
    seconds = 0.6 + 0.6 * rng.random()
    n = samples(seconds)
    f0 = 70 + 45 * rng.random()
    wobble = 1 + 0.06 * np.sin(2 * np.pi * rng.uniform(3, 7) * time(n)) - 0.15 * time(n) / seconds
    phase = np.cumsum(f0 * wobble) / RATE
    buzz = 2 * (phase % 1.0) - 1 + 0.3 * noise(rng, n)
    a, b = VOWELS[seed % 4], VOWELS[(seed + 1 + rng.integers(3)) % 4]
    glide = np.clip((time(n) / seconds - 0.3) / 0.4, 0, 1)
    x = formants(buzz, a) * (1 - glide) + formants(buzz, b) * glide
    x = filtered(x, high=3000)
    env = np.clip(time(n) / 0.12, 0, 1) * np.clip((seconds - time(n)) / 0.25, 0, 1)
    return fade_out(normalise(x * env, 0.85), 0.02)
