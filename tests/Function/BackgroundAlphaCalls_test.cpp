// background_set_alpha_from_background hands both backgrounds on when both exist, which asks for bitmaps of their own
// (backgrounds that have none say so on the debug console), and does nothing when either is missing.
#include "Code/ValueFixture.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Resource.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

TEST(BackgroundAlphaCalls, BothBackgroundsMustExistAndHaveBitmaps)
{
    int id = -1;
    if (!Builtin_FindByName("background_set_alpha_from_background", &id)) InitResourceFunctions();
    Background_FreeAll();
    const double target = Background_AddEmpty();
    const double source = Background_AddEmpty();
    CDebugConsoleCapture debug;
    ErrorCapture errors;
    for (const auto& pair : {std::pair{target, source + 3}, std::pair{source + 3, target}, std::pair{-1.0, source}})
    {
        Test_CallBuiltin("background_set_alpha_from_background", {pair.first, pair.second});
        EXPECT_EQ(debug.m_Text, "") << pair.first << " " << pair.second;
    }
    Test_CallBuiltin("background_set_alpha_from_background", {target, source});
    EXPECT_EQ(debug.m_Text, "Both bitmaps need to be duplicated first\n");
    EXPECT_EQ(errors.Text(), "");
    Background_FreeAll();
}
