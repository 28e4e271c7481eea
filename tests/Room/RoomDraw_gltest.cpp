// The draw stage on a real OpenGL device: writer-made rooms entered and drawn with DrawRoom, checked by the window's
// pixels read back.
#include "Code/ValueFixture.h"
#include "support/BuiltinCall.h"
#include "support/DrawGame.h"
#include "support/RoomDrawState.h"
#include "support/SmallGame.h"
#include "support/GLTestDevice.h"

#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics/Views.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/Event.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Run/RunState.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Room/Layer.h"
#include "Files/Room/LayerDraw.h"
#include "Files/Room/RoomEntry.h"
#include "Files/Room/Room_Class.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Room/RoomDraw.h"
#include "Files/IO/InputState.h"
#include "Files/Variable/GlobalVariables.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

namespace
{
constexpr int kSize = 128;

class RoomDrawEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new RoomDrawEnvironment);

uint32_t Pixel(int x, int y)
{
    return ReadWindowPixel(x, y, kSize);
}

// Each channel of a read-back pixel within one step of the expected colour (blending rounds either way).
::testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (a - e > 1 || e - a > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

CInstance* g_SeenDrawInstance = nullptr;

void DrawGreenSquare(CInstance* self, CInstance*)
{
    g_SeenDrawInstance = g_pDrawInstance;
    GR_Draw_SetAlpha(1.0);
    GR_Draw_SetColour(0x00FF00);
    GR_Draw_Rectangle(false, self->m_x, self->m_y, self->m_x + 15, self->m_y + 15);
}

void DrawYellowGuiSquare(CInstance*, CInstance*)
{
    GR_Draw_SetAlpha(1.0);
    GR_Draw_SetColour(0x00FFFF);
    GR_Draw_Rectangle(false, 100, 100, 119, 119);
}

int g_Surface = -1;
void SetSurfaceTarget(CInstance*, CInstance*)
{
    GR_Surface_SetTarget(0, g_Surface);
}

class RoomDrawGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GR_D3D_IsInitialised());
        Test_ResetRoomDrawState(kSize);
        ASSERT_TRUE(Start_Frame());
    }
    void TearDown() override
    {
        End_Frame(false);
        GR_Surface_FreeAll();
        g_CameraManager.Clear();
    }
};

SGDRoomView View(int xview, int yview, int wview, int hview, int xport, int yport, int wport, int hport)
{
    SGDRoomView v;
    v.visible = true;
    v.xview = xview, v.yview = yview, v.wview = wview, v.hview = hview;
    v.xport = xport, v.yport = yport, v.wport = wport, v.hport = hport;
    return v;
}

// Two views side by side on the application surface, the second at twice the scale: the draw event's square, the
// sprite of a default-drawn instance and the room colour show in each port; the GUI square lies over both.
TEST_F(RoomDrawGL, ViewsPortsAndGuiLayer)
{
    CDrawGame game;
    const int red = game.AddSprite({0});
    const int square = game.AddUnit(DrawGreenSquare);
    const int gui = game.AddUnit(DrawYellowGuiSquare);
    const int squareObject = game.AddObject(-1, 0, {{8, 0, square}});
    const int redObject = game.AddObject(red, 0);
    const int guiObject = game.AddObject(-1, 0, {{8, 64, gui}});
    SGDRoom room;
    room.name = "rm_views";
    room.width = room.height = 128;
    room.colour = 0x400000;
    room.viewsEnabled = true;
    room.views = {View(0, 0, 64, 128, 0, 0, 64, 128), View(0, 0, 32, 64, 64, 0, 64, 128)};
    room.instances = {Test_InstanceAt(100001, squareObject, 8, 8), Test_InstanceAt(100002, redObject, 40, 8),
                      Test_InstanceAt(100003, guiObject, 0, 0)};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);

    g_SeenDrawInstance = nullptr;
    g_CursorSprite = red;
    g_IOMouseX[0] = 60;
    g_IOMouseY[0] = 100;
    DrawRoom();
    g_CursorSprite = -1;
    EXPECT_EQ(g_SeenDrawInstance, Instance_Find(100001));
    EXPECT_EQ(g_pDrawInstance, nullptr);
    EXPECT_EQ(view_current, 0);
    const uint32_t roomColour = 0xFF400000u;
    // View 0 at scale 1.
    EXPECT_EQ(Pixel(12, 12), kGreen);
    EXPECT_EQ(Pixel(44, 11), kRed);
    EXPECT_EQ(Pixel(30, 60), roomColour);
    // The application surface covers the window from its first row and column to its last.
    for (auto [x, y] : {std::pair{0, 60}, std::pair{30, 0}, std::pair{127, 60}, std::pair{90, 127}})
        EXPECT_EQ(Pixel(x, y), roomColour) << x << "," << y;
    // View 1: room (0..32, 0..64) at scale 2 in the right half; the red sprite at x 40 lies outside its view.
    EXPECT_EQ(Pixel(64 + 2 * 12, 2 * 12), kGreen);
    EXPECT_EQ(Pixel(64 + 2 * 6, 2 * 6), roomColour);
    EXPECT_EQ(Pixel(64 + 2 * 30, 2 * 12), roomColour);
    // The GUI square in window coordinates over both halves.
    EXPECT_EQ(Pixel(110, 110), kYellow);
    EXPECT_EQ(Pixel(99, 110), roomColour);
    // The cursor sprite at the mouse's window position.
    EXPECT_EQ(Pixel(61, 101), kRed);
    EXPECT_EQ(Pixel(67, 107), kRed);
    EXPECT_EQ(Pixel(59, 101), roomColour);
    EXPECT_EQ(GR_Surface_StackLength(), 0);
}

