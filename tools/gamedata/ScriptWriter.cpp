/*
 * Writes the script table in two passes: a count and one pointer per slot first, then the records,
 * with each present script's label bound at its record.
 */
#include "gamedata/ScriptWriter.h"

CGDChunk& GD_WriteScripts(CGameDataWriter& writer, const std::vector<std::optional<SGDScript>>& scripts)
{
    CGDChunk& chunk = writer.AddChunk("SCPT");
    chunk.U32(static_cast<uint32_t>(scripts.size()));
    std::vector<SGDTarget> entries;
    for (const auto& script : scripts)
    {
        if (script.has_value())
        {
            entries.push_back(writer.NewLabel());
            chunk.Ptr(entries.back());
        }
        else
        {
            // Pushing Null keeps entries parallel to scripts, so index i means the same slot
            // below.
            entries.push_back(SGDTarget::Null());
            chunk.U32(0);
        }
    }
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        if (!scripts[i].has_value()) continue;
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(scripts[i]->name));
        chunk.I32(scripts[i]->codeIndex);
    }
    return chunk;
}
