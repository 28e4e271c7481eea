#pragma once
// The variable chunk ("VARI"): one entry per variable name with its reference chain in the code chunk. The new format
// starts with the global, instance and local counts and gives each name its kind and id.
#include "gamedata/CodeWriter.h"

struct SGDVariHead
{
    uint32_t globals = 0;
    uint32_t instances = 0; // 0 is read as 2
    uint32_t maxLocals = 0;
};

struct SGDVariEntry
{
    std::string name;
    int32_t kind = -1; // new format: the instance kind handed to the variable registry
    int32_t id = 0;    // new format: the variable's id; -6 asks the registry to look the name up
    uint32_t refCount = 0;
    SGDTarget firstRef;
};

// An entry for a name with the chain the code chunk wrote for it (no references when there are none).
SGDVariEntry GD_VariEntry(const SGDCodeRefs& refs, std::string_view name, int32_t kind, int32_t id);

CGDChunk& GD_WriteVari(CGameDataWriter& writer, const SGDVariHead& head, const std::vector<SGDVariEntry>& entries,
                       bool newFormat);
