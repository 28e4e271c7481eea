/*
 * Writes the code indices as a count word and then each index in caller order.
 */
#include "gamedata/GlobWriter.h"

CGDChunk& GD_WriteGlob(CGameDataWriter& writer, const std::vector<int32_t>& codeIndices)
{
    CGDChunk& chunk = writer.AddChunk("GLOB");
    chunk.U32(static_cast<uint32_t>(codeIndices.size()));
    for (int32_t index : codeIndices)
        chunk.I32(index);
    return chunk;
}
