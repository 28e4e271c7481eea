#!/usr/bin/env python3
"""Draws assets/bundle/splash.png: "Made with TKG" in block letters on a dark gradient."""
import struct
import sys
import zlib

WIDTH, HEIGHT = 640, 360

# 5x7 block letters for the text.
GLYPHS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "d": ["00001", "00001", "01101", "10011", "10001", "10011", "01101"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "w": ["00000", "00000", "10001", "10001", "10101", "10101", "01010"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "t": ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    "h": ["10000", "10000", "10110", "11001", "10001", "10001", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    " ": ["00000"] * 7,
}


def draw_text(pixels, text, scale, top, colour):
    advance = 6 * scale
    left = (WIDTH - advance * len(text) + scale) // 2
    for index, char in enumerate(text):
        for row, bits in enumerate(GLYPHS[char]):
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = left + index * advance + col * scale + dx
                        y = top + row * scale + dy
                        pixels[y][x] = colour


def main(path):
    pixels = []
    for y in range(HEIGHT):
        shade = 24 + (40 * y) // HEIGHT
        pixels.append([(shade // 2, shade // 2, shade, 255)] * WIDTH)
        pixels[-1] = list(pixels[-1])
    draw_text(pixels, "Made with", 5, 110, (200, 200, 210, 255))
    draw_text(pixels, "TKG", 12, 170, (255, 170, 40, 255))
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/bundle/splash.png")
