#pragma once
// The global-code chunk ("GLOB"): code indices run once with the global instance when scripts are prepared.
#include "gamedata/GameDataWriter.h"

CGDChunk& GD_WriteGlob(CGameDataWriter& writer, const std::vector<int32_t>& codeIndices);
