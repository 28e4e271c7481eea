// The header chunk in every version branch, through both passes.
#include "Runner/GameFileFixture.h"
#include "Files/Run/RunState.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Room/RoomTable.h"
#include "Files/Runner/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int32_t> RoomOrder()
{
    std::vector<int32_t> order;
    for (int i = 0; i < Room_OrderCount(); ++i)
        order.push_back(Room_OrderAt(i));
    return order;
}

SGDHeader SampleHeader(uint8_t version)
{
    SGDHeader header;
    header.version = version;
    header.debugOff = 0;
    header.configName = "Release";
    header.projectName = "Kestrova";
    header.displayName = "Kestrova Deluxe";
    header.lastInstanceId = 100123;
    header.lastTileId = 10000044;
    header.gameId = 77;
    header.identifier[0] = 0xAB;
    header.majorVersion = 2;
    header.windowWidth = 640;
    header.windowHeight = 400;
    header.flags = 0xE3;
    header.featureMask = int64_t(1) << 57;
    header.steamAppId = 4242;
    header.debuggerPort = 6502;
    header.roomOrder = {3, 1, 2};
    header.gameSpeed = 50.0f;
    return header;
}
} // namespace

TEST(GameFileHeader, VersionBranches)
{
    struct SExpected
    {
        uint8_t version;
        int32_t width, height;
        uint32_t flags;
        const char* displayName;
        int64_t featureMask;
        uint32_t steamAppId, debuggerPort;
        bool newCode;
        double gameSpeed;
    };
    const SExpected cases[] = {
        // No window fields before version 8: 800 x 480 with flags 2; the room order starts at 44.
        {7, 800, 480, 2, "", -1, 0, 0, false, 0.0},
        // Version 11 still has no feature mask although its 8-byte field at 104 exists.
        {11, 640, 400, 0xE3, "Kestrova Deluxe", -1, 0, 0, false, 0.0},
        {13, 640, 400, 0xE3, "Kestrova Deluxe", int64_t(1) << 57, 4242, 0, false, 0.0},
        {14, 640, 400, 0xE3, "Kestrova Deluxe", int64_t(1) << 57, 4242, 6502, false, 50.0},
        {15, 640, 400, 0xE3, "Kestrova Deluxe", int64_t(1) << 57, 4242, 6502, true, 50.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.version));
        ResetLoaderState();
        Room_SetGameSpeed(0.0);
        CGameDataWriter writer;
        GD_WriteHeader(writer, SampleHeader(c.version));
        CTestImage image(writer.Build());
        ASSERT_TRUE(LoadBothPasses(image));
        const SGameHeader& h = g_GameHeader;
        EXPECT_EQ(h.version, c.version);
        EXPECT_FALSE(h.debugOff);
        EXPECT_EQ(h.configName, "Release");
        EXPECT_EQ(h.projectName, "Kestrova");
        EXPECT_EQ(h.gameId, 77);
        EXPECT_EQ(h.lastInstanceId, 100123);
        EXPECT_EQ(h.lastTileId, 10000044);
        EXPECT_EQ(h.identifier[0], 0xAB);
        EXPECT_EQ(h.windowWidth, c.width);
        EXPECT_EQ(h.windowHeight, c.height);
        EXPECT_EQ(h.flags, c.flags);
        EXPECT_EQ(h.displayName, c.displayName);
        EXPECT_EQ(h.featureMask, c.featureMask);
        EXPECT_EQ(h.steamAppId, c.steamAppId);
        EXPECT_EQ(h.debuggerPort, c.debuggerPort);
        EXPECT_EQ(h.newCodeFormat, c.newCode);
        EXPECT_EQ(h.formatCode, 800);
        EXPECT_EQ(RoomOrder(), (std::vector<int32_t>{3, 1, 2}));
        EXPECT_EQ(Room_GameSpeed(), c.gameSpeed);
        if (c.gameSpeed > 0)
        {
            EXPECT_EQ(g_GameSpeedTimer.targetFPS, c.gameSpeed);
        }
        // For version 7 the room count stands where the major version would be.
        EXPECT_TRUE(g_bNewFormatData);
    }
}

// Major version 1 (the game's own data) keeps the older layouts and has no game speed.
TEST(GameFileHeader, MajorVersionOneKeepsOldLayouts)
{
    ResetLoaderState();
    SGDHeader header = SampleHeader(14);
    header.majorVersion = 1;
    CGameDataWriter writer;
    GD_WriteHeader(writer, header);
    CTestImage image(writer.Build());
    ASSERT_TRUE(LoadBothPasses(image));
    EXPECT_FALSE(g_bNewFormatData);
    EXPECT_EQ(g_GameHeader.gameSpeed, 0.0);
    EXPECT_EQ(Room_OrderCount(), 3);
}

TEST(GameFileHeader, InAWindowClearsFullScreenAndOldTagsSetFormatCode700)
{
    ResetLoaderState();
    g_bInAWindow = true;
    SGDHeader header = SampleHeader(14);
    header.tag = "GENL";
    CGameDataWriter writer;
    GD_WriteHeader(writer, header);
    CTestImage image(writer.Build());
    ASSERT_TRUE(LoadBothPasses(image));
    g_bInAWindow = false;
    EXPECT_EQ(g_GameHeader.flags, 0xE2u);
    EXPECT_EQ(g_GameHeader.formatCode, 700);
}

// The header's window size is the display size until the OpenGL view records the screen's; that record stands.
TEST(GameFileHeader, WindowSizeIsTheDisplaySizeUntilTheViewRecordsOne)
{
    auto load = [](uint8_t version, int32_t width, int32_t height)
    {
        ResetLoaderState();
        SGDHeader header = SampleHeader(version);
        header.windowWidth = width;
        header.windowHeight = height;
        CGameDataWriter writer;
        GD_WriteHeader(writer, header);
        CTestImage image(writer.Build());
        return LoadBothPasses(image);
    };
    ASSERT_TRUE(load(14, 320, 200));
    EXPECT_EQ(GR_D3D_GetDisplayWidth(), 320);
    EXPECT_EQ(GR_D3D_GetDisplayHeight(), 200);
    // Before version 8 the header has no window size and the display keeps its own.
    ASSERT_TRUE(load(7, 640, 400));
    EXPECT_EQ(GR_D3D_GetDisplayWidth(), 320);
    EXPECT_EQ(GR_D3D_GetDisplayHeight(), 200);

    GR_D3D_SetDisplaySize(1920, 1080);
    ASSERT_TRUE(load(14, 800, 600));
    EXPECT_EQ(g_GameHeader.windowWidth, 800);
    EXPECT_EQ(GR_D3D_GetDisplayWidth(), 1920);
    EXPECT_EQ(GR_D3D_GetDisplayHeight(), 1080);
}
