#include "gamedata/SoundWriter.h"

CGDChunk& GD_WriteSond(CGameDataWriter& writer, const std::vector<std::optional<SGDSound>>& sounds)
{
    CGDChunk& chunk = writer.AddChunk("SOND");
    std::vector<SGDTarget> entries = chunk.OffsetTable(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        if (!sounds[i]) continue; // an unbound label is written as 0
        const SGDSound& s = *sounds[i];
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(s.name));
        chunk.I32(s.kind);
        chunk.Ptr(writer.String(s.extension));
        chunk.Ptr(writer.String(s.fileName));
        chunk.U32(s.effects);
        chunk.F32(s.volume);
        chunk.F32(s.pan);
        chunk.I32(s.group);
        chunk.I32(s.waveIndex);
    }
    return chunk;
}
