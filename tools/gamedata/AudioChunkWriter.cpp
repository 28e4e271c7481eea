/*
 * Builds a separate container holding just the waves and returns its bytes.
 */
#include "gamedata/AudioChunkWriter.h"

#include "gamedata/SoundWriter.h"

std::vector<uint8_t> GD_BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& waves)
{
    CGameDataWriter writer;
    GD_WriteWaves(writer, waves);
    return writer.Build();
}
