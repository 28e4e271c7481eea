/*
 * Writes the sound table and the sound data as two separate chunks. OffsetTable returns one label
 * per slot, and binding a label where its record begins fills that slot.
 */
#include "gamedata/SoundWriter.h"

CGDChunk& GD_WriteSounds(CGameDataWriter& writer, const std::vector<SGDSound>& sounds)
{
    CGDChunk& chunk = writer.AddChunk("SOND");
    std::vector<SGDTarget> entries = chunk.OffsetTable(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const SGDSound& sound = sounds[i];
        // The label stays unbound, which leaves the slot 0 and lets later sounds keep their index.
        if (!sound.present) continue;
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(sound.name));
        chunk.U32(sound.kind);
        chunk.Ptr(writer.String(sound.extension));
        chunk.Ptr(writer.String(sound.fileName));
        chunk.U32(sound.effects);
        chunk.F32(sound.volume);
        chunk.F32(sound.pan);
        chunk.U32(sound.groupOrPreload);
        chunk.U32(sound.waveIndex);
    }
    return chunk;
}

CGDChunk& GD_WriteWaves(CGameDataWriter& writer, const std::vector<std::vector<uint8_t>>& waves)
{
    CGDChunk& chunk = writer.AddChunk("AUDO");
    std::vector<SGDTarget> entries = chunk.OffsetTable(waves.size());
    for (size_t i = 0; i < waves.size(); ++i)
    {
        if (waves[i].empty()) continue;
        // Padding has to precede Bind so that the offset names the length word. The length itself
        // counts no padding.
        chunk.Align(4);
        chunk.Bind(entries[i]);
        chunk.U32(static_cast<uint32_t>(waves[i].size()));
        chunk.Bytes(waves[i].data(), waves[i].size());
    }
    return chunk;
}
