/*
 * Builds variable entries and writes them as one flat list. GD_VariEntry joins a name with its
 * reference chain from refs, so the code chunk has to fill refs first.
 */
#include "gamedata/VariWriter.h"

SGDVariEntry GD_VariEntry(const SGDCodeRefs& refs, std::string_view name, int32_t kind, int32_t id)
{
    SGDVariEntry entry{std::string(name), kind, id, 0, SGDTarget::Null()};
    auto it = refs.vars.find(name);
    if (it != refs.vars.end())
    {
        entry.refCount = it->second.count;
        entry.firstRef = it->second.first;
    }
    return entry;
}

CGDChunk& GD_WriteVari(CGameDataWriter& writer, const SGDVariHead& head, const std::vector<SGDVariEntry>& entries,
                       bool newFormat)
{
    CGDChunk& chunk = writer.AddChunk("VARI");
    if (newFormat)
    {
        chunk.U32(head.globals);
        chunk.U32(head.instances);
        chunk.U32(head.maxLocals);
    }
    // No entry count or offset table is written. An entry takes 12 bytes in the old format and 20
    // in the new.
    for (const auto& entry : entries)
    {
        chunk.Ptr(writer.String(entry.name));
        if (newFormat)
        {
            chunk.I32(entry.kind);
            chunk.I32(entry.id);
        }
        chunk.U32(entry.refCount);
        chunk.Ptr(entry.firstRef);
    }
    return chunk;
}
