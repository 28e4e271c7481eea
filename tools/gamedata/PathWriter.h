#pragma once
// The path chunk ("PATH"): named paths, each with its kind, closed flag, precision and control points.
#include "gamedata/GameDataWriter.h"

struct SGDPathPoint
{
    float x, y, speed;
};

struct SGDPath
{
    bool present = true; // false writes an empty slot
    std::string name;
    uint32_t kind = 0; // 0 straight, 1 smooth
    bool closed = false;
    uint32_t precision = 4;
    std::vector<SGDPathPoint> points;
};

CGDChunk& GD_WritePaths(CGameDataWriter& writer, const std::vector<SGDPath>& paths);
