/*
 * Reads the header chunk into g_GameHeader in two passes. The pre-pass takes version, names,
 * switches and window, sets g_bNewFormatData and then registers the built-in functions, which
 * depend on that flag. The main pass refreshes ids and window, hands the room order to the room
 * code and, where the layout has one, sets the game speed. Both passes compare the chunk's size
 * with what its version needs before reading further, and the main pass relies on switches the
 * pre-pass left behind, such as ecmaScript and g_bNewFormatData.
 */
#include "Files/Runner/HeaderChunk.h"

#include "Files/Room/RoomTable.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/Startup.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"

#include <cstring>

SGameHeader g_GameHeader;
bool g_bNewFormatData = false;

uint32_t Header_RoomOrderOffset(int version)
{
    if (version <= 7) return 44;
    if (version <= 9) return 100;
    if (version == 10) return 104;
    if (version == 11) return 112;
    if (version == 12) return 120;
    if (version == 13) return 124;
    return 128;
}

namespace
{
// Bytes of fixed fields that a header of this version must hold.
uint32_t FixedFieldsEnd(int version)
{
    if (version < 8) return 44;
    if (version < 10) return 72;
    if (version < 12) return 104;
    if (version == 12) return 120;
    if (version == 13) return 124;
    return 128;
}

// Offset 0 stands for no text and gives an empty string; a nonzero offset that GameImage_String
// answers with null is a failure.
bool CopyText(const SGameImage& image, uint32_t offset, std::string* out)
{
    if (offset == 0)
    {
        out->clear();
        return true;
    }
    const char* text = GameImage_String(image, offset);
    if (text == nullptr) return false;
    *out = text;
    return true;
}

int32_t I32(const uint8_t* data, uint32_t offset)
{
    return static_cast<int32_t>(GameImage_U32(data + offset));
}

// The room order {count, count indices} must lie inside the chunk.
bool RoomOrderFits(const uint8_t* data, uint32_t size, int version)
{
    // The sum is done in 64 bits: a count of 0x40000000 makes 4 * count equal 2^32, which would
    // wrap to 0 in 32 bits and pass the test.
    const uint64_t at = Header_RoomOrderOffset(version);
    if (at + 4 > size) return false;
    const uint64_t count = GameImage_U32(data + at);
    return at + 4 + 4 * count <= size;
}

// Needs a header of version 8 or later, since the fields reach up to byte 72. Both passes call it,
// so the full-screen bit is masked out again each time the raw flags are reloaded.
void ReadWindow(const uint8_t* data)
{
    g_GameHeader.windowWidth = I32(data, 60);
    g_GameHeader.windowHeight = I32(data, 64);
    g_GameHeader.flags = GameImage_U32(data + 68);
    if (g_bInAWindow) g_GameHeader.flags &= ~kHeaderFlagFullScreen;
}
} // namespace

bool Header_ReadPrePass(uint8_t* data, uint32_t size, const SGameImage& image)
{
    // The first test guards the read of data[1]. The extra 4 bytes cover the word after the fixed
    // fields: version 7 needs 48 bytes, enough for the read at offset 44 below.
    if (size < 2 || size < FixedFieldsEnd(data[1]) + 4) return false;
    SGameHeader& h = g_GameHeader;
    h.data = data;
    h.size = size;
    h.version = data[1];
    h.debugOff = data[0] != 0;
    if (!CopyText(image, GameImage_U32(data + 8), &h.configName) ||
        !CopyText(image, GameImage_U32(data + 40), &h.projectName))
        return false;
    h.gameId = I32(data, 20);

    const int v = h.version;
    // Headers before version 8 have no flags word here, so the default 2 applies; its Steam bit is
    // clear and only a chained game turns steam on.
    const uint32_t flags = v >= 8 ? GameImage_U32(data + 68) : 2;
    h.steam = (flags & kHeaderFlagSteam) != 0 || Runner_IsChainedGame();
    if (v >= 10 && !CopyText(image, GameImage_U32(data + 100), &h.displayName)) return false;
    if (v >= 12)
    {
        uint64_t mask;
        // memcpy reads the eight bytes without requiring them to be aligned.
        std::memcpy(&mask, data + 112, 8);
        h.featureMask = static_cast<int64_t>(mask);
    }
    else
        h.featureMask = -1;
    if (v >= 13) h.steamAppId = GameImage_U32(data + 120);
    if (v >= 14) h.debuggerPort = GameImage_U32(data + 124);
    if (v >= 8)
    {
        ReadWindow(data);
        GR_SetInitialDisplaySize(h.windowWidth, h.windowHeight);
        h.ecmaScript = (h.flags & kHeaderFlagECMAScript) != 0;
    }
    h.newCodeFormat = v > 14;
    h.formatCode = 800;

    TraceConsole->Output("InitOVLFunctions\n");
    // For versions up to 7 the room order begins at this offset, so its count takes the major version's place.
    g_bNewFormatData = I32(data, 44) > 1;
    // Must follow the assignment of g_bNewFormatData, which InitOVLFunctions compares to decide
    // whether to register again.
    InitOVLFunctions();
    return true;
}

bool Header_ReadMainPass(uint8_t* data, uint32_t size, const SGameImage&)
{
    if (size < 2) return false;
    const int v = data[1];
    if (size < FixedFieldsEnd(v) + 4 || !RoomOrderFits(data, size, v)) return false;
    SGameHeader& h = g_GameHeader;
    const uint32_t orderAt = Header_RoomOrderOffset(v);
    // Skips the count, the indices and 40 further bytes. In version 14 with 3 rooms this is 128 +
    // 4 + 12 + 40 = 184, so the chunk must hold at least 188 bytes.
    const uint64_t speedAt = orderAt + 4 + 4ull * GameImage_U32(data + orderAt) + 40;
    const bool hasSpeed = v >= 14 && g_bNewFormatData;
    if (hasSpeed && speedAt + 4 > size) return false;

    h.data = data;
    h.size = size;
    h.version = v;
    h.gameId = I32(data, 20);
    std::memcpy(h.identifier, data + 24, 16);
    h.lastInstanceId = I32(data, 12);
    h.lastTileId = I32(data, 16);
    Room_SetLastInstanceId(h.lastInstanceId);
    Room_SetLastTileId(h.lastTileId);
    if (v >= 8) ReadWindow(data);
    Room_SetOrderFromHeader(data + orderAt);
    // Uses the switch from the pre-pass; ReadWindow refreshes flags but not ecmaScript.
    if (h.ecmaScript) JS_Init();
    if (hasSpeed)
    {
        float speed;
        std::memcpy(&speed, data + speedAt, 4);
        h.gameSpeed = speed;
        Room_SetGameSpeed(h.gameSpeed);
        Run_SetGameSpeedTimer(h.gameSpeed);
    }
    return true;
}
