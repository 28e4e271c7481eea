// -profiledump over the real frame loop: the frame's stages and the step's events land in the dump written at exit.
#include "tests/support/GameHarness.h"

#include "Files/Debug/Profiler.h"
#include "Files/Runner/CommandLine.h"
#include "support/TempSaveArea.h"

#include "Debug/MoverGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Boots the small game with the dump option set, runs three frames, shuts down and reads the dump
// as text. An empty function serves as the step event. The checks look for the frame count and for
// stage names at the start of a line, not for timings, which vary from run to run.
void StepUnit(CInstance*, CInstance*) {}
} // namespace

TEST(ProfiledFrames, StagesOfRealFramesAreDumpedAtExit)
{
    CTempSaveArea area;
    const std::string path = area.Root() + "/frames-profile.txt";
    Runner_SetStringOption(&g_pszProfileDumpFile, path.c_str());
    g_ProfileDumpFrames = 0;
    {
        CGameHarness game;
        ASSERT_TRUE(game.Boot(Test_MoverGame(), {{"step", &StepUnit}}));
        EXPECT_EQ(game.RunFrames(3), 3);
        game.Shutdown();
    }
    // The option is global, so it is cleared before a later test can boot with it.
    Runner_SetStringOption(&g_pszProfileDumpFile, nullptr);
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Frame Count:                   3\n"), std::string::npos) << text;
    for (const char* stage : {"[DoAStep]", "[HandleStep]", "[Start_Frame]", "[End_Frame]", "[DrawRoom]",
                              "[UpdateActiveLists]", "[SoundTick]"})
        EXPECT_NE(text.find(std::string("\n") + stage + " "), std::string::npos) << stage << "\n" << text;
    EXPECT_FALSE(g_bProfile);
}