// No views, no layers: a tiled background first, then the instances from the greatest depth, the later of two
// equally deep instances first; a legacy tile and the backgrounds' scrolling.
TEST_F(RoomDrawGL, LegacyContentByDepthAndScrollingBackgrounds)
{
    CDrawGame game;
    const int red = game.AddSprite({0}), yellow = game.AddSprite({3}), green = game.AddSprite({1});
    const int blue = game.AddBackground(2), tile = game.AddBackground(1);
    const int deepRed = game.AddObject(red, 10), shallowGreen = game.AddObject(green, 0);
    const int deepYellow = game.AddObject(yellow, 10);
    SGDRoom room;
    room.name = "rm_depth";
    room.width = room.height = 128;
    room.colour = 0;
    SGDRoomBackground background;
    background.visible = true;
    background.index = blue;
    background.htiled = background.vtiled = false;
    background.x = 0;
    background.y = 64;
    background.hspeed = 8;
    room.backgrounds = {background};
    room.instances = {Test_InstanceAt(100001, deepRed, 10, 10), Test_InstanceAt(100002, shallowGreen, 20, 10),
                      Test_InstanceAt(100003, deepYellow, 14, 10)};
    SGDRoomTile t;
    t.background = tile;
    t.width = t.height = 8;
    t.x = 40;
    t.y = 40;
    t.depth = 5;
    t.id = 10000001;
    SGDRoomTile hidden = t, after = t;
    hidden.x = 60;
    hidden.id = 10000002;
    after.x = 80;
    after.id = 10000003;
    room.tiles = {t, hidden, after};
    game.m_rooms = {room};
    CRoom* play = game.Load();
    ASSERT_NE(play, nullptr);
    // An invisible tile is passed over; the tiles after it still draw.
    for (int i = 0; i < play->m_tileCount; ++i)
        if (play->m_pTiles[i].id == hidden.id) play->m_pTiles[i].visible = false;

    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), kRed);
    EXPECT_EQ(Pixel(15, 12), kRed);    // red over the later yellow
    EXPECT_EQ(Pixel(19, 12), kYellow); // yellow alone
    EXPECT_EQ(Pixel(21, 12), kGreen);  // the shallow instance over both
    EXPECT_EQ(Pixel(44, 44), kGreen);  // the tile
    EXPECT_EQ(Pixel(64, 44), 0xFF000000u);
    EXPECT_EQ(Pixel(84, 44), kGreen);
    EXPECT_EQ(Pixel(4, 68), kBlue);
    EXPECT_EQ(Pixel(12, 68), 0xFF000000u);

    Room_UpdateBackgrounds(play);
    Room_UpdateBackgrounds(play);
    EXPECT_EQ(play->m_pBackgrounds[0]->x, 16.0f);
    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), kRed);
    EXPECT_EQ(Pixel(4, 68), 0xFF000000u);
    EXPECT_EQ(Pixel(20, 68), kBlue);
}

SGDLayer Layer(int id, int type, int depth)
{
    SGDLayer l;
    l.id = id;
    l.type = type;
    l.depth = depth;
    return l;
}

