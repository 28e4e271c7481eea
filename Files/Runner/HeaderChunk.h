#pragma once
// The header chunk ("GEN8", or "GEN7"/"GENL"): the format version, the window, the code format and the global
// switches that the rest of the runner reads. It is read twice: once before the built-in functions are registered
// and again when all chunks are processed.
#include "Files/Runner/GameImage.h"

#include <string>

// Flags word bits.
enum : uint32_t
{
    kHeaderFlagFullScreen = 0x1,
    kHeaderFlagSyncVertical = 0x2,
    kHeaderFlagInterpolate = 0x8,
    kHeaderFlagShowCursor = 0x20,
    kHeaderFlagSizeable = 0x40,
    kHeaderFlagScreenKey = 0x80,
    kHeaderFlagAutoHide = 0x100,
    kHeaderFlagSteam = 0x1000,
    kHeaderFlagECMAScript = 0x8000,
    kHeaderFlagEmbeddedSplash = 0x10000,
};

struct SGameHeader
{
    const uint8_t* data = nullptr; // the header chunk's data in the image
    uint32_t size = 0;
    int version = 0;
    bool debugOff = true;
    bool newCodeFormat = false; // version above 14
    int formatCode = 0;         // 800 after the pre-pass; 700 while a "GEN7" or "GENL" chunk is read
    std::string configName;
    std::string projectName;
    std::string displayName;
    int32_t lastInstanceId = 0;
    int32_t lastTileId = 0;
    int32_t gameId = 0;
    uint8_t identifier[16] = {};
    int32_t windowWidth = 800;
    int32_t windowHeight = 480;
    uint32_t flags = 2;
    bool ecmaScript = false;
    bool steam = false;
    int64_t featureMask = -1;
    uint32_t steamAppId = 0;
    uint32_t debuggerPort = 0;
    double gameSpeed = 0.0;
};

extern SGameHeader g_GameHeader;
// The runner-version flag: the header's major version is above 1 and the newer data layouts are in use.
extern bool g_bNewFormatData;

// Offset of the room order inside the header data for a format version.
uint32_t Header_RoomOrderOffset(int version);

// The pre-pass reader: names, ids, window and switches; registers the built-in functions. False when the chunk is
// too short for its version or names text outside the image.
bool Header_ReadPrePass(uint8_t* data, uint32_t size, const SGameImage& image);
// The main-pass reader: ids, window, room order and game speed. False when the chunk is malformed.
bool Header_ReadMainPass(uint8_t* data, uint32_t size, const SGameImage& image);
