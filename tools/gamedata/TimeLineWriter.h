#pragma once
// The time-line chunk ("TMLN"): named time lines, each a list of moments {step, code index}. A moment's record points
// at an action record whose word at +32 is the code index of the moment's code.
#include "gamedata/GameDataWriter.h"

struct SGDMoment
{
    int32_t time;
    int32_t codeIndex;
};

struct SGDTimeLine
{
    bool present = true; // false writes an empty slot
    std::string name;
    std::vector<SGDMoment> moments; // in ascending time order
};

CGDChunk& GD_WriteTimeLines(CGameDataWriter& writer, const std::vector<SGDTimeLine>& timeLines);
