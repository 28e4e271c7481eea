// A test fixture for the game's own data as the build makes it (built once per test program), booted in-process on a
// save area of its own and driven as a player would. The run is ended after each test.
#pragma once

#include "tests/support/GameDriver.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

class CBuiltGameTest : public ::testing::Test
{
protected:
    void TearDown() override { m_game.Shutdown(); }

    // Boots the built game with its window at that size; true when it entered its main loop. No frame has run.
    bool BootBuiltGame(int width = 640, int height = 480);
    // Boots it and runs until the first room a player sees, the language choice, has been entered (three frames at
    // most); true when it was.
    bool BootToLanguageRoom(int width = 640, int height = 480);

    CTestSaveArea m_save;
    CGameHarness m_game;
    CGameDriver m_driver{m_game};
};
