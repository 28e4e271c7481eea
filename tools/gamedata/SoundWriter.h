#pragma once
// The sound chunk ("SOND"): one entry per sound asset {name, kind, extension, file name, effects, volume, pan,
// audio group, wave index}; an absent sound leaves a 0 offset.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDSound
{
    std::string name;
    int32_t kind = 101; // 101: a WAVE image held in memory; 1..100 streamed, 102 compressed, 103 decompressed at load
    std::string extension = ".wav";
    std::string fileName;
    uint32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t group = 0;     // audio group (the legacy layer reads it as the preload flag)
    int32_t waveIndex = 0; // entry of the sound's data in the AUDO chunk
};

CGDChunk& GD_WriteSond(CGameDataWriter& writer, const std::vector<std::optional<SGDSound>>& sounds);
