// The per-frame view update of a legacy room (views following an instance, port scale factors) and the fitting of
// the back buffer to a room at its start.
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/RoomViews.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"
#include "gamedata/ScriptWriter.h"

#include <gtest/gtest.h>

namespace
{
class RoomViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Instance_InitModule();
        g_bNewFormatData = false;
        m_room = new CRoom();
        m_room->m_width = 1000;
        m_room->m_height = 1000;
        m_room->m_enableViews = true;
        g_CurrentRoom = m_room;
        GR_AppSurface_SetSize(640, 480);
    }
    void TearDown() override
    {
        g_CurrentRoom = nullptr;
        delete m_room;
        Instance_DeleteAll();
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
            GR_View_ClearTransform(i);
        GR_View_SetPortScale(1, 1);
    }

    SRoomView* FollowingView(float instanceX, float xview, int hborder, int hspeed)
    {
        auto* instance = new CInstance(instanceX, 50, 100001, -1, false);
        InstanceIdHash->Insert(100001, instance);
        m_room->m_Active.Append(instance);
        SRoomView* view = m_room->m_pViews[0];
        view->visible = true;
        view->xview = xview;
        view->wview = 640;
        view->hview = 480;
        view->hborder = hborder;
        view->hspeed = hspeed;
        view->object = 100001;
        return view;
    }

    CRoom* m_room = nullptr;
};

TEST_F(RoomViewsTest, ViewFollowsTheInstance)
{
    struct
    {
        float instanceX, xview;
        int hborder, hspeed;
        float expected;
    } const cases[] = {
        {100, 200, 32, -1, 68},  // pushed by the border
        {500, 0, 400, -1, 180},  // a border of half the view or more centres the instance
        {100, 0, 400, -1, 0},    // centred, then kept inside the room
        {990, 0, 400, -1, 360},  // ... at both ends
        {100, 200, 32, 4, 196},  // at most 4 pixels per frame
        {300, 200, 32, -1, 200}, // inside the borders: no movement
    };
    for (const auto& c : cases)
    {
        SRoomView* view = FollowingView(c.instanceX, c.xview, c.hborder, c.hspeed);
        Room_UpdateViews();
        EXPECT_FLOAT_EQ(view->xview, c.expected) << c.instanceX << " " << c.xview << " " << c.hborder;
        Instance_DeleteAll();
        m_room->m_Active = SInstanceList();
    }
}

TEST_F(RoomViewsTest, TransformsAndPortScale)
{
    SRoomView* left = m_room->m_pViews[0];
    SRoomView* right = m_room->m_pViews[2];
    left->visible = right->visible = true;
    left->xport = 0, left->wport = 320, left->hport = 240;
    right->xport = 320, right->wport = 320, right->hport = 240;
    right->xview = 50;
    Room_UpdateViews();
    float sx, sy;
    GR_View_GetPortScale(&sx, &sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(sy, 2.0f);
    ASSERT_TRUE(GR_View_GetTransform(2)->active);
    EXPECT_FLOAT_EQ(GR_View_GetTransform(2)->portX, 320.0f);
    EXPECT_FLOAT_EQ(GR_View_GetTransform(2)->viewX, 50.0f);
    EXPECT_FALSE(GR_View_GetTransform(1)->active);

    // Views switched off clear every entry.
    m_room->m_enableViews = false;
    Room_UpdateViews();
    EXPECT_EQ(GR_View_ActiveCount(), 0);
}

TEST_F(RoomViewsTest, FitWindowToRoomOrPorts)
{
    m_room->m_width = 300;
    m_room->m_height = 200;
    m_room->m_enableViews = false;
    Room_FitWindow();
    int w, h;
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);

    // Only view 3 visible with a tiny port: at least 8 x 8.
    m_room->m_enableViews = true;
    SRoomView* v = m_room->m_pViews[3];
    v->visible = true;
    v->xport = v->yport = 0;
    v->wport = v->hport = 4;
    Room_FitWindow();
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    // The same when the tiny port is the first view's.
    v->visible = false;
    SRoomView* first = m_room->m_pViews[0];
    first->visible = true;
    first->xport = first->yport = 0;
    first->wport = 3;
    first->hport = 5;
    Room_FitWindow();
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    first->visible = false;
    v->visible = true;

    // The union of the visible ports, limited to the display.
    v->xport = 100;
    v->wport = 5000;
    v->hport = 300;
    Room_FitWindow();
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, GR_D3D_GetDisplayWidth());
    EXPECT_EQ(h, 300);
}

std::vector<int> s_ViewsSeen;

RValue& RecordCurrentView(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    s_ViewsSeen.push_back(view_current);
    return result;
}

// With new-format data each visible view's camera runs its update script while its view is the current one; the
// current view is 0 again afterwards.
TEST_F(RoomViewsTest, CamerasUpdateWhileTheirViewIsCurrent)
{
    CGameDataWriter writer;
    GD_WriteScripts(writer, {SGDScript{"scr_camera", 0}});
    std::vector<uint8_t> image = writer.Build();
    const SGameImage savedView = g_GameFile.view;
    g_GameFile.view = {image.data(), image.size()};
    const uint32_t offset = writer.ChunkDataOffset("SCPT");
    ASSERT_TRUE(Script_Load(image.data() + offset, static_cast<uint32_t>(image.size()) - offset, image.data()));
    SCodeEntry entry{"scr_camera", reinterpret_cast<void (*)()>(&RecordCurrentView)};
    Script_Data(0)->m_pCompiledEntry = &entry;

    g_bNewFormatData = true;
    g_CameraManager.StartRoom();
    for (const int i : {2, 5})
    {
        CCamera* camera = g_CameraManager.CreateCamera();
        camera->SetUpdateScript(0);
        m_room->m_pViews[i]->visible = true;
        m_room->m_pViews[i]->camera = camera->GetID();
    }
    s_ViewsSeen.clear();
    view_current = 0;
    Room_UpdateViews();
    EXPECT_EQ(s_ViewsSeen, (std::vector<int>{2, 5}));
    EXPECT_EQ(view_current, 0);

    for (SRoomView* view : m_room->m_pViews)
        view->camera = -1;
    g_bNewFormatData = false;
    g_CameraManager.EndRoom();
    Camera_FreeAll();
    Script_Free();
    g_GameFile.view = savedView;
}
} // namespace
