/*
 * Decodes a PVRTC image to 8-bit RGBA in passes that build on each other. DecompressPVRTC first
 * unpacks the modulation bits of the whole block grid into one weight per pixel. For 2 bpp a
 * second pass fills in the weights that were not stored; it reads neighbours from other blocks, so
 * the whole grid has to be unpacked by then. The last pass interpolates the block colours for each
 * output pixel and blends them by its weight.
 */
#include "Files/Graphics_API/ImageDecode.h"

#include <vector>

// PVRTC version 1: 64-bit blocks of 4x4 (4 bpp) or 8x4 (2 bpp) pixels in Morton order. Each block holds a
// modulation word and two colours A and B; a pixel's A and B are interpolated from the four nearest blocks and
// blended by its modulation weight.

namespace
{
struct SColour
{
    int r, g, b, a; // 5-bit colour channels, 4-bit alpha
};

// The last byte is widened first because a value of 0x80 or more shifted by 24 does not fit a
// signed int.
uint32_t ReadU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Repeating the top bit at the bottom keeps the full range: 0 stays 0, 8 becomes 17, 15 becomes
// 31.
int Expand4To5(int v)
{
    return (v << 1) | (v >> 3);
}
int Expand3To4(int v)
{
    return (v << 1) | (v >> 2);
}

SColour ColourB(uint32_t word)
{
    uint32_t c = word >> 16;
    if (c & 0x8000)
        return {static_cast<int>((c >> 10) & 31), static_cast<int>((c >> 5) & 31), static_cast<int>(c & 31), 15};
    return {Expand4To5((c >> 8) & 15), Expand4To5((c >> 4) & 15), Expand4To5(c & 15), Expand3To4((c >> 12) & 7)};
}

// Bit 0 of the word is the block's mode flag, so blue has one bit less here than in ColourB. The
// 3-bit blue is widened by repeating its top bits: 4 becomes 18, 7 becomes 31.
SColour ColourA(uint32_t word)
{
    uint32_t c = word & 0xFFFF;
    if (c & 0x8000)
        return {static_cast<int>((c >> 10) & 31), static_cast<int>((c >> 5) & 31), Expand4To5((c >> 1) & 15), 15};
    int b3 = (c >> 1) & 7;
    return {Expand4To5((c >> 8) & 15), Expand4To5((c >> 4) & 15), (b3 << 2) | (b3 >> 1), Expand3To4((c >> 12) & 7)};
}

// Interleaves y (even bits) and x (odd bits) over the length of the shorter side, then puts the
// longer side's remaining bits on top. With 4 rows and 8 columns, y = 1 and x = 6 interleave to 9,
// and the rest adds 1 << 4, giving 25.
uint32_t Twiddle(uint32_t ySize, uint32_t xSize, uint32_t y, uint32_t x)
{
    uint32_t minDim = xSize < ySize ? xSize : ySize;
    uint32_t twiddled = 0, src = 1, dst = 1;
    int shift = 0;
    while (src < minDim)
    {
        if (y & src) twiddled |= dst;
        if (x & src) twiddled |= dst << 1;
        src <<= 1;
        dst <<= 2;
        ++shift;
    }
    uint32_t rest = (xSize > ySize ? x : y) >> shift;
    return twiddled | (rest << (2 * shift));
}

// In C++ the remainder of a negative number is not positive, hence the added n: -1 with n = 4
// gives 3.
int Wrap(int v, int n)
{
    return ((v % n) + n) % n;
}
} // namespace

