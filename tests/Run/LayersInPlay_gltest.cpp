// Room layers in a running game: a layer that has only an end script, set on a room before the game enters it, runs
// that script after the layer's drawing; a kept room's layer scripts run again when the game comes back to it; an
// animated tile map shows its tiles' frames in order, one a step.
#include "tests/support/GameHarness.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Event.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "gamedata/BackgroundWriter.h"
#include "gamedata/ScriptWriter.h"
#include "gamedata/TexturePageWriter.h"
#include "support/BuiltinCall.h"
#include "support/SmallGame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kLayersWindow = 64;
constexpr int kScriptedLayerId = 7;
constexpr int32_t kLayersDrawnId = 100002;

std::vector<std::string> g_LayersLog;

// A game of the newer data layouts with rooms 0 and 1 in that order.
SGDHeader LayersHeader()
{
    SGDHeader header = Test_SmallHeader();
    header.majorVersion = 2;
    header.windowWidth = header.windowHeight = kLayersWindow;
    header.roomOrder = {0, 1};
    return header;
}

SGDLayer InstanceLayer(int32_t id, int32_t depth, std::vector<int32_t> instances)
{
    SGDLayer layer;
    layer.name = "Layer" + std::to_string(id);
    layer.id = id;
    layer.type = 2;
    layer.depth = depth;
    layer.instanceIds = std::move(instances);
    return layer;
}

SGDRoom LayersRoom(const char* name, std::vector<SGDRoomInstance> instances, std::vector<SGDLayer> layers)
{
    SGDRoom room;
    room.name = name;
    room.width = room.height = kLayersWindow;
    room.colour = 0;
    room.formatLevel = 2;
    room.instances = std::move(instances);
    room.layers = std::move(layers);
    return room;
}

// ---- the end script ----

// obj_setter's step in room 0: gives layer 7 of room 1 the end script scr_layer_end (script 0), then goes there.
void SetterStep(CInstance* self, CInstance*)
{
    if (g_CurrentRoomIndex != 0) return;
    Test_CallBuiltinAs("layer_set_target_room", self, self, {1});
    Test_CallBuiltinAs("layer_script_end", self, self, {kScriptedLayerId, 0});
    Test_CallBuiltinAs("layer_reset_target_room", self, self);
    Test_CallBuiltinAs("room_goto", self, self, {1});
}

void DrawnDraw(CInstance* self, CInstance*)
{
    g_LayersLog.push_back("draw " + std::to_string(self->m_id) + " in " + std::to_string(g_CurrentEventType) + "." +
                          std::to_string(g_CurrentEventSubType));
}

// scr_layer_end: runs on the layer's own script instance, with the layer as the event object.
RValue& LayerEndScript(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    g_LayersLog.push_back("end of layer " + std::to_string(g_CurrentEventObject) + " in " +
                          std::to_string(g_CurrentEventType) + "." + std::to_string(g_CurrentEventSubType) +
                          (self != nullptr && self == LayerScriptInstance ? " on the layer's instance" : ""));
    return result;
}

std::vector<uint8_t> EndScriptGame()
{
    CGameDataWriter writer;
    const SGDHeader header = LayersHeader();
    GD_WriteHeader(writer, header);
    GD_WriteObjt(writer, {Test_Object("obj_setter", {{EVENT_STEP, 0, 0}}), Test_Object("obj_drawn", {{8, 0, 1}})},
                 header.version);
    GD_WriteScripts(writer, {SGDScript{"scr_layer_end", 2}});
    const SGDRoom start = LayersRoom("rm_start", {Test_InstanceAt(100001, 0, 0, 0)}, {InstanceLayer(1, 0, {100001})});
    const SGDRoom scripted = LayersRoom("rm_scripted", {Test_InstanceAt(kLayersDrawnId, 1, 0, 0)},
                                        {InstanceLayer(kScriptedLayerId, 0, {kLayersDrawnId})});
    GD_WriteRoom(writer, {start, scripted});
    return writer.Build();
}

// ---- a kept room's layer scripts ----

// obj_keeper's creation in the kept room 0: gives its own layer the begin script scr_layer_begin (script 0) and the
// end script scr_layer_end (script 1).
void KeeperCreate(CInstance* self, CInstance*)
{
    Test_CallBuiltinAs("layer_script_begin", self, self, {kScriptedLayerId, 0});
    Test_CallBuiltinAs("layer_script_end", self, self, {kScriptedLayerId, 1});
}