// New-format layers drawn from the deepest: a tiled sprite background, an assets layer with a tile and a sprite,
// an instance layer above them; an invisible layer draws nothing.
TEST_F(RoomDrawGL, LayersInDepthOrder)
{
    CDrawGame game;
    game.m_newFormat = true;
    const int red = game.AddSprite({0}), green = game.AddSprite({1}), blue = game.AddSprite({2});
    const int yellow = game.AddSprite({3});
    const int yellowObject = game.AddObject(yellow, 0);
    SGDRoom room;
    room.name = "rm_layers";
    room.width = room.height = 128;
    room.colour = 0;
    room.formatLevel = 2;
    room.instances = {Test_InstanceAt(100001, yellowObject, 20, 16)};
    SGDLayer back = Layer(1, 1, 300);
    back.sprite = blue;
    back.htiled = back.vtiled = true;
    SGDLayer assets = Layer(2, 3, 200);
    SGDRoomTile t;
    t.background = red;
    t.width = t.height = 8;
    t.x = t.y = 16;
    assets.tiles = std::vector<SGDRoomTile>{t};
    SGDLayerSprite s;
    s.sprite = green;
    s.x = 40;
    s.y = 16;
    assets.sprites = std::vector<SGDLayerSprite>{s};
    SGDLayer instances = Layer(3, 2, 100);
    instances.instanceIds = {100001};
    SGDLayer hidden = Layer(4, 1, 50);
    hidden.visible = false;
    // Tiles are culled by their own position; the layer offset moves them when drawn.
    SGDLayer offset = Layer(5, 3, 250);
    offset.x = -100;
    SGDRoomTile inside = t, outside = t;
    inside.x = 120;
    outside.x = 150;
    inside.y = outside.y = 56;
    offset.tiles = std::vector<SGDRoomTile>{inside, outside};
    game.m_rooms = {room};
    game.m_rooms[0]->layers = {hidden, instances, assets, offset, back};
    ASSERT_NE(game.Load(), nullptr);

    DrawRoom();
    EXPECT_EQ(Pixel(22, 58), kRed);
    EXPECT_EQ(Pixel(52, 58), kBlue);
    EXPECT_EQ(Pixel(100, 100), kBlue);
    EXPECT_EQ(Pixel(17, 18), kRed);
    EXPECT_EQ(Pixel(22, 18), kYellow); // the instance layer is above the tile
    EXPECT_EQ(Pixel(44, 20), kGreen);
}

// In new-format data draw events reach instances through their layers: a single instance of the only object with
// a GUI event is found through its layer; instances on an invisible layer take no draw events.
TEST_F(RoomDrawGL, DrawEventsFollowTheLayers)
{
    CDrawGame game;
    game.m_newFormat = true;
    const int square = game.AddUnit(DrawGreenSquare);
    const int gui = game.AddUnit(DrawYellowGuiSquare);
    const int squareObject = game.AddObject(-1, 0, {{8, 0, square}});
    const int guiObject = game.AddObject(-1, 0, {{8, 64, gui}});
    SGDRoom room;
    room.name = "rm_layer_events";
    room.width = room.height = 128;
    room.colour = 0;
    room.formatLevel = 2;
    room.instances = {Test_InstanceAt(100001, squareObject, 8, 8), Test_InstanceAt(100002, squareObject, 40, 8),
                      Test_InstanceAt(100003, guiObject, 0, 0)};
    SGDLayer shown = Layer(1, 2, 0), hidden = Layer(2, 2, 10);
    shown.instanceIds = {100001, 100003};
    hidden.instanceIds = {100002};
    hidden.visible = false;
    room.layers = {shown, hidden};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);

    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), kGreen);
    EXPECT_EQ(Pixel(44, 12), 0xFF000000u);
    EXPECT_EQ(Pixel(110, 110), kYellow);

    // The GUI instance's layer hidden: the single-instance road finds the layer and performs nothing.
    Layer_FindById(g_CurrentRoom, 1)->m_visible = false;
    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), 0xFF000000u);
    EXPECT_EQ(Pixel(110, 110), 0xFF000000u);
}

// A room without layers skips the draw-begin walk while no object has the event, and walks it again once a parent
// set while the game runs gives an instance's object the event.
TEST_F(RoomDrawGL, DrawBeginFromAParentSetWhileRunning)
{
    CDrawGame game;
    const int square = game.AddUnit(DrawGreenSquare);
    const int child = game.AddObject(-1, 0);
    const int parent = game.AddObject(-1, 0, {{8, 72, square}});
    SGDRoom room;
    room.name = "rm_parent_events";
    room.width = room.height = 128;
    room.colour = 0;
    room.instances = {Test_InstanceAt(100001, child, 8, 8)};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);

    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), 0xFF000000u);

    Resource_RegisterObjectRoomFunctions();
    RValue result = MakeReal(0);
    RValue args[2] = {MakeReal(child), MakeReal(parent)};
    ASSERT_TRUE(Test_InvokeBuiltin("object_set_parent", result, args, 2));
    Builtin_Free();
    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), kGreen);
}

