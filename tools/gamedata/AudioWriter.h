#pragma once
// The audio data chunk ("AUDO"): a table of entries, each a 32-bit byte length followed by the bytes of a RIFF WAVE
// file or an Ogg Vorbis stream. An empty entry is written as a 0 offset.
#include "gamedata/GameDataWriter.h"

CGDChunk& GD_WriteAudo(CGameDataWriter& writer, const std::vector<std::vector<uint8_t>>& entries);