// The kept room's scripts log their runs in the draw pass (8.0) only.
void LogKeptLayerScript(const char* which, CInstance* self)
{
    if (g_CurrentEventSubType != 0) return;
    g_LayersLog.push_back(std::string(which) + " of layer " + std::to_string(g_CurrentEventObject) +
                          (self != nullptr && self == LayerScriptInstance ? " on the layer's instance" : ""));
}

RValue& LayerBeginScript(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    LogKeptLayerScript("begin", self);
    return result;
}

RValue& KeptLayerEndScript(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    LogKeptLayerScript("end", self);
    return result;
}

// Room 0 is kept (persistent) and holds obj_keeper on layer 7; room 1 is an ordinary room with no layer scripts.
std::vector<uint8_t> KeptRoomGame()
{
    CGameDataWriter writer;
    const SGDHeader header = LayersHeader();
    GD_WriteHeader(writer, header);
    GD_WriteObjt(writer, {Test_Object("obj_keeper", {{EVENT_CREATE, 0, 0}})}, header.version);
    GD_WriteScripts(writer, {SGDScript{"scr_layer_begin", 1}, SGDScript{"scr_layer_end", 2}});
    SGDRoom kept = LayersRoom("rm_kept", {Test_InstanceAt(kLayersDrawnId, 0, 0, 0)},
                              {InstanceLayer(kScriptedLayerId, 0, {kLayersDrawnId})});
    kept.persistent = true;
    const SGDRoom other = LayersRoom("rm_other", {}, {InstanceLayer(1, 0, {})});
    GD_WriteRoom(writer, {kept, other});
    return writer.Build();
}

// ---- the animated tile map ----

// One page of five 8 x 8 cells: cell 0 (never shown: it stands for no tile) grey, then red, green, blue and yellow.
constexpr uint32_t kLayersColours[5] = {0xFF808080u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};

std::vector<uint8_t> CellPage()
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                rgba.push_back(static_cast<uint8_t>(kLayersColours[x / 8] >> shift));
    return rgba;
}

// The pixel at (4, 4) of the application surface as the tile layer left it, read when the instance above it draws.
std::vector<uint32_t> g_TileSeen;

void ProbeDraw(CInstance*, CInstance*)
{
    GR_Batch_Flush();
    uint8_t px[4];
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    g_TileSeen.push_back(px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24));
}

// Tile 1 of the set animates through cells 1, 2, 3 and 4 (four frames per tile), a frame every 1/30 second; the
// room's tile layer (deeper) holds that tile at (0, 0) and the probe's instance layer lies above it.
std::vector<uint8_t> TileGame()
{
    CGameDataWriter writer;
    const SGDHeader header = LayersHeader();
    GD_WriteHeader(writer, header);
    SGDPageEntry whole;
    whole.w = whole.cropW = whole.origW = 40;
    whole.h = whole.cropH = whole.origH = 8;
    const std::vector<SGDTarget> entries = GD_WriteTpag(writer, {whole});
    SGDTexturePage page;
    page.image = GD_EncodePNG(40, 8, CellPage());
    GD_WriteTxtr(writer, {page}, true);
    SGDBackground tiles;
    tiles.name = "ts_animated";
    tiles.pageEntry = entries[0];
    tiles.tileWidth = tiles.tileHeight = 8;
    tiles.tileColumns = 5;
    tiles.tileCount = 2;
    tiles.framesPerTile = 4;
    tiles.frameTime = 33333;
    tiles.tileIds = {0, 0, 0, 0, 1, 2, 3, 4};
    GD_WriteBgnd(writer, {tiles}, true);
    GD_WriteObjt(writer, {Test_Object("obj_probe", {{8, 0, 0}})}, header.version);
    SGDLayer map;
    map.name = "Tiles";
    map.id = 2;
    map.type = 4;
    map.depth = 100;
    map.tileSet = 0;
    map.width = map.height = 1;
    map.cells = {1};
    const SGDRoom room =
        LayersRoom("rm_tiles", {Test_InstanceAt(100001, 0, 32, 32)}, {InstanceLayer(1, -100, {100001}), map});
    GD_WriteRoom(writer, {room, LayersRoom("rm_unused", {}, {})});
    return writer.Build();
}

class LayersInPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_LayersLog.clear();
        g_TileSeen.clear();
        Window_SetPixelSize(kLayersWindow, kLayersWindow);
    }
    void TearDown() override { m_game.Shutdown(); }

    CGameHarness m_game;
};
} // namespace