// A background element without a sprite fills the view in its colour and alpha whatever the view's transform.
TEST_F(RoomDrawGL, BackgroundWithoutSpriteFillsTheView)
{
    CDrawGame game;
    game.m_newFormat = true;
    SGDRoom room;
    room.name = "rm_fill";
    room.width = room.height = 512;
    room.colour = 0;
    room.formatLevel = 2;
    SGDLayer fill = Layer(1, 1, 0);
    fill.colour = 0x800000FFu; // red, alpha 128
    // A sprite on a layer above, drawn after the fill through the view the fill gave back.
    const int green = game.AddSprite({1});
    SGDLayer above = Layer(2, 3, -10);
    SGDLayerSprite sprite;
    sprite.sprite = green;
    sprite.x = 80; // the 512 x 512 room shows at a quarter of its size: window (20, 30)
    sprite.y = 120;
    sprite.xscale = sprite.yscale = 4;
    above.sprites = std::vector<SGDLayerSprite>{sprite};
    room.layers = {fill, above};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);

    DrawRoom();
    // The colour is blended over the black room; the alpha channel of the target keeps its own blend.
    EXPECT_TRUE(Near(Pixel(2, 2) & 0xFFFFFFu, 0x000080u));
    EXPECT_TRUE(Near(Pixel(125, 125) & 0xFFFFFFu, 0x000080u));
    EXPECT_EQ(Pixel(21, 31), kGreen);
    EXPECT_EQ(Pixel(27, 37), kGreen);
    EXPECT_TRUE(Near(Pixel(28, 31) & 0xFFFFFFu, 0x000080u));
}

// Layer motion and element animation: per game frame, per second, one correction into the frame range per step.
TEST_F(RoomDrawGL, LayerAnimationAdvances)
{
    CDrawGame game;
    game.m_newFormat = true;
    const int four = game.AddSprite({0, 1, 2, 3});
    SGDRoom room;
    room.name = "rm_anim";
    room.formatLevel = 2;
    SGDLayer assets = Layer(1, 3, 0);
    assets.hspeed = 2;
    assets.vspeed = -1;
    SGDLayerSprite perFrame;
    perFrame.sprite = four;
    perFrame.imageIndex = 3.5f;
    perFrame.imageSpeed = 0.5f;
    perFrame.speedType = 1;
    SGDLayerSprite backwards = perFrame;
    backwards.imageIndex = -0.5f;
    backwards.imageSpeed = 0;
    SGDLayerSprite perSecond = perFrame;
    perSecond.imageIndex = 0;
    perSecond.speedType = 0;
    perSecond.imageSpeed = 1;
    // Far outside the range: a single correction of one frame count leaves them outside.
    SGDLayerSprite farAhead = perFrame;
    farAhead.imageIndex = 10.5f;
    farAhead.imageSpeed = 0;
    SGDLayerSprite farBehind = farAhead;
    farBehind.imageIndex = -6.5f;
    // Standing on frame 0: already in range, it stays.
    SGDLayerSprite still = farAhead;
    still.imageIndex = 0;
    assets.sprites = std::vector<SGDLayerSprite>{perFrame, backwards, perSecond, farAhead, farBehind, still};
    SGDLayer background = Layer(2, 1, 10);
    background.sprite = four;
    background.imageIndex = 3.0f;
    background.imageSpeed = 1.0f;
    background.speedType = 1;
    room.layers = {assets, background};
    game.m_rooms = {room};
    CRoom* play = game.Load();
    ASSERT_NE(play, nullptr);
    CLayer* layer = Layer_FindById(play, 1);
    ASSERT_NE(layer, nullptr);
    FrameTimer_SetFPS(&layer->m_timer, 60);

    Room_UpdateLayers(play);
    EXPECT_EQ(layer->m_x, 2.0f);
    EXPECT_EQ(layer->m_y, -1.0f);
    std::vector<float> indices;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
        indices.push_back(static_cast<CLayerSpriteElement*>(e)->m_imageIndex);
    ASSERT_EQ(indices.size(), 6u);
    std::sort(indices.begin(), indices.end());
    EXPECT_FLOAT_EQ(indices[0], -2.5f);
    EXPECT_FLOAT_EQ(indices[1], 0.0f);
    EXPECT_FLOAT_EQ(indices[2], 0.0f);
    EXPECT_FLOAT_EQ(indices[3], 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(indices[4], 3.5f);
    EXPECT_FLOAT_EQ(indices[5], 6.5f);
    CLayer* back = Layer_FindById(play, 2);
    ASSERT_NE(back, nullptr);
    auto* element = static_cast<CLayerBackgroundElement*>(back->m_pFirstElement);
    EXPECT_FLOAT_EQ(element->m_pBackground->imageIndex, 0.0f);

    // Outside new-format data nothing moves.
    g_bNewFormatData = false;
    Room_UpdateLayers(play);
    EXPECT_EQ(layer->m_x, 2.0f);
}

// A draw event that leaves a surface target set: the frame reports it and draws neither the application surface
// nor the GUI.
TEST_F(RoomDrawGL, UnbalancedSurfaceStackSkipsTheGui)
{
    CDrawGame game;
    const int leak = game.AddUnit(SetSurfaceTarget);
    const int gui = game.AddUnit(DrawYellowGuiSquare);
    const int leaker = game.AddObject(-1, 0, {{8, 0, leak}});
    const int guiObject = game.AddObject(-1, 0, {{8, 64, gui}});
    SGDRoom room;
    room.name = "rm_leak";
    room.width = room.height = 128;
    room.instances = {Test_InstanceAt(100001, leaker, 0, 0), Test_InstanceAt(100002, guiObject, 0, 0)};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);
    g_Surface = GR_Surface_Create(16, 16, -1);
    ASSERT_GE(g_Surface, 0);
    GR_D3D_Clear(0xFF000000u, 0, GR_CLEAR_COLOUR, 1.0f);
    // The error is printed, not boxed: a box this machine cannot show would make it fatal and end the game for the
    // tests after this one.
    const bool noBox = g_bErrorsNoMessageBox;
    g_bErrorsNoMessageBox = true;
    g_bErrorOccurred = false;

    DrawRoom();
    EXPECT_NE(GR_Surface_StackLength(), 0);
    EXPECT_EQ(Pixel(110, 110), 0xFF000000u);
    EXPECT_TRUE(g_bErrorOccurred);
    ASSERT_EQ(g_LastError.Kind(), KIND_STRING);
    EXPECT_NE(std::string(g_LastError.pString->m_pText).find("Unbalanced surface stack"), std::string::npos);
    EXPECT_FALSE(g_bErrorAbort);
    EXPECT_EQ(RoomChangeCode, -1);
    while (GR_Surface_StackLength() != 0)
        GR_Surface_ResetTarget();
    g_bErrorsNoMessageBox = noBox;
    g_bErrorOccurred = false;
}
// What each pass of a frame sees, recorded by one instance's event of every draw sub-type.
struct SPassSeen
{
    int subtype;
    int view;
    int mouseX, mouseY; // the mouse in view 0
    std::array<int, 4> port;
    bool gui;
    bool toSurface; // a surface target is set
    bool mode3D;
    SCullRect cull;
};
std::vector<SPassSeen> g_Passes;

