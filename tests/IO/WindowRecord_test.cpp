// The game window's record: freeing it at shutdown gives back the caption and puts every setting back to what a new
// record starts with, so that a run started again gets the window a first run gets.
#include "Files/Base/StringValue.h"
#include "Files/IO/WindowControl.h"
#include "Files/IO/WindowRecord.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowRecord, FreeingItPutsEverySettingBack)
{
    Window_FreeRecord(); // a caption an earlier test set goes first
    Window_MarkRecordCreated();
    g_bWindowRecreate = false;
    g_WindowRecord.pixelWidth = 1024;
    g_WindowRecord.pixelHeight = 768;
    g_WindowRecord.requestedWidth = 800;
    g_WindowRecord.requestedHeight = 600;
    g_WindowRecord.visible = 0;
    g_WindowRecord.caption = String_Dup("Level 3");
    g_WindowRecord.fullScreen = 1;
    g_WindowRecord.modeChangePending = 1;
    g_WindowRecord.cursor = -1;
    ASSERT_TRUE(Window_RecordExists());

    Window_FreeRecord(); // the caption's block goes: a leak would show at exit
    EXPECT_FALSE(Window_RecordExists());
    EXPECT_TRUE(g_bWindowRecreate) << "the graphics layer is told to make its window again";
    EXPECT_EQ(g_WindowRecord.pixelWidth, 640);
    EXPECT_EQ(g_WindowRecord.pixelHeight, 480);
    EXPECT_EQ(g_WindowRecord.requestedWidth, 640);
    EXPECT_EQ(g_WindowRecord.requestedHeight, 480);
    EXPECT_EQ(g_WindowRecord.visible, 1);
    EXPECT_EQ(g_WindowRecord.caption, nullptr);
    EXPECT_EQ(std::string(GR_Window_GetCaption()), "");
    EXPECT_EQ(g_WindowRecord.fullScreen, 0);
    EXPECT_EQ(g_WindowRecord.modeChangePending, 0);
    EXPECT_EQ(GR_Window_GetCursor(), 0) << "the default arrow";
    g_bWindowRecreate = false;
}
