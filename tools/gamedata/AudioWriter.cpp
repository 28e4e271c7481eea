/*
 * Writes an offset table, then the length and bytes of each entry that has data, starting on
 * 4-byte boundaries; the final padding aligns the chunk's end too.
 */
#include "gamedata/AudioWriter.h"

CGDChunk& GD_WriteAudo(CGameDataWriter& writer, const std::vector<std::vector<uint8_t>>& entries)
{
    CGDChunk& chunk = writer.AddChunk("AUDO");
    std::vector<SGDTarget> labels = chunk.OffsetTable(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].empty()) continue; // an unbound label is written as 0
        chunk.Align(4);
        chunk.Bind(labels[i]);
        chunk.U32(static_cast<uint32_t>(entries[i].size()));
        chunk.Bytes(entries[i].data(), entries[i].size());
    }
    chunk.Align(4);
    return chunk;
}
