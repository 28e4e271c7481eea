#pragma once
// The texture page entries ("TPAG": where each frame lies on a texture page) and the texture pages ("TXTR": the
// encoded page images). The runner renumbers each entry's texture when it creates the pages, so TPAG comes first.
#include "gamedata/GameDataWriter.h"

struct SGDTexturePage
{
    int16_t x = 0, y = 0, width = 0, height = 0; // rectangle on the page
    int16_t xOffset = 0, yOffset = 0;            // where it lies inside the full frame
    int16_t cropWidth = 0, cropHeight = 0;       // drawn size of the rectangle
    int16_t frameWidth = 0, frameHeight = 0;     // full frame size
    int16_t texture = 0;                         // index into the TXTR list
};

struct SGDTexture
{
    uint32_t flags = 0;        // bit 0: scaled
    uint32_t extra = 0;        // written only with a major version above 1
    std::vector<uint8_t> data; // the encoded page image
};

// Writes the entries and returns a target for each (sprites, backgrounds and fonts point at them).
std::vector<SGDTarget> GD_WriteTexturePages(CGameDataWriter& writer, const std::vector<SGDTexturePage>& pages);
// Writes the pages; runnerVersion selects the entry with the extra value.
CGDChunk& GD_WriteTextures(CGameDataWriter& writer, const std::vector<SGDTexture>& textures, bool runnerVersion);
