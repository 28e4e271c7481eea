/*
 * Gathers the code chunk's function references into entries and writes them as the FUNC chunk.
 * GD_FuncEntries keeps each chain's count and first reference.
 */
#include "gamedata/FuncWriter.h"

std::vector<SGDFuncEntry> GD_FuncEntries(const SGDCodeRefs& refs)
{
    std::vector<SGDFuncEntry> entries;
    for (const auto& [name, chain] : refs.funcs)
        entries.push_back({name, chain.count, chain.first});
    return entries;
}

CGDChunk& GD_WriteFunc(CGameDataWriter& writer, const std::vector<SGDFuncEntry>& entries, bool newFormat,
                       const std::vector<SGDCodeLocals>& locals)
{
    CGDChunk& chunk = writer.AddChunk("FUNC");
    // Without newFormat the chunk holds bare entries with no count, and the locals are ignored.
    if (newFormat) chunk.U32(static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries)
    {
        chunk.Ptr(writer.String(entry.name));
        chunk.U32(entry.refCount);
        chunk.Ptr(entry.firstRef);
    }
    if (newFormat)
    {
        chunk.U32(static_cast<uint32_t>(locals.size()));
        for (const auto& code : locals)
        {
            // Here the count precedes the code's name, and the pairs follow both.
            chunk.U32(static_cast<uint32_t>(code.locals.size()));
            chunk.Ptr(writer.String(code.codeName));
            for (const auto& [index, name] : code.locals)
            {
                chunk.U32(index);
                chunk.Ptr(writer.String(name));
            }
        }
    }
    return chunk;
}
