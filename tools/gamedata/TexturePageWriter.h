#pragma once
// The texture page chunk ("TPAG": the page entries of every image) and the texture chunk ("TXTR": one entry per
// page with its flags and its PNG, "RAW " or PVR image). TPAG must be written before TXTR.
#include "gamedata/GameDataWriter.h"

struct SGDPageEntry
{
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t xoff = 0, yoff = 0;
    int16_t cropW = 0, cropH = 0;
    int16_t origW = 0, origH = 0;
    int16_t tex = 0; // TXTR entry number
};

struct SGDTexturePage
{
    uint32_t flags = 0; // bit 0: may be halved by the global texture scale
    uint32_t mip = 0;   // new format only; not 0 flags the page for mip maps
    std::vector<uint8_t> image;
    bool present = true; // false writes an image offset of 0
};

// Writes the chunk and returns a label for each entry (sprites, backgrounds and embedded images point at them).
std::vector<SGDTarget> GD_WriteTpag(CGameDataWriter& writer, const std::vector<SGDPageEntry>& entries);
CGDChunk& GD_WriteTxtr(CGameDataWriter& writer, const std::vector<SGDTexturePage>& pages, bool newFormat);
// Encodes 8-bit RGBA pixels (rows top to bottom) as a PNG file; empty when encoding fails.
std::vector<uint8_t> GD_EncodePNG(int width, int height, const std::vector<uint8_t>& rgba);
