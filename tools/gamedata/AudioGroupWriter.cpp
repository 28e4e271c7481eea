/*
 * Writes an offset table and then one name pointer per group; a nameless group still gets an
 * entry, holding a null pointer.
 */
#include "gamedata/AudioGroupWriter.h"

CGDChunk& GD_WriteAgrp(CGameDataWriter& writer, const std::vector<std::optional<std::string>>& groups)
{
    CGDChunk& chunk = writer.AddChunk("AGRP");
    std::vector<SGDTarget> entries = chunk.OffsetTable(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
    {
        chunk.Bind(entries[i]);
        chunk.Ptr(groups[i] ? writer.String(*groups[i]) : SGDTarget::Null());
    }
    return chunk;
}
