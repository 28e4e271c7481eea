#pragma once
// The script chunk ("SCPT"): a table of script entries {name, code index}; an absent script leaves a 0 offset.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDScript
{
    std::string name;
    int32_t codeIndex = 0;
};

// One entry per slot; an empty optional writes an absent script.
CGDChunk& GD_WriteScripts(CGameDataWriter& writer, const std::vector<std::optional<SGDScript>>& scripts);
