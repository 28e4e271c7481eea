// Builds small game data images with the data-file writer and loads their SPRT chunk into the sprite table.
#pragma once
#include "gamedata/SpriteWriter.h"

#include "Files/Sprite/SpriteTable.h"

#include <cstring>

struct SSpriteImage
{
    std::vector<uint8_t> image;
    uint32_t sprtOffset = 0;
    uint32_t sprtSize = 0;

    void Load()
    {
        Sprite_Init();
        Sprite_LoadChunk(image.data() + sprtOffset, sprtSize, image.data(), image.size());
    }
};

// A texture-page record of the frame size on page `tex` at (x, y).
inline SGDTarget WriteTestPageEntry(CGameDataWriter& writer, CGDChunk& tpag, int16_t x, int16_t y, int16_t w, int16_t h,
                                    int16_t tex)
{
    (void)writer;
    SGDTarget label = tpag.Here();
    for (int16_t v : {x, y, w, h, int16_t(0), int16_t(0), w, h, w, h, tex})
        tpag.U16(static_cast<uint16_t>(v));
    tpag.Align(4);
    return label;
}

inline SSpriteImage BuildSpriteImage(std::vector<std::optional<SGDSprite>> sprites, bool newFormat, int framesEach = -1)
{
    CGameDataWriter writer;
    CGDChunk& tpag = writer.AddChunk("TPAG");
    for (auto& s : sprites)
        if (s && framesEach >= 0)
            for (int f = 0; f < framesEach; ++f)
                s->frames.push_back(WriteTestPageEntry(writer, tpag, int16_t(f * s->width), 0, int16_t(s->width),
                                                       int16_t(s->height), 0));
    GD_WriteSprt(writer, sprites, newFormat);
    SSpriteImage out;
    out.image = writer.Build();
    out.sprtOffset = writer.ChunkDataOffset("SPRT");
    uint32_t size;
    std::memcpy(&size, out.image.data() + out.sprtOffset - 4, 4);
    out.sprtSize = size;
    return out;
}
