// The header chunk in every version branch, through both passes.
#include "Runner/GameFileFixture.h"
#include "Files/Run/RunState.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/ViewRect.h"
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
    for (size_t i = 0; i < header.identifier.size(); ++i)
        header.identifier[i] = static_cast<uint8_t>(0xA0 + i);
    header.majorVersion = 2;
    header.windowWidth = 640;
    header.windowHeight = 400;
    header.flags = 0xE3;
    header.featureMask = int64_t(1) << 57 | 0x5;
    header.steamAppId = 4242;
    header.debuggerPort = 6502;
    header.roomOrder = {3, 1, 2};
    header.gameSpeed = 50.0f;
    return header;
}
} // namespace

// A game of the new format starts with its work camera alone, numbered 0: the cameras an earlier game left go.
TEST(GameFileHeader, ANewFormatGameStartsWithItsWorkCameraAlone)
{
    ResetLoaderState();
    Room_SetGameSpeed(0.0);
    g_CameraManager.CreateCamera();
    g_CameraManager.CreateCamera();
    ASSERT_GE(g_CameraManager.Count(), 2);
    CGameDataWriter writer;
    GD_WriteHeader(writer, SampleHeader(16));
    CTestImage image(writer.Build());
    ASSERT_TRUE(LoadBothPasses(image));
    ASSERT_TRUE(g_bNewFormatData);
    EXPECT_EQ(g_CameraManager.Count(), 1);
    EXPECT_EQ(Room_GetWorkCameraId(), 0);
    EXPECT_NE(g_CameraManager.GetCamera(0), nullptr);
    Camera_FreeAll();
    ResetLoaderState();
}

// Every format version: each field that the version holds is read from its own place, and the ones it lacks keep
// their defaults (no window before 8, no display name before 10, no feature mask before 12, no store id before 13,
// no debugger port and no game speed before 14, the new code format above 14).
TEST(GameFileHeader, EveryVersionReadsTheFieldsItHolds)
{
    for (int version = 0; version <= 16; ++version)
    {
        SCOPED_TRACE(version);
        ResetLoaderState();
        Room_SetGameSpeed(0.0);
        CGameDataWriter writer;
        GD_WriteHeader(writer, SampleHeader(static_cast<uint8_t>(version)));
        CTestImage image(writer.Build());
        ASSERT_TRUE(LoadBothPasses(image));
        const SGameHeader& h = g_GameHeader;
        EXPECT_EQ(h.version, version);
        EXPECT_FALSE(h.debugOff);
        EXPECT_EQ(h.configName, "Release");
        EXPECT_EQ(h.projectName, "Kestrova");
        EXPECT_EQ(h.gameId, 77);
        EXPECT_EQ(h.lastInstanceId, 100123);
        EXPECT_EQ(h.lastTileId, 10000044);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(h.identifier[i], 0xA0 + i) << i;
        const bool window = version >= 8;
        EXPECT_EQ(h.windowWidth, window ? 640 : 800);
        EXPECT_EQ(h.windowHeight, window ? 400 : 480);
        EXPECT_EQ(h.flags, window ? 0xE3u : 2u);
        EXPECT_EQ(h.displayName, version >= 10 ? "Kestrova Deluxe" : "");
        EXPECT_EQ(h.featureMask, version >= 12 ? (int64_t(1) << 57 | 0x5) : -1);
        EXPECT_EQ(h.steamAppId, version >= 13 ? 4242u : 0u);
        EXPECT_EQ(h.debuggerPort, version >= 14 ? 6502u : 0u);
        EXPECT_EQ(h.newCodeFormat, version > 14);
        EXPECT_EQ(h.formatCode, 800);
        EXPECT_EQ(RoomOrder(), (std::vector<int32_t>{3, 1, 2}));
        EXPECT_EQ(Room_GameSpeed(), version >= 14 ? 50.0 : 0.0);
        EXPECT_EQ(h.gameSpeed, version >= 14 ? 50.0 : 0.0);
        if (version >= 14)
        {
            EXPECT_EQ(g_GameSpeedTimer.targetFPS, 50.0);
        }
        // For versions up to 7 the room count stands where the major version would be.
        EXPECT_TRUE(g_bNewFormatData);
    }
}

