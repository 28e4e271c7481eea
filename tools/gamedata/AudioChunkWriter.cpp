#include "gamedata/AudioChunkWriter.h"

#include "gamedata/SoundWriter.h"

CGDChunk& GD_WriteAudioGroups(CGameDataWriter& writer, const std::vector<std::string>& names)
{
    CGDChunk& chunk = writer.AddChunk("AGRP");
    std::vector<SGDTarget> entries = chunk.OffsetTable(names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(names[i]));
    }
    return chunk;
}

std::vector<uint8_t> GD_BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& waves)
{
    CGameDataWriter writer;
    GD_WriteWaves(writer, waves);
    return writer.Build();
}
