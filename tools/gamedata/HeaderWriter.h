#pragma once
// The header chunk ("GEN8", or "GEN7"/"GENL" for older files). Which fields exist depends on the format version.
#include "gamedata/GameDataWriter.h"

#include <array>

struct SGDHeader
{
    std::string tag = "GEN8";
    uint8_t debugOff = 1;
    uint8_t version = 14;
    std::string configName = "Default";
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    int32_t gameId = 0;
    std::array<uint8_t, 16> identifier{};
    std::string projectName = "Game";
    int32_t majorVersion = 1;   // above 1 selects the newer data layouts; for V <= 7 the room count takes its place
    int32_t windowWidth = 800;  // V >= 8
    int32_t windowHeight = 480; // V >= 8
    uint32_t flags = 2;         // V >= 8
    std::string displayName = "Game";
    int64_t featureMask = 0;   // V >= 12
    uint32_t steamAppId = 0;   // V >= 13
    uint32_t debuggerPort = 0; // V >= 14
    std::vector<int32_t> roomOrder;
    float gameSpeed = 60.0f; // V >= 14 with a major version above 1
};

// Offset of the room order inside the header data for a format version.
uint32_t GD_HeaderRoomOrderOffset(uint8_t version);

CGDChunk& GD_WriteHeader(CGameDataWriter& writer, const SGDHeader& header);
