// The platform's read-only built-in variables as game code reads them, by name through the built-in variable table.
#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValue.h"
#include "Files/IO/PlatformVariables.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableAccess.h"

#include <gtest/gtest.h>

namespace
{

class PlatformVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override { Variable_BuiltIn_Init(); }
    void TearDown() override { Variable_BuiltIn_Free(); }

    // The variable's value; each is readable and a real.
    static double Read(const char* name)
    {
        const int id = Variable_BuiltIn_Find(name);
        EXPECT_GE(id, 0) << name;
        RValue out;
        EXPECT_TRUE(Variable_GetValue(nullptr, id, ARRAY_NO_INDEX, &out)) << name;
        EXPECT_EQ(out.Kind(), KIND_REAL) << name;
        return out.val;
    }
};

// The game keeps its window handling only on macOS after 10.6.8 (packed 167796744); the window is no browser.
TEST_F(PlatformVariablesTest, EachAnswersThePlatformsValue)
{
    EXPECT_EQ(Read("os_type"), 1);
    EXPECT_EQ(Read("os_version"), 10 * 16777216 + 13 * 4096 + 6);
    EXPECT_GT(Read("os_version"), 167796744);
    EXPECT_EQ(Read("os_device"), -1);
    EXPECT_EQ(Read("os_browser"), -1);
    Window_SetPixelSize(800, 600);
    EXPECT_EQ(Read("browser_width"), 800);
    EXPECT_EQ(Read("browser_height"), 600);
}

} // namespace
