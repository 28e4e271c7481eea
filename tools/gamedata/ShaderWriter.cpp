/*
 * Writes shader entries behind a table of pointers. The first pass makes a label per present
 * shader, and the second binds it and writes the entry, with any extension blocks after the
 * entry's own block list.
 */
#include "gamedata/ShaderWriter.h"

CGDChunk& GD_WriteShdr(CGameDataWriter& writer, const std::vector<std::optional<SGDShader>>& shaders)
{
    CGDChunk& chunk = writer.AddChunk("SHDR");
    chunk.U32(static_cast<uint32_t>(shaders.size()));
    std::vector<SGDTarget> entries;
    for (const auto& shader : shaders)
    {
        entries.push_back(shader ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        if (!shaders[i]) continue;
        const SGDShader& s = *shaders[i];
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(s.name));
        // The top bit follows extensionVersion alone: type 1 becomes 0x80000001 with a version,
        // and without one a top bit already in type is cleared.
        chunk.U32(s.extensionVersion ? (s.type | 0x80000000u) : (s.type & 0x7FFFFFFFu));
        for (const auto& source : s.sources)
            chunk.Ptr(source ? writer.String(*source) : SGDTarget::Null());
        chunk.I32(static_cast<int32_t>(s.attributes.size()));
        for (const auto& attribute : s.attributes)
            chunk.Ptr(writer.String(attribute));
        if (!s.extensionVersion) continue;
        chunk.I32(*s.extensionVersion);
        // A version of 0 or less ends the entry right after the version word.
        if (*s.extensionVersion <= 0) continue;
        size_t count = *s.extensionVersion == 1 ? 4 : 6;
        std::vector<SGDTarget> blocks;
        for (size_t b = 0; b < count; ++b)
        {
            // Version 1 with two filled blocks still gives four pairs, the last two a null pointer
            // and size 0.
            bool present = b < s.blocks.size() && !s.blocks[b].data.empty();
            blocks.push_back(present ? writer.NewLabel() : SGDTarget::Null());
            chunk.Ptr(blocks.back());
            chunk.U32(present ? static_cast<uint32_t>(s.blocks[b].data.size()) : 0);
        }
        for (size_t b = 0; b < count; ++b)
        {
            if (b >= s.blocks.size() || s.blocks[b].data.empty()) continue;
            chunk.Bind(blocks[b]);
            chunk.Bytes(s.blocks[b].data.data(), s.blocks[b].data.size());
            chunk.Align(4);
        }
    }
    return chunk;
}