// Each pass refuses a chunk one byte shorter than its version needs and reads one of exactly that size: the pre-pass
// needs the version's fixed fields and the room count, the main pass the whole room order and, from version 14 with
// the newer layouts, the game speed after it.
TEST(GameFileHeader, EachPassNeedsTheBytesOfItsVersion)
{
    struct SCase
    {
        uint8_t version;
        uint32_t fixedEnd;
    };
    const SCase cases[] = {{0, 44},   {7, 44},   {8, 72},   {9, 72},   {10, 104}, {11, 104},
                           {12, 120}, {13, 124}, {14, 128}, {15, 128}, {16, 128}};
    for (const SCase& c : cases)
    {
        for (int32_t major : {1, 2})
        {
            SCOPED_TRACE(testing::Message() << int(c.version) << " major " << major);
            ResetLoaderState();
            SGDHeader header = SampleHeader(c.version);
            header.majorVersion = major;
            CGameDataWriter writer;
            const uint32_t chunkSize = static_cast<uint32_t>(GD_WriteHeader(writer, header).Pos());
            CTestImage image(writer.Build());
            uint8_t* data = image.Data() + writer.ChunkDataOffset(header.tag);
            const SGameImage view{image.Data(), image.Size()};
            EXPECT_FALSE(Header_ReadPrePass(data, c.fixedEnd + 3, view));
            EXPECT_TRUE(Header_ReadPrePass(data, c.fixedEnd + 4, view));
            const uint32_t orderEnd = Header_RoomOrderOffset(c.version) + 4 + 3 * 4;
            const bool speed = c.version >= 14 && g_bNewFormatData;
            EXPECT_EQ(chunkSize, speed ? orderEnd + 44 : orderEnd);
            // The main pass reads its own fields (ids, window, room order, speed) whatever the pre-pass left.
            g_GameHeader = SGameHeader();
            EXPECT_FALSE(Header_ReadMainPass(data, chunkSize - 1, view));
            EXPECT_TRUE(Header_ReadMainPass(data, chunkSize, view));
            EXPECT_EQ(RoomOrder(), (std::vector<int32_t>{3, 1, 2}));
            EXPECT_EQ(g_GameHeader.lastInstanceId, 100123);
            EXPECT_EQ(g_GameHeader.windowWidth, c.version >= 8 ? 640 : 800);
            EXPECT_EQ(g_GameHeader.windowHeight, c.version >= 8 ? 400 : 480);
            EXPECT_EQ(g_GameHeader.flags, c.version >= 8 ? 0xE3u : 2u);
            EXPECT_EQ(g_GameHeader.gameSpeed, speed ? 50.0 : 0.0);
        }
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

// A name whose place in the header is 0 is the empty name, not a refused header.
TEST(GameFileHeader, ANameAtPlaceZeroIsEmpty)
{
    CGameDataWriter writer;
    GD_WriteHeader(writer, SampleHeader(16));
    std::vector<uint8_t> bytes = writer.Build();
    ASSERT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "GEN8") << "the header is the first chunk";
    // The chunk's data starts at 16: the configuration name is its word 2, the project name word 10, the display
    // name word 25.
    for (uint32_t field : {8u, 40u, 100u})
        Test_PutU32(bytes, 16 + field, 0);
    ResetLoaderState();
    CTestImage image(bytes);
    ASSERT_TRUE(LoadBothPasses(image));
    EXPECT_EQ(g_GameHeader.configName, "");
    EXPECT_EQ(g_GameHeader.projectName, "");
    EXPECT_EQ(g_GameHeader.displayName, "");
    EXPECT_EQ(g_GameHeader.gameId, 77) << "the rest of the header is read";
}

// A name whose place lies past the image, or whose text runs to the image's end without a terminator, refuses the
// header's first pass: each of the three names.
TEST(GameFileHeader, ANameOutsideTheImageRefusesTheHeader)
{
    for (uint32_t field : {8u, 40u, 100u})
        for (bool unterminated : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "word at " << field << (unterminated ? " unterminated" : " past"));
            CGameDataWriter writer;
            GD_WriteHeader(writer, SampleHeader(16));
            std::vector<uint8_t> bytes = writer.Build();
            const size_t end = bytes.size();
            if (unterminated) bytes.insert(bytes.end(), {'a', 'b', 'c'});
            Test_PutU32(bytes, 16 + field, static_cast<uint32_t>(unterminated ? end : end + 64));
            ResetLoaderState();
            CTestImage image(bytes);
            uint8_t* chunk = image.Data() + 16;
            EXPECT_FALSE(Header_ReadPrePass(chunk, GameImage_U32(chunk - 4), SGameImage{image.Data(), image.Size()}));
        }
}

// A chunk that ends before its version's room count is refused by the main pass without a read past its end (the
// image block is exactly the chunk, so the sanitizer sees any such read).
TEST(GameFileHeader, TheMainPassReadsNoRoomCountPastTheChunk)
{
    const struct
    {
        uint8_t version;
        uint32_t size; // past the fixed fields, short of the room count's end
    } cases[] = {{8, 100}, {9, 102}, {11, 108}, {11, 115}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.version) << " size " << c.size);
        ASSERT_LT(c.size, Header_RoomOrderOffset(c.version) + 4);
        std::vector<uint8_t> bytes(c.size, 0);
        bytes[1] = c.version;
        CTestImage image(bytes);
        ResetLoaderState();
        EXPECT_FALSE(Header_ReadMainPass(image.Data(), c.size, SGameImage{image.Data(), image.Size()}));
    }
}
