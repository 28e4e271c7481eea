// The particle shapes and the spare image of the embedded resource table: 64 x 64 white images whose alpha channel
// draws the shape, centred on (32, 32). Everything is computed, so the table comes out the same on every build.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace EmbeddedArt
{

constexpr int kShapeSize = 64;

inline float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Deterministic value noise in 0..1 from an integer hash.
inline float HashNoise(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

inline float SmoothNoise(float x, float y, uint32_t seed)
{
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
    float c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

inline float Turbulence(float x, float y, uint32_t seed)
{
    return 0.5f * SmoothNoise(x / 8, y / 8, seed) + 0.3f * SmoothNoise(x / 4, y / 4, seed + 1) +
           0.2f * SmoothNoise(x / 2, y / 2, seed + 2);
}

// Alpha of shape `shape` (0-13) at pixel (x, y); 255 means opaque.
inline float ShapeAlpha(int shape, int x, int y)
{
    float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    float angle = std::atan2(-dy, dx);
    switch (shape)
    {
        case 0: // pixel: a dot with a faint halo
        {
            int ax = std::abs(x - 32), ay = std::abs(y - 32);
            if (ax == 0 && ay == 0) return 255;
            if (ax + ay == 1) return 118;
            if (ax == 1 && ay == 1) return 45;
            if (ax + ay == 2 && (ax == 0 || ay == 0)) return 26;
            return 0;
        }
        case 1: // disk
            return 255 * Clamp01((29.5f - r) / 2.5f);
        case 2: // square
            if (x < 3 || x > 60 || y < 3 || y > 60) return 0;
            return (x == 3 || x == 60 || y == 3 || y == 60) ? 105 : 255;
        case 3: // line
        {
            if (x < 4 || x > 59 || y < 27 || y > 37) return 0;
            float v = y < 29 ? float(y - 26) / 3.0f : y > 34 ? float(38 - y) / 4.0f : 1.0f;
            float h = std::min(1.0f, float(std::min(x - 3, 60 - x)) / 5.0f);
            return 255 * v * h;
        }
        case 4: // star, five points, one upward
        {
            float spoke = std::cos(5.0f * (angle - 1.5707964f) / 2.0f);
            float edge = 13.0f + 17.0f * std::pow(std::fabs(spoke), 3.0f);
            return 222 * Clamp01((edge - r) / 3.0f);
        }
        case 5: // circle outline
            return 206 * Clamp01(1.0f - std::fabs(r - 26.0f) / 2.0f);
        case 6: // ring
            if (r < 8 || r > 28) return 0;
            return r < 24 ? 230 * (r - 8.0f) / 16.0f : 230 * (28.0f - r) / 4.0f;
        case 7: // sphere
            return 238 * Clamp01(1.0f - r / 30.0f);
        case 8: // flare
            return r <= 2 ? 255 : std::max(0.0f, std::min(255.0f, 510.0f / r - 6.0f));
        case 9: // spark: a bright core with thin rays
        {
            if (r > 25) return 0;
            float core = Clamp01((5.0f + 2.0f * HashNoise(int(angle * 3), 0, 9) - r) / 2.0f);
            float rays = std::pow(std::fabs(std::cos(4.0f * angle)), 40.0f) * Clamp01((25.0f - r) / 12.0f);
            return 255 * std::max(core, rays);
        }
        case 10: // explosion: an irregular cloudy blob
        {
            float blob = 180.0f + 40.0f * (Turbulence(float(x), float(y), 10) - 0.5f);
            float fall = Clamp01((31.0f - r + 8.0f * (Turbulence(float(x), float(y), 20) - 0.5f)) / 16.0f);
            return blob * fall;
        }
        case 11: // cloud: faint patches over the whole square
            return 92 * Clamp01((Turbulence(float(x), float(y), 30) - 0.3f) / 0.5f);
        case 12: // smoke
            return 205 * std::exp(-(r * r) / (16.9f * 16.9f));
        default: // snow: a body with rounded points at top and bottom and two lobes on each side
        {
            float body = Clamp01((10.0f - std::sqrt(dx * dx * 1.0f + dy * dy * 0.16f)) / 1.5f);
            float lobes = 0;
            for (int side = -1; side <= 1; side += 2)
            {
                for (int level = -1; level <= 1; level += 2)
                {
                    float lx = dx - side * 13.0f, ly = dy - level * 9.0f;
                    lobes = std::max(lobes, Clamp01((9.0f - std::sqrt(lx * lx + ly * ly)) / 3.0f) * 0.8f);
                }
            }
            return 255 * std::max(body, lobes);
        }
    }
}

// A "RAW " image: magic, u32 width, u32 height, u32 format (0: four bytes a pixel), pixels.
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline std::vector<uint8_t> RawImage(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
    AppendU32(out, uint32_t(width));
    AppendU32(out, uint32_t(height));
    AppendU32(out, 0);
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

inline std::vector<uint8_t> ShapeImage(int shape)
{
    std::vector<uint8_t> rgba(kShapeSize * kShapeSize * 4);
    for (int y = 0; y < kShapeSize; ++y)
    {
        for (int x = 0; x < kShapeSize; ++x)
        {
            uint8_t* p = &rgba[(y * kShapeSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(std::min(255.0f, std::max(0.0f, ShapeAlpha(shape, x, y)))));
        }
    }
    return RawImage(kShapeSize, kShapeSize, rgba);
}

// The unused first entry: an opaque grey checkerboard.
inline std::vector<uint8_t> CheckerImage()
{
    std::vector<uint8_t> rgba(kShapeSize * kShapeSize * 4);
    for (int y = 0; y < kShapeSize; ++y)
    {
        for (int x = 0; x < kShapeSize; ++x)
        {
            uint8_t v = ((x / 8 + y / 8) & 1) ? 200 : 120;
            uint8_t* p = &rgba[(y * kShapeSize + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return RawImage(kShapeSize, kShapeSize, rgba);
}

} // namespace EmbeddedArt
