"""Drawing helpers: shapes drawn at 4x and reduced for smooth edges, outlines, text from DejaVu, PNG output."""
import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SCALE = 4


class Canvas:
    """An RGBA picture drawn in its own pixel units at SCALE times the size."""

    def __init__(self, w, h, background=(0, 0, 0, 0), zoom=1):
        # zoom draws the same picture larger (for the menu and intro art).
        self.w, self.h, self.k = w * zoom, h * zoom, SCALE * zoom
        self.image = Image.new("RGBA", (self.w * SCALE, self.h * SCALE), background)
        self.draw = ImageDraw.Draw(self.image)

    def _box(self, x0, y0, x1, y1):
        return [x0 * self.k, y0 * self.k, x1 * self.k - 1, y1 * self.k - 1]

    def rect(self, x0, y0, x1, y1, fill, radius=0):
        if radius:
            self.draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius * self.k, fill=_rgba(fill))
        else:
            self.draw.rectangle(self._box(x0, y0, x1, y1), fill=_rgba(fill))

    def ellipse(self, cx, cy, rx, ry, fill, width=0):
        box = self._box(cx - rx, cy - ry, cx + rx, cy + ry)
        if width:
            self.draw.ellipse(box, outline=_rgba(fill), width=int(width * self.k))
        else:
            self.draw.ellipse(box, fill=_rgba(fill))

    def polygon(self, points, fill):
        self.draw.polygon([(x * self.k, y * self.k) for x, y in points], fill=_rgba(fill))

    def line(self, points, fill, width):
        self.draw.line([(x * self.k, y * self.k) for x, y in points], fill=_rgba(fill), width=int(width * self.k),
                       joint="curve")

    def text(self, x, y, text, size, fill, font="DejaVuSans-Bold.ttf", anchor="mm"):
        face = ImageFont.truetype(FONT_DIR + font, int(size * self.k))
        self.draw.text((x * self.k, y * self.k), text, font=face, fill=_rgba(fill), anchor=anchor)

    def result(self):
        return self.image.resize((self.w, self.h), Image.LANCZOS)


def _rgba(c):
    return tuple(c) if len(c) == 4 else tuple(c) + (255,)


def outline(image, colour, width=1):
    """Puts a dark ring of `width` px under the picture's opaque parts, so silhouettes read on any floor."""
    alpha = image.getchannel("A")
    grown = alpha.filter(ImageFilter.MaxFilter(2 * width + 1))
    ring = Image.new("RGBA", image.size, _rgba(colour))
    ring.putalpha(grown)
    return Image.alpha_composite(ring, image)


def shadow(image, dx=2, dy=2, strength=90):
    """A soft drop shadow below and to the right."""
    alpha = np.asarray(image.getchannel("A"), dtype=np.float32)
    moved = np.zeros_like(alpha)
    moved[dy:, dx:] = alpha[:alpha.shape[0] - dy, :alpha.shape[1] - dx]
    shade = Image.fromarray((moved * strength / 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(1))
    layer = Image.new("RGBA", image.size, (0, 0, 0, 255))
    layer.putalpha(shade)
    return Image.alpha_composite(layer, image)


def save_png(image, path):
    # No text chunks or times are written, so the same drawing gives the same file.
    image.save(path, format="PNG", optimize=False, compress_level=9)


def from_array(rgb, alpha=None):
    rgb = np.clip(rgb, 0, 255).astype(np.uint8)
    if alpha is None:
        alpha = np.full(rgb.shape[:2], 255, np.uint8)
    return Image.fromarray(np.dstack([rgb, np.clip(alpha, 0, 255).astype(np.uint8)]), "RGBA")


def value_noise(rng, w, h, cell):
    """Smooth noise in 0..1: random values on a grid of `cell` px, bilinearly interpolated (wraps around)."""
    gw, gh = max(1, w // cell), max(1, h // cell)
    grid = rng.random((gh + 1, gw + 1))
    grid[-1, :] = grid[0, :]
    grid[:, -1] = grid[:, 0]
    ys = np.linspace(0, gh, h, endpoint=False)
    xs = np.linspace(0, gw, w, endpoint=False)
    y0, x0 = ys.astype(int), xs.astype(int)
    fy, fx = (ys - y0)[:, None], (xs - x0)[None, :]
    fy, fx = fy * fy * (3 - 2 * fy), fx * fx * (3 - 2 * fx)
    a = grid[y0][:, x0]
    b = grid[y0][:, x0 + 1]
    c = grid[y0 + 1][:, x0]
    d = grid[y0 + 1][:, x0 + 1]
    return a * (1 - fx) * (1 - fy) + b * fx * (1 - fy) + c * (1 - fx) * fy + d * fx * fy
