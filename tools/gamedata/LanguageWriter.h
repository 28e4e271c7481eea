#pragma once
// The language chunk ("LANG"): entry keys and, per language (a code and a region), one text per entry.
#include "gamedata/GameDataWriter.h"

#include <string>
#include <vector>

struct SGDLanguage
{
    std::string name;
    std::string region;
    std::vector<std::string> texts; // one per key
};

CGDChunk& GD_WriteLanguages(CGameDataWriter& writer, const std::vector<std::string>& keys,
                            const std::vector<SGDLanguage>& languages);