bool DecompressPVRTC(const void* data, size_t dataSize, bool twoBitMode, int width, int height, uint8_t* pixels)
{
    if (!data || !pixels || width <= 0 || height <= 0) return false;
    const int bw = twoBitMode ? 8 : 4, bh = 4;
    int blocksX = (width + bw - 1) / bw, blocksY = (height + bh - 1) / bh;
    if (blocksX < 2) blocksX = 2;
    if (blocksY < 2) blocksY = 2;
    if (dataSize / 8 < static_cast<size_t>(blocksX) * static_cast<size_t>(blocksY)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    auto block = [&](int bx, int by)
    {
        uint32_t index = Twiddle(static_cast<uint32_t>(blocksY), static_cast<uint32_t>(blocksX),
                                 static_cast<uint32_t>(Wrap(by, blocksY)), static_cast<uint32_t>(Wrap(bx, blocksX)));
        return bytes + static_cast<size_t>(index) * 8;
    };

    // Modulation weights (0-8) and punch-through marks for the whole block grid.
    int gridW = blocksX * bw, gridH = blocksY * bh;
    std::vector<int> weight(static_cast<size_t>(gridW) * gridH), mode(weight.size());
    std::vector<uint8_t> punch(weight.size());
    static const int kWeights[4] = {0, 3, 5, 8};
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* b = block(bx, by);
            uint32_t bits = ReadU32(b), colour = ReadU32(b + 4);
            bool modeFlag = colour & 1;
            int blockMode = 0;
            if (twoBitMode && modeFlag)
            {
                blockMode = 1;
                // Bits 0 and 20 double as selectors here: bit 0 asks for averaging along one axis
                // and bit 20 picks vertical (3) or horizontal (2). Each is then overwritten with
                // the bit above it, so the pixel it belongs to reads as 0 or 3.
                if (bits & 1)
                {
                    blockMode = (bits & (1u << 20)) ? 3 : 2;
                    if (bits & (1u << 21))
                        bits |= 1u << 20;
                    else
                        bits &= ~(1u << 20);
                }
                if (bits & 2)
                    bits |= 1;
                else
                    bits &= ~1u;
            }
            for (int y = 0; y < bh; ++y)
            {
                for (int x = 0; x < bw; ++x)
                {
                    size_t at = static_cast<size_t>(by * bh + y) * gridW + bx * bw + x;
                    mode[at] = blockMode;
                    if (!twoBitMode)
                    {
                        int v = (bits >> (2 * (y * 4 + x))) & 3;
                        if (modeFlag)
                        {
                            weight[at] = v == 0 ? 0 : (v == 3 ? 8 : 4);
                            punch[at] = v == 2;
                        }
                        else
                        {
                            weight[at] = kWeights[v];
                        }
                    }
                    else if (blockMode == 0)
                    {
                        weight[at] = ((bits >> (y * 8 + x)) & 1) ? 8 : 0;
                    }
                    else if (((x ^ y) & 1) == 0)
                    {
                        // Only pixels with x + y even are stored, two bits each. They are consumed
                        // from the low end, so the loops must run row by row.
                        weight[at] = kWeights[bits & 3];
                        bits >>= 2;
                    }
                }
            }
        }
    }
    // Pixels between the stored ones of interpolated 2 bpp blocks take the average of their neighbours.
    if (twoBitMode)
    {
        std::vector<int> stored = weight;
        auto at = [&](int x, int y) { return stored[static_cast<size_t>(Wrap(y, gridH)) * gridW + Wrap(x, gridW)]; };
        for (int y = 0; y < gridH; ++y)
        {
            for (int x = 0; x < gridW; ++x)
            {
                size_t i = static_cast<size_t>(y) * gridW + x;
                // Grid sizes are even, so even across the wrap each neighbour of an odd pixel is
                // one whose weight was stored.
                if (mode[i] == 0 || ((x ^ y) & 1) == 0) continue;
                if (mode[i] == 1)
                    weight[i] = (at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y) + 2) / 4;
                else if (mode[i] == 2)
                    weight[i] = (at(x - 1, y) + at(x + 1, y) + 1) / 2;
                else
                    weight[i] = (at(x, y - 1) + at(x, y + 1) + 1) / 2;
            }
        }
    }
    const int total = bw * bh;
    for (int y = 0; y < height; ++y)
    {
        int fy = y - bh / 2;
        // Block colours sit at block centres, so positions are shifted by half a block and divided
        // rounding down. For y = 0, fy is -2, by0 is -1 (wrapped to the last row) and v is 2.
        int by0 = fy >= 0 ? fy / bh : -((bh - 1 - fy) / bh);
        int v = fy - by0 * bh;
        for (int x = 0; x < width; ++x)
        {
            int fx = x - bw / 2;
            int bx0 = fx >= 0 ? fx / bw : -((bw - 1 - fx) / bw);
            int u = fx - bx0 * bw;
            const uint32_t words[4] = {ReadU32(block(bx0, by0) + 4), ReadU32(block(bx0 + 1, by0) + 4),
                                       ReadU32(block(bx0, by0 + 1) + 4), ReadU32(block(bx0 + 1, by0 + 1) + 4)};
            // The four factors add up to total, which is why maxValue below is scaled by it.
            const int factors[4] = {(bw - u) * (bh - v), u * (bh - v), (bw - u) * v, u * v};
            int a[4] = {}, b[4] = {};
            for (int k = 0; k < 4; ++k)
            {
                SColour ca = ColourA(words[k]), cb = ColourB(words[k]);
                a[0] += ca.r * factors[k];
                a[1] += ca.g * factors[k];
                a[2] += ca.b * factors[k];
                a[3] += ca.a * factors[k];
                b[0] += cb.r * factors[k];
                b[1] += cb.g * factors[k];
                b[2] += cb.b * factors[k];
                b[3] += cb.a * factors[k];
            }
            size_t i = static_cast<size_t>(y) * gridW + x;
            int w = weight[i];
            uint8_t* out = pixels + (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
            {
                int maxValue = (c == 3 ? 15 : 31) * total;
                int ea = (a[c] * 255 + maxValue / 2) / maxValue, eb = (b[c] * 255 + maxValue / 2) / maxValue;
                // Weight 0 gives pure A and 8 pure B; 100 and 200 at weight 3 give 137.
                out[c] = static_cast<uint8_t>((ea * (8 - w) + eb * w) / 8);
            }
            // Punch-through clears alpha only; the blended colour stays.
            if (punch[i]) out[3] = 0;
        }
    }
    return true;
}
