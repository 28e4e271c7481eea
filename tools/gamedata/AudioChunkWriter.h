#pragma once
// The audio group chunk ("AGRP": a table of entries whose first word is the group's name; entry 0 is the default
// group) and the audio group files ("audiogroup%d.dat": a container holding one AUDO chunk whose entry offsets count
// from the start of that file).
#include "gamedata/GameDataWriter.h"

#include <string>
#include <vector>

CGDChunk& GD_WriteAudioGroups(CGameDataWriter& writer, const std::vector<std::string>& names);
// The image of a group file with the given entries (empty entries write an offset of 0).
std::vector<uint8_t> GD_BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& waves);