void RecordPass(CInstance*, CInstance*)
{
    SPassSeen seen{};
    seen.subtype = g_CurrentEventSubType;
    seen.view = view_current;
    seen.mouseX = GR_View_GetMouseX(0);
    seen.mouseY = GR_View_GetMouseY(0);
    GR_D3D_GetViewport(&seen.port[0], &seen.port[1], &seen.port[2], &seen.port[3]);
    seen.gui = g_bDrawingGUI;
    seen.toSurface = GR_Surface_StackLength() != 0;
    seen.mode3D = GR_D3D_Get3DMode();
    seen.cull = Room_CurrentCullRect();
    g_Passes.push_back(seen);
}

// The passes of a frame with two views whose ports span half the application surface's width (port scale 2 across,
// 1 down): the pre- and post-draw passes and the GUI pass cover the whole window at port scale 1, each view's passes
// its own port at the views' scale, drawn into the application surface; the mouse read in view 0 follows. After the
// frame the world matrix, the 3D mode and the views' port scale are as before and the current view is 0.
// The passes of a frame of a room with two views, in the old format or the new (where cameras make the views).
void ExpectEachPassSeesItsOwnViewAndTarget(bool newFormat)
{
    CDrawGame game;
    game.m_newFormat = newFormat;
    const int record = game.AddUnit(RecordPass);
    std::vector<SGDObjectEvent> events;
    for (int subtype : {EVENT_DRAW_PRE, EVENT_DRAW_BEGIN, EVENT_DRAW_NORMAL, EVENT_DRAW_END, EVENT_DRAW_POST,
                        EVENT_DRAW_GUI_BEGIN, EVENT_DRAW_GUI, EVENT_DRAW_GUI_END})
        events.push_back({EVENT_DRAW, subtype, record});
    const int recorder = game.AddObject(-1, 0, events);
    SGDRoom room;
    room.name = "rm_passes";
    room.width = room.height = 128;
    room.viewsEnabled = true;
    room.views = {View(10, 20, 32, 64, 0, 0, 32, 64), View(40, 0, 16, 32, 32, 64, 32, 64)};
    room.instances = {Test_InstanceAt(100001, recorder, 0, 0)};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);
    float world[16];
    Matrix_BuildIdentity(world);
    world[12] = 5;
    world[13] = -6;
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    g_IOMouseX[0] = 100;
    g_IOMouseY[0] = 50;
    DrawRoom(); // the first frame sets the views' transforms the mouse is read through
    g_Passes.clear();
    DrawRoom();

    // The mouse in view 0 (view 10,20 32x64 on port 0,0 32x64): window (100, 50) at port scale 1 is port (100, 50)
    // and room (110, 70); at port scale (2, 1) port (50, 50) and room (60, 70). The cull rectangles are the areas
    // seen, in the coordinates the world matrix (a move by (5, -6)) draws from; the GUI's is its own.
    const std::array<int, 4> whole = {0, 0, 128, 128}, port0 = {0, 0, 64, 64}, port1 = {64, 64, 64, 64};
    const SCullRect window = {-5, 6, 123, 134}, view0 = {5, 26, 37, 90}, view1 = {35, 6, 51, 38};
    constexpr int kAny = -1; // the view number the passes after the views see is not checked
    struct SExpected
    {
        int subtype, view, mouseX, mouseY;
        std::array<int, 4> port;
        bool gui;
        bool toSurface;
        const SCullRect* cull;
    };
    const SExpected expected[] = {
        {EVENT_DRAW_PRE, 0, 110, 70, whole, false, false, &window},
        {EVENT_DRAW_BEGIN, 0, 60, 70, port0, false, true, &view0},
        {EVENT_DRAW_NORMAL, 0, 60, 70, port0, false, true, &view0},
        {EVENT_DRAW_END, 0, 60, 70, port0, false, true, &view0},
        {EVENT_DRAW_BEGIN, 1, 60, 70, port1, false, true, &view1},
        {EVENT_DRAW_NORMAL, 1, 60, 70, port1, false, true, &view1},
        {EVENT_DRAW_END, 1, 60, 70, port1, false, true, &view1},
        {EVENT_DRAW_POST, kAny, 110, 70, whole, false, false, &window},
        {EVENT_DRAW_GUI_BEGIN, kAny, 60, 70, whole, true, false, nullptr},
        {EVENT_DRAW_GUI, kAny, 60, 70, whole, true, false, nullptr},
        {EVENT_DRAW_GUI_END, kAny, 60, 70, whole, true, false, nullptr},
    };
    ASSERT_EQ(g_Passes.size(), std::size(expected));
    for (size_t i = 0; i < g_Passes.size(); ++i)
    {
        SCOPED_TRACE(i);
        const SPassSeen& seen = g_Passes[i];
        const SExpected& e = expected[i];
        EXPECT_EQ(seen.subtype, e.subtype);
        if (e.view != kAny)
        {
            EXPECT_EQ(seen.view, e.view);
        }
        EXPECT_EQ(seen.mouseX, e.mouseX);
        EXPECT_EQ(seen.mouseY, e.mouseY);
        EXPECT_EQ(seen.port, e.port);
        EXPECT_EQ(seen.gui, e.gui);
        EXPECT_EQ(seen.toSurface, e.toSurface);
        EXPECT_FALSE(seen.mode3D);
        // The cull rectangle holds the area seen, with at most a pixel to spare on each side.
        const SCullRect& c = e.cull != nullptr ? *e.cull : g_Passes.back().cull;
        EXPECT_TRUE(seen.cull.left <= c.left && seen.cull.left >= c.left - 1) << seen.cull.left;
        EXPECT_TRUE(seen.cull.top <= c.top && seen.cull.top >= c.top - 1) << seen.cull.top;
        EXPECT_TRUE(seen.cull.right >= c.right && seen.cull.right <= c.right + 1) << seen.cull.right;
        EXPECT_TRUE(seen.cull.bottom >= c.bottom && seen.cull.bottom <= c.bottom + 1) << seen.cull.bottom;
    }
    // The GUI passes see the window, not the world matrix's move.
    EXPECT_EQ(g_Passes.back().cull.left, 0);
    EXPECT_EQ(g_Passes.back().cull.top, 0);
    EXPECT_EQ(g_Passes.back().cull.right, 128);
    EXPECT_EQ(g_Passes.back().cull.bottom, 128);
    float after[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, after);
    EXPECT_EQ(std::vector<float>(after, after + 16), std::vector<float>(world, world + 16));
    EXPECT_EQ(view_current, 0);
    float sx = 0, sy = 0;
    GR_View_GetPortScale(&sx, &sy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_FALSE(g_bDrawingGUI);
    EXPECT_EQ(GR_Surface_StackLength(), 0);
}

