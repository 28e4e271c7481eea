// Finding the view under a window position in a room: the highest view drawn to the screen whose area holds the
// position wins, views hidden or drawn to a surface are passed over, and a position no view holds converts through
// the lowest view tried, or by the room's size when no view is drawn to the screen.
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/InputState.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"

#include <gtest/gtest.h>

namespace
{
class ViewsInRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GR_View_InitTransforms();
        GR_View_SetPortScale(1, 1);
        GR_View_SetWindowMetrics(640, 480, 640, 480);
        GR_AppSurface_SetSize(640, 480);
        g_bNewFormatData = false;
        m_saved = g_CurrentRoom;
        m_room.m_width = 1000;
        m_room.m_height = 800;
        for (int i = 0; i < 2; ++i)
        {
            m_room.m_pViews[i]->visible = true;
            m_room.m_pViews[i]->surface = -1;
        }
        g_CurrentRoom = &m_room;
        // View 0 shows room (0, 0, 320, 240) at the top left; view 1 shows room (1000, 500, 160, 120) at double
        // size at the top right.
        GR_View_SetTransform(0, -1, -1, 0, 0, 320, 240, 0, 0, 320, 240, 0);
        GR_View_SetTransform(1, -1, -1, 320, 0, 320, 240, 1000, 500, 160, 120, 0);
    }
    void TearDown() override
    {
        g_CurrentRoom = m_saved;
        GR_View_InitTransforms();
    }
    CRoom m_room;
    CRoom* m_saved = nullptr;
};
} // namespace

TEST_F(ViewsInRoom, TheHighestViewHoldingThePositionWins)
{
    EXPECT_EQ(GR_View_FindAtWindowPos(400, 100), 1);
    EXPECT_EQ(GR_View_FindAtWindowPos(100, 100), 0);
    EXPECT_EQ(GR_View_FindAtWindowPos(500, 400), -1);
    int rx = 0, ry = 0;
    GR_View_WindowPosToRoom(400, 100, &rx, &ry);
    EXPECT_EQ(rx, 1040);
    EXPECT_EQ(ry, 550);
    GR_View_WindowPosToRoom(100, 100, &rx, &ry);
    EXPECT_EQ(rx, 100);
    EXPECT_EQ(ry, 100);
    // Held by no view: through the lowest view tried.
    GR_View_WindowPosToRoom(500, 400, &rx, &ry);
    EXPECT_EQ(rx, 500);
    EXPECT_EQ(ry, 400);
    g_IOMouseX[0] = 400;
    g_IOMouseY[0] = 100;
    EXPECT_EQ(GR_View_MouseRoomX(0), 1040);
    EXPECT_EQ(GR_View_MouseRoomY(0), 550);
}

TEST_F(ViewsInRoom, HiddenViewsAndViewsOnSurfacesArePassedOver)
{
    m_room.m_pViews[1]->visible = false;
    EXPECT_EQ(GR_View_FindAtWindowPos(400, 100), -1) << "view 0 does not reach that far";
    int rx = 0, ry = 0;
    GR_View_WindowPosToRoom(400, 100, &rx, &ry);
    EXPECT_EQ(rx, 400);
    EXPECT_EQ(ry, 100);
    m_room.m_pViews[0]->surface = 3;
    EXPECT_EQ(GR_View_FindAtWindowPos(100, 100), -1);
    // No view on the screen: the window scales to the room.
    GR_View_WindowPosToRoom(100, 300, &rx, &ry);
    EXPECT_EQ(rx, 156);
    EXPECT_EQ(ry, 500);
    m_room.m_pViews[1]->visible = true;
    EXPECT_EQ(GR_View_FindAtWindowPos(400, 100), 1);
}

// A view holds the positions from its first row and column up to, not including, the first past its size: by the
// view's room area (positions rounded to the nearest room pixel) with the old data and by its port with the new.
TEST_F(ViewsInRoom, EachEdgeOfAViewIsHeldOnlyFromInside)
{
    const struct
    {
        int wx, wy, oldView, newView;
    } cases[] = {
        {0, 0, 0, 0},    {319, 239, 0, 0},   {0, 240, -1, -1}, {320, 0, 1, 1},    {638, 0, 1, 1},
        {639, 0, -1, 1}, {640, 100, -1, -1}, {400, 238, 1, 1}, {400, 239, -1, 1}, {400, 240, -1, -1},
    };
    for (bool newFormat : {false, true})
    {
        g_bNewFormatData = newFormat;
        for (const auto& c : cases)
            EXPECT_EQ(GR_View_FindAtWindowPos(c.wx, c.wy), newFormat ? c.newView : c.oldView)
                << c.wx << ", " << c.wy << (newFormat ? " (new data)" : " (old data)");
    }
    g_bNewFormatData = false;
}
