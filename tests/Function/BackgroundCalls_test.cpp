// The background built-ins that make, copy and remove backgrounds: a plain-colour background of the size asked (its
// preload flag true unless given), a duplicate of the same size, assigning one over another, and deleting.
#include "Resource/ResourceFixture.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"

namespace
{
// Runs the background built-ins through the Real and R helpers and checks the results by asking
// other built-ins for size, preload flag and existence. The background table is shared state, so
// it is emptied after the base set-up and again before the base tear-down. Starting from an empty
// table is what lets the tests expect the indices 0, 1 and 2 in order of creation.
class BackgroundCalls : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        Background_FreeAll();
    }
    void TearDown() override
    {
        Background_FreeAll();
        ResourceTest::TearDown();
    }
    static double Width(double b) { return Real("background_get_width", {R(b)}); }
    static double Height(double b) { return Real("background_get_height", {R(b)}); }
};
} // namespace

TEST_F(BackgroundCalls, ColourBackgroundsTakeTheirSizeAndPreload)
{
    // All four measures differ (24 by 10, 6 by 30), so a swapped width and height or a mixed-up
    // background would show.
    const double plain = Real("background_create_colour", {R(24), R(10), R(0xFF00)});
    const double unloaded = Real("background_create_colour", {R(6), R(30), R(0xFF), R(0)});
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(Width(plain), 24);
    EXPECT_EQ(Height(plain), 10);
    EXPECT_EQ(Width(unloaded), 6);
    EXPECT_EQ(Height(unloaded), 30);
    EXPECT_EQ(Real("background_get_preload", {R(plain)}), 1);
    EXPECT_EQ(Real("background_get_preload", {R(unloaded)}), 0);
    // Compared with the background's own flag instead of a fixed value, so the test holds whatever
    // default the flag has.
    for (double b : {plain, unloaded})
        EXPECT_EQ(Real("background_get_transparent", {R(b)}),
                  Background_Data(static_cast<int>(b))->GetTransparent() ? 1 : 0);
}

TEST_F(BackgroundCalls, DuplicateAssignAndDelete)
{
    const double a = Real("background_create_colour", {R(24), R(10), R(0xFF00)});
    const double b = Real("background_create_colour", {R(6), R(30), R(0xFF), R(0)});
    const double copy = Real("background_duplicate", {R(a)});
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(Width(copy), 24);
    EXPECT_EQ(Height(copy), 10);

    // The target comes first: copy keeps its index 2 but goes from 24 by 10 to 6 by 30 and takes
    // over the preload flag 0.
    Real("background_assign", {R(copy), R(b)});
    EXPECT_EQ(Width(copy), 6);
    EXPECT_EQ(Height(copy), 30);
    EXPECT_EQ(Real("background_get_preload", {R(copy)}), 0);
    EXPECT_FALSE(m_errors.Contains("Error assigning a background."));
    // No background has index 40, so this call must report the error that the line above found
    // absent.
    Real("background_assign", {R(copy), R(40)});
    EXPECT_TRUE(m_errors.Contains("Error assigning a background."));
    EXPECT_EQ(Width(copy), 6) << "a failed assignment changes nothing";

    EXPECT_EQ(Real("background_delete", {R(b)}), 1);
    EXPECT_EQ(Real("background_exists", {R(b)}), 0);
    EXPECT_EQ(Real("background_exists", {R(copy)}), 1) << "the assigned copy is a background of its own";
    EXPECT_EQ(Width(copy), 6);
}
