#pragma once
// The shader chunk ("SHDR"): one entry per shader with its name, type, eight source texts (the third is the vertex
// and the fourth the fragment source this system compiles), its vertex attribute names and, when the type's top bit
// is set, an extension block list.
#include "gamedata/GameDataWriter.h"

#include <optional>

struct SGDShaderBlock
{
    std::vector<uint8_t> data; // empty: offset 0
};

struct SGDShader
{
    std::string name;
    uint32_t type = 1;
    std::optional<std::string> sources[8];
    std::vector<std::string> attributes;
    // Written when set: the extension version and its blocks (4 for version 1, 6 otherwise).
    std::optional<int32_t> extensionVersion;
    std::vector<SGDShaderBlock> blocks;
};

// Missing entries are written as offset 0.
CGDChunk& GD_WriteShdr(CGameDataWriter& writer, const std::vector<std::optional<SGDShader>>& shaders);
