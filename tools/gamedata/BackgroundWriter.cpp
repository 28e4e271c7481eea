/*
 * Writes a count, a pointer table and then the records those pointers lead to.
 */
#include "gamedata/BackgroundWriter.h"

CGDChunk& GD_WriteBgnd(CGameDataWriter& writer, const std::vector<std::optional<SGDBackground>>& backgrounds,
                       bool newFormat)
{
    CGDChunk& chunk = writer.AddChunk("BGND");
    chunk.U32(static_cast<uint32_t>(backgrounds.size()));
    std::vector<SGDTarget> entries;
    for (const auto& background : backgrounds)
    {
        // The table precedes the records, so labels are made now and bound later. A missing
        // background keeps its slot as a null pointer, which leaves the other indexes unchanged.
        entries.push_back(background ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < backgrounds.size(); ++i)
    {
        if (!backgrounds[i]) continue;
        const SGDBackground& b = *backgrounds[i];
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(b.name));
        chunk.U32(b.transparent);
        chunk.U32(b.smooth);
        chunk.U32(b.preload);
        chunk.Ptr(b.pageEntry);
        // An old-format record ends after the page entry.
        if (!newFormat) continue;
        chunk.I32(b.version);
        // Below version 2 the record ends with the version number.
        if (b.version < 2) continue;
        chunk.I32(b.tileWidth);
        chunk.I32(b.tileHeight);
        chunk.I32(b.tileBorderX);
        chunk.I32(b.tileBorderY);
        chunk.I32(b.tileColumns);
        chunk.I32(b.framesPerTile);
        chunk.I32(b.tileCount);
        chunk.U32(0); // not read
        chunk.I64(b.frameTime);
        // The ids follow directly, without a length of their own.
        for (uint32_t id : b.tileIds)
            chunk.U32(id);
    }
    return chunk;
}
