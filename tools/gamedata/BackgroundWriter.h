#pragma once
// The background chunk ("BGND"): one entry per background naming its texture-page entry. The new format adds a
// version and, from version 2, the tile-set fields and the tile table.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDBackground
{
    std::string name;
    bool transparent = false;
    bool smooth = false;
    bool preload = false;
    SGDTarget pageEntry;
    // New format only.
    int32_t version = 2;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t tileBorderX = 0, tileBorderY = 0;
    int32_t tileColumns = 0;
    int32_t framesPerTile = 0;
    int32_t tileCount = 0;
    int64_t frameTime = 0;
    std::vector<uint32_t> tileIds;
};

CGDChunk& GD_WriteBgnd(CGameDataWriter& writer, const std::vector<std::optional<SGDBackground>>& backgrounds,
                       bool newFormat);