TEST_F(RoomDrawGL, EachPassOfAFrameSeesItsOwnViewAndTarget)
{
    ExpectEachPassSeesItsOwnViewAndTarget(false);
}

TEST_F(RoomDrawGL, EachPassOfANewFormatFrameSeesItsOwnViewAndTarget)
{
    ExpectEachPassSeesItsOwnViewAndTarget(true);
}

} // namespace

// A tile batch set up on a layer draws every tile of each of its blocks.
TEST_F(RoomDrawGL, TileBatchesDrawEveryTileOfEveryBlock)
{
    CDrawGame game;
    game.m_newFormat = true;
    const int red = game.AddSprite({0});
    SGDRoom room;
    room.name = "rm_batch";
    room.width = room.height = 128;
    room.colour = 0;
    room.formatLevel = 2;
    game.m_rooms = {room};
    game.m_rooms[0]->layers = {Layer(1, 3, 100)};
    ASSERT_NE(game.Load(), nullptr);
    CLayer* layer = Layer_FindById(g_CurrentRoom, 1);
    ASSERT_NE(layer, nullptr);

    // 33 tiles (two blocks) along the top rows, 8 pixels apart; the last on a row of its own.
    auto* batch = static_cast<CLayerTileBatchElement*>(LayerPool_TakeElement(eLayerElementType_TileBatch));
    batch->m_pTiles = RoomEntryList_CreateWithRecords(33, sizeof(SRoomTileRecord));
    for (int i = 0; i < 33; ++i)
    {
        SRoomTileRecord r{};
        r.x = i < 32 ? 8 * (i % 16) : 64;
        r.y = i < 32 ? 8 * (i / 16) : 40;
        r.background = red;
        r.width = r.height = 8;
        r.xscale = r.yscale = 1;
        r.colour = 0xFFFFFFFFu;
        RoomEntry_Write(batch->m_pTiles->Records()[i], r);
    }
    Layer_AddElement(g_CurrentRoom, layer, batch, true);
    ASSERT_EQ(batch->m_blockCount, 2);

    DrawRoom();
    EXPECT_EQ(Pixel(3, 3), kRed);
    EXPECT_EQ(Pixel(124, 12), kRed);
    EXPECT_EQ(Pixel(67, 43), kRed);
    EXPECT_EQ(Pixel(67, 30), 0xFF000000u);
}

