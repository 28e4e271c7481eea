#pragma once
// The audio group files ("audiogroup%d.dat": a container holding one AUDO chunk whose entry offsets count from the
// start of that file). The AGRP chunk itself is written by AudioGroupWriter.
#include "gamedata/GameDataWriter.h"

#include <string>
#include <vector>

// The image of a group file with the given entries (empty entries write an offset of 0).
std::vector<uint8_t> GD_BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& waves);
