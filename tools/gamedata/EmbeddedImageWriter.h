#pragma once
// The embedded image chunk ("EMBI"): version, count, then per image the file offsets of its name and of its
// texture-page entry (0 for none).
#include "gamedata/GameDataWriter.h"

struct SGDEmbeddedImage
{
    std::string name;
    SGDTarget page; // a label from GD_WriteTpag, or SGDTarget::Null()
};

CGDChunk& GD_WriteEmbi(CGameDataWriter& writer, const std::vector<SGDEmbeddedImage>& images, uint32_t version = 1);