// A stretched background covers the whole room whatever its sprite's size.
TEST_F(RoomDrawGL, AStretchedBackgroundCoversTheRoom)
{
    for (const bool stretch : {false, true})
    {
        SCOPED_TRACE(stretch);
        CDrawGame game;
        game.m_newFormat = true;
        const int blue = game.AddSprite({2});
        SGDRoom room;
        room.name = "rm_stretch";
        room.width = room.height = 128;
        room.colour = 0;
        room.formatLevel = 2;
        SGDLayer back = Layer(1, 1, 100);
        back.sprite = blue;
        back.stretch = stretch;
        room.layers = {back};
        game.m_rooms = {room};
        ASSERT_NE(game.Load(), nullptr);
        DrawRoom();
        EXPECT_EQ(Pixel(4, 4), kBlue);
        EXPECT_EQ(Pixel(100, 60), stretch ? kBlue : 0xFF000000u);
        EXPECT_EQ(Pixel(60, 100), stretch ? kBlue : 0xFF000000u);
    }
}

// Draw events other than the draw itself reach every instance that takes them through the layers when more than
// one instance has them; invisible instances take none.
TEST_F(RoomDrawGL, GuiEventsReachEachVisibleInstanceThroughItsLayer)
{
    CDrawGame game;
    game.m_newFormat = true;
    const int square = game.AddUnit(DrawGreenSquare);
    const int guiObject = game.AddObject(-1, 0, {{8, 64, square}});
    SGDRoom room;
    room.name = "rm_gui_events";
    room.width = room.height = 128;
    room.colour = 0;
    room.formatLevel = 2;
    room.instances = {Test_InstanceAt(100001, guiObject, 8, 8), Test_InstanceAt(100002, guiObject, 40, 8),
                      Test_InstanceAt(100003, guiObject, 72, 8)};
    SGDLayer front = Layer(1, 2, 0), back = Layer(2, 2, 10);
    front.instanceIds = {100001, 100003};
    back.instanceIds = {100002};
    room.layers = {front, back};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);
    CInstance* hidden = Instance_Find(100003);
    ASSERT_NE(hidden, nullptr);
    hidden->m_visible = false;

    DrawRoom();
    EXPECT_EQ(Pixel(12, 12), kGreen);
    EXPECT_EQ(Pixel(44, 12), kGreen);
    EXPECT_EQ(Pixel(76, 12), 0xFF000000u);
}

