#pragma once
// The function chunk ("FUNC"): one entry per called function name with its reference chain in the code chunk; in
// the new format a count comes first and the table of the codes' local variable names follows the entries.
#include "gamedata/CodeWriter.h"

struct SGDFuncEntry
{
    std::string name;
    uint32_t refCount = 0;
    SGDTarget firstRef;
};

struct SGDCodeLocals
{
    std::string codeName;
    std::vector<std::pair<uint32_t, std::string>> locals; // {local index, name}
};

// One entry per function name that the code chunk references, in name order.
std::vector<SGDFuncEntry> GD_FuncEntries(const SGDCodeRefs& refs);

CGDChunk& GD_WriteFunc(CGameDataWriter& writer, const std::vector<SGDFuncEntry>& entries, bool newFormat,
                       const std::vector<SGDCodeLocals>& locals = {});
