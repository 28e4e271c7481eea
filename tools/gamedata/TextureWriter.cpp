/*
 * Writes page entries and page images, with the offset tables filled as labels are bound.
 * GD_WriteTexturePages returns its table labels so that other chunks can point at the entries.
 */
#include "gamedata/TextureWriter.h"

std::vector<SGDTarget> GD_WriteTexturePages(CGameDataWriter& writer, const std::vector<SGDTexturePage>& pages)
{
    CGDChunk& chunk = writer.AddChunk("TPAG");
    const std::vector<SGDTarget> entries = chunk.OffsetTable(pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const SGDTexturePage& p = pages[i];
        chunk.Bind(entries[i]);
        for (int16_t v : {p.x, p.y, p.width, p.height, p.xOffset, p.yOffset, p.cropWidth, p.cropHeight, p.frameWidth,
                          p.frameHeight, p.texture})
            chunk.U16(static_cast<uint16_t>(v));
        // An entry is 22 bytes and is padded on its own, so the next one begins on a multiple of
        // four.
        chunk.Align(4);
    }
    return entries;
}

CGDChunk& GD_WriteTextures(CGameDataWriter& writer, const std::vector<SGDTexture>& textures, bool runnerVersion)
{
    CGDChunk& chunk = writer.AddChunk("TXTR");
    const std::vector<SGDTarget> entries = chunk.OffsetTable(textures.size());
    std::vector<SGDTarget> data;
    // The entries are written before the images they point at, so the image labels have to exist
    // first.
    for (size_t i = 0; i < textures.size(); ++i)
        data.push_back(writer.NewLabel());
    for (size_t i = 0; i < textures.size(); ++i)
    {
        chunk.Bind(entries[i]);
        chunk.U32(textures[i].flags);
        if (runnerVersion) chunk.U32(textures[i].extra);
        chunk.Ptr(data[i]);
    }
    for (size_t i = 0; i < textures.size(); ++i)
    {
        chunk.Bind(data[i]);
        chunk.Bytes(textures[i].data.data(), textures[i].data.size());
        chunk.Align(4);
    }
    return chunk;
}
