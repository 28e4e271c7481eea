// The run state's reset at start-up (game values, the three captions' start texts, the loop's flags, the game id and
// a pending room change) and its release at shutdown.
#include "Files/Base/ValueString.h"
#include "Files/Command/Command.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Variable/GlobalVariables.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string CaptionText(const CValueString* caption)
{
    return caption != nullptr && caption->m_pText != nullptr ? caption->m_pText : "<none>";
}
} // namespace

TEST(RunStateReset, StartValuesAndStartCaptions)
{
    g_bRunning = true;
    g_bPaused = true;
    g_StepCounter = 77;
    g_bDrawEvents = false;
    g_GameHeader.gameId = 1234;
    RoomChangeCode = 3;
    g_Score = 50;
    g_Lives = 2;
    Run_ResetState();
    EXPECT_FALSE(g_bRunning);
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(g_StepCounter, 0);
    EXPECT_TRUE(g_bDrawEvents);
    EXPECT_EQ(g_GameHeader.gameId, 0);
    EXPECT_EQ(RoomChangeCode, ROOM_CHANGE_NONE);
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_Lives, -1);
    EXPECT_EQ(CaptionText(g_pCaptionScore), "Score: ");
    EXPECT_EQ(CaptionText(g_pCaptionLives), "Lives: ");
    EXPECT_EQ(CaptionText(g_pCaptionHealth), "Health: ");
    // A second reset makes new captions of the same texts (the old ones are let go).
    CValueString* held = g_pCaptionScore;
    held->AddRef();
    Run_ResetState();
    EXPECT_EQ(held->m_Refs, 1);
    held->Release();
    EXPECT_EQ(CaptionText(g_pCaptionScore), "Score: ");

    g_GameHeader.gameId = 9;
    g_GameHeader.configName = "Default";
    g_GameHeader.projectName = "proj";
    g_GameHeader.displayName = "Game";
    Run_FreeState();
    EXPECT_EQ(g_pCaptionScore, nullptr);
    EXPECT_EQ(g_pCaptionLives, nullptr);
    EXPECT_EQ(g_pCaptionHealth, nullptr);
    EXPECT_EQ(g_GameHeader.gameId, 0);
    EXPECT_TRUE(g_GameHeader.configName.empty());
    EXPECT_TRUE(g_GameHeader.projectName.empty());
    EXPECT_TRUE(g_GameHeader.displayName.empty());
    Run_FreeState(); // nothing left to let go
    EXPECT_EQ(g_pCaptionLives, nullptr);

    CRoom* room = reinterpret_cast<CRoom*>(&held);
    CRoom* saved = g_CurrentRoom;
    Run_SetCurrentRoom(room);
    EXPECT_EQ(g_CurrentRoom, room);
    Run_SetCurrentRoom(saved);
}
