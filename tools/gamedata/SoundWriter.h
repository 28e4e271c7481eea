#pragma once
// The sound chunks: "SOND" (named sounds with kind, extension, file name, effects, volume, pan, group or preload flag
// and the index of their data) and "AUDO" (the sound data: each entry a 32-bit length and the bytes of a RIFF WAVE
// image or an Ogg Vorbis stream).
#include "gamedata/GameDataWriter.h"

struct SGDSound
{
    bool present = true; // false writes an empty slot
    std::string name;
    uint32_t kind = 0;
    std::string extension = ".wav";
    std::string fileName;
    uint32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    uint32_t groupOrPreload = 1; // the audio group; the legacy layer reads it as the preload flag
    uint32_t waveIndex = 0;
};

CGDChunk& GD_WriteSounds(CGameDataWriter& writer, const std::vector<SGDSound>& sounds);
// Entries that are empty write an offset of 0.
CGDChunk& GD_WriteWaves(CGameDataWriter& writer, const std::vector<std::vector<uint8_t>>& waves);