// A view with a surface of its own draws the room into that surface, not into the window.
TEST_F(RoomDrawGL, AViewWithASurfaceDrawsTheRoomIntoIt)
{
    CDrawGame game;
    const int square = game.AddUnit(DrawGreenSquare);
    const int squareObject = game.AddObject(-1, 0, {{8, 0, square}});
    SGDRoom room;
    room.name = "rm_surface_view";
    room.width = room.height = 128;
    room.colour = 0x400000;
    room.viewsEnabled = true;
    room.views = {View(0, 0, 32, 32, 0, 0, 128, 128)};
    room.instances = {Test_InstanceAt(100001, squareObject, 8, 8)};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);
    const int surface = GR_Surface_Create(32, 32, -1);
    ASSERT_GE(surface, 0);
    g_CurrentRoom->m_pViews[0]->surface = surface;

    DrawRoom();
    // In the window the view's port would show the square four times its size.
    EXPECT_NE(Pixel(50, 50), kGreen);
    std::unique_ptr<TBitmap> grab(GR_Surface_GrabBitmap(surface, 0, 0, 32, 32));
    ASSERT_NE(grab, nullptr);
    ASSERT_EQ(grab->GetWidth(), 32);
    uint8_t* pixels = nullptr;
    int stride = 0;
    uint8_t* data = grab->Lock(0, &pixels, &stride);
    ASSERT_NE(pixels, nullptr);
    // The square covers 8 .. 23 both ways, so whichever way the rows run (16, 16) is in it and (2, 2) is not.
    const uint8_t* inside = pixels + 16 * stride + 16 * 4;
    const uint8_t* outside = pixels + 2 * stride + 2 * 4;
    EXPECT_EQ(inside[1], 0xFF);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(outside[1], 0);
    EXPECT_EQ(outside[0] + outside[2], 0x40); // the room colour's blue, in either byte order
    grab->Unlock(data);
}

namespace
{
std::vector<std::pair<int, float>> g_DepthsSeen;
std::vector<int> g_ViewsSeen;
std::vector<std::array<int, 4>> g_PortsSeen;
void RecordDepth(CInstance* self, CInstance*)
{
    g_DepthsSeen.push_back({self->m_id, GR_Draw_GetDepth()});
    g_ViewsSeen.push_back(view_current);
    std::array<int, 4> port{};
    GR_D3D_GetViewport(&port[0], &port[1], &port[2], &port[3]);
    g_PortsSeen.push_back(port);
}
} // namespace

// Legacy rooms draw each instance at its own depth, deepest first, with tiles among them or not; depths beyond the
// far limit are held at it. Draw-end events come after everything, in front of it all.
TEST_F(RoomDrawGL, LegacyInstancesDrawAtTheirOwnDepth)
{
    for (const bool withTile : {false, true})
    {
        SCOPED_TRACE(withTile ? "with a tile" : "without tiles");
        CDrawGame game;
        const int unit = game.AddUnit(RecordDepth);
        const int tileImage = game.AddBackground(1);
        const int deep = game.AddObject(-1, 20000, {{8, 0, unit}}), near = game.AddObject(-1, -3, {{8, 0, unit}});
        const int middle = game.AddObject(-1, 5, {{8, 0, unit}}), last = game.AddObject(-1, 0, {{8, 73, unit}});
        SGDRoom room;
        room.name = "rm_depths";
        room.width = room.height = 128;
        room.instances = {Test_InstanceAt(100001, near, 0, 0), Test_InstanceAt(100002, deep, 0, 0),
                          Test_InstanceAt(100003, middle, 0, 0), Test_InstanceAt(100004, last, 0, 0)};
        if (withTile)
        {
            SGDRoomTile t;
            t.background = tileImage;
            t.width = t.height = 8;
            t.depth = 7;
            t.id = 10000001;
            room.tiles = {t};
        }
        game.m_rooms = {room};
        ASSERT_NE(game.Load(), nullptr);
        g_DepthsSeen.clear();
        // Depths reach the drawing only in 3D mode (or with new-format data).
        GR_D3D_Set3DMode(true);
        g_ViewsSeen.clear();
        g_PortsSeen.clear();
        view_current = 5;                 // left by an earlier frame: a room without views draws as view 0
        GR_D3D_SetViewport(0, 0, 16, 16); // ... and so is a port: the room fills the application surface
        DrawRoom();
        GR_D3D_Set3DMode(false);
        EXPECT_EQ(g_ViewsSeen, (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(g_PortsSeen, (std::vector<std::array<int, 4>>(4, {0, 0, 128, 128})));
        EXPECT_EQ(g_DepthsSeen,
                  (std::vector<std::pair<int, float>>{{100002, 11000}, {100003, 5}, {100001, -3}, {100004, -13000}}));
    }
}
