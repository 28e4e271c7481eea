"""Small synthesis kit on numpy arrays of float samples at 22050 Hz: noise, envelopes, filters, a plucked string,
WAVE output, and turning a periodic buffer into a loop that starts and ends at a zero crossing."""
import wave

import numpy as np

RATE = 22050


def samples(seconds):
    return int(round(seconds * RATE))


def time(n):
    return np.arange(n) / RATE


def noise(rng, n):
    return rng.uniform(-1, 1, n)


def decay(n, seconds):
    """Exponential fall to 1/e after `seconds`."""
    return np.exp(-time(n) / seconds)


def attack(n, seconds):
    return np.clip(time(n) / max(seconds, 1e-6), 0, 1)


def filtered(x, low=None, high=None, order=2):
    """Circular FFT filter with smooth band edges: high-pass above `low` Hz, low-pass below `high` Hz. On a buffer
    that is one period of a loop the result is still one period."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    gain = np.ones_like(f)
    if high:
        gain /= np.sqrt(1 + (f / high) ** (2 * order))
    if low:
        gain *= 1 / np.sqrt(1 + (low / np.maximum(f, 1e-3)) ** (2 * order))
    return np.fft.irfft(spectrum * gain, len(x))


def formants(x, peaks):
    """Shapes a buzz with resonances: peaks = [(frequency, width, gain), ...]."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    gain = np.zeros_like(f)
    for centre, width, level in peaks:
        gain += level * np.exp(-0.5 * ((f - centre) / width) ** 2)
    return np.fft.irfft(spectrum * gain, len(x))


def sweep(n, f0, f1, shape="sine"):
    """A tone whose frequency glides from f0 to f1 (exponentially)."""
    freq = f0 * (f1 / f0) ** (np.arange(n) / max(n - 1, 1))
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    if shape == "saw":
        return 2 * ((phase / (2 * np.pi)) % 1.0) - 1
    return np.sin(phase)


def pluck(rng, freq, seconds, damping=0.996):
    """A plucked string: a burst of noise fed round a delay line of one period with a gentle low-pass."""
    n = samples(seconds)
    period = max(2, int(round(RATE / freq)))
    y = np.zeros(n + period + 1)
    y[:period + 1] = rng.uniform(-1, 1, period + 1)
    i = period + 1
    while i < len(y):
        end = min(i + period, len(y))
        y[i:end] = damping * 0.5 * (y[i - period:end - period] + y[i - period - 1:end - period - 1])
        i = end
    return y[:n]


def add_wrapped(buffer, sound, at):
    """Adds `sound` into a looping buffer starting at sample `at`, wrapping past the end."""
    idx = (np.arange(len(sound)) + at) % len(buffer)
    np.add.at(buffer, idx, sound)


def loop_at_zero(x):
    """Rotates one period of a loop so that it starts just after a rising zero crossing: it then begins and ends
    near zero and still repeats without a seam."""
    rising = np.nonzero((x[:-1] < 0) & (x[1:] >= 0))[0]
    if len(rising) == 0:
        return x
    k = rising[np.argmin(np.abs(x[rising]) + np.abs(x[rising + 1]))] + 1
    return np.roll(x, -k)


def normalise(x, peak=0.9):
    top = np.max(np.abs(x))
    return x if top == 0 else x * (peak / top)


def fade_in(x, seconds=0.002):
    """A ramp of a few samples at the start, so a sound never begins with a jump."""
    n = min(len(x), samples(seconds))
    x = x.copy()
    x[:n] *= np.linspace(0, 1, n)
    return x


def fade_out(x, seconds):
    n = min(len(x), samples(seconds))
    x = x.copy()
    x[len(x) - n:] *= np.linspace(1, 0, n)
    return x


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    """(rate, channels, sample width in bytes, samples as floats in -1..1)."""
    with wave.open(path, "rb") as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    data = np.frombuffer(raw, "<i2").astype(np.float64) / 32768 if width == 2 else np.zeros(0)
    return rate, channels, width, data