// The end script is the layer's only script; the room it was set on makes the layer's copy when the game enters it.
TEST_F(LayersInPlay, ALayerWithOnlyAnEndScriptRunsItAfterItsDrawing)
{
    const SHarnessUnit units[] = {{"setter_step", &SetterStep},
                                  {"drawn_draw", &DrawnDraw},
                                  {"ovl_Script_scr_layer_end", reinterpret_cast<void (*)(CInstance*, CInstance*)>(
                                                                   reinterpret_cast<void (*)()>(&LayerEndScript))}};
    ASSERT_TRUE(m_game.Boot(EndScriptGame(), {std::begin(units), std::end(units)}, kLayersWindow, kLayersWindow));
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    EXPECT_TRUE(g_LayersLog.empty());

    // In every draw pass of the frame (pre-draw, draw begin, draw, draw end, post-draw and the three GUI passes) the
    // end script follows what the layer draws.
    g_LayersLog.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    std::vector<std::string> expected;
    for (const char* pass : {"8.76", "8.72", "8.0", "8.73", "8.77", "8.74", "8.64", "8.75"})
    {
        if (std::string(pass) == "8.0") expected.push_back("draw " + std::to_string(kLayersDrawnId) + " in 8.0");
        expected.push_back("end of layer " + std::to_string(kScriptedLayerId) + " in " + pass +
                           " on the layer's instance");
    }
    EXPECT_EQ(g_LayersLog, expected);
}

// A kept room's layers keep their scripts, and the scripts still run when the game comes back to the room.
TEST_F(LayersInPlay, AKeptRoomsLayerScriptsRunAgainWhenTheRoomIsEnteredAgain)
{
    using TScript = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);
    auto unit = [](TScript script)
    { return reinterpret_cast<void (*)(CInstance*, CInstance*)>(reinterpret_cast<void (*)()>(script)); };
    const SHarnessUnit units[] = {{"keeper_create", &KeeperCreate},
                                  {"ovl_Script_scr_layer_begin", unit(&LayerBeginScript)},
                                  {"ovl_Script_scr_layer_end", unit(&KeptLayerEndScript)}};
    ASSERT_TRUE(m_game.Boot(KeptRoomGame(), {std::begin(units), std::end(units)}, kLayersWindow, kLayersWindow));
    const std::string layer = std::to_string(kScriptedLayerId);
    const std::vector<std::string> scriptsRun = {"begin of layer " + layer + " on the layer's instance",
                                                 "end of layer " + layer + " on the layer's instance"};
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 0);
    EXPECT_EQ(g_LayersLog, scriptsRun) << "on the first visit";

    // With the debugger's data on, the switch is tagged for it with both rooms' names.
    Debug_ClearCollected();
    g_GameHeader.debugOff = false;
    Test_CallBuiltin("room_goto", {1});
    ASSERT_EQ(m_game.RunFrames(1), 1);
    g_GameHeader.debugOff = true;
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    IBuffer tags(256, BUFFER_GROW, 1);
    Debug_WriteTags(&tags, true);
    const std::string written(reinterpret_cast<const char*>(tags.m_pData), static_cast<size_t>(tags.m_Position));
    EXPECT_NE(written.find(std::string("Room switch from ") + Room_GetName(0) + " to " + Room_GetName(1)),
              std::string::npos);
    Test_CallBuiltin("room_goto", {0});
    ASSERT_EQ(m_game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 0);
    g_LayersLog.clear();
    ASSERT_EQ(m_game.RunFrames(1), 1);
    // The keeper was not made again: the scripts are the ones its creation gave the layer on the first visit.
    EXPECT_EQ(Test_CallBuiltin("layer_get_script_begin", {kScriptedLayerId}), 0);
    EXPECT_EQ(Test_CallBuiltin("layer_get_script_end", {kScriptedLayerId}), 1);
    EXPECT_EQ(g_LayersLog, scriptsRun);
}

// tilemap_get_frame and the drawn tile agree: frames 1, 2, 3, 0, 1 in the first five steps (the tile's cells 2, 3,
// 4, 1, 2).
TEST_F(LayersInPlay, AnAnimatedTileMapCountsItsFramesForwards)
{
    ASSERT_TRUE(m_game.Boot(TileGame(), {{"probe_draw", &ProbeDraw}}, kLayersWindow, kLayersWindow));
    const double map = Test_CallBuiltin("layer_tilemap_get_id", {2});
    ASSERT_GE(map, 0);
    std::vector<int> frames;
    for (int step = 0; step < 5; ++step)
    {
        ASSERT_EQ(m_game.RunFrames(1), 1);
        frames.push_back(static_cast<int>(Test_CallBuiltin("tilemap_get_frame", {map})));
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(g_TileSeen, (std::vector<uint32_t>{kLayersColours[2], kLayersColours[3], kLayersColours[4],
                                                 kLayersColours[1], kLayersColours[2]}));
}
