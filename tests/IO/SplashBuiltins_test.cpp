// The splash setters and the show-picture built-ins: the setting each one stores, the full-screen and main settings
// show_image, show_video and show_text store, the input they drop, and every argument read from its own place.
#include "Code/ValueFixture.h"
#include "IO/InputFixture.h"
#include "support/RefusedArguments.h"

#include "Files/IO/RawInput.h"
#include "Files/Support/MemoryManager.h"

#include <string>
#include <vector>

namespace
{

// The built-ins under test share the one global g_SplashSettings, so the fixture puts it back to
// its starting values before and after each test. Otherwise a flag left by one test would fail the
// next one's checks of untouched settings.
class SplashBuiltins : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        ResetSettings();
    }
    void TearDown() override
    {
        ResetSettings();
        InputTest::TearDown();
    }
    static void ResetSettings()
    {
        // The caption is a separate block that the settings own. Assigning a fresh value would
        // only overwrite the pointer, so the block is freed first.
        MemoryManager::Free(g_SplashSettings.caption);
        g_SplashSettings = {};
    }
    // Collects reported errors. Comparing its text with an empty string at the end of a test shows
    // that no call on the way reported one.
    ErrorCapture m_errors;
};

using TFlag = bool SSplashSettings::*;

struct SFlagSetter
{
    const char* name;
    TFlag field;
};

const SFlagSetter kFlagSetters[] = {
    {"splash_set_fullscreen", &SSplashSettings::fullScreen},
    {"splash_set_border", &SSplashSettings::border},
    {"splash_set_adapt", &SSplashSettings::adapt},
    {"splash_set_top", &SSplashSettings::top},
    {"splash_set_main", &SSplashSettings::main},
    {"splash_set_cursor", &SSplashSettings::cursor},
    {"splash_set_interrupt", &SSplashSettings::interrupt},
    {"splash_set_stop_key", &SSplashSettings::stopKey},
    {"splash_set_stop_mouse", &SSplashSettings::stopMouse},
};

TEST_F(SplashBuiltins, EachFlagSetterStoresItsOwnFlag)
{
    for (const SFlagSetter& setter : kFlagSetters)
    {
        SCOPED_TRACE(setter.name);
        Call(setter.name, {1});
        // Member pointers are compared, so after splash_set_border only border may be true and the
        // other eight must be false. A setter wired to the wrong field, or to two fields, fails
        // here.
        for (const SFlagSetter& other : kFlagSetters)
            EXPECT_EQ(g_SplashSettings.*other.field, other.field == setter.field) << other.name;
        // Clearing the flag also prepares the next round, whose inner loop expects this one to be
        // false.
        Call(setter.name, {0});
        EXPECT_FALSE(g_SplashSettings.*setter.field);
    }
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(SplashBuiltins, SizeColourScaleAndCaption)
{
    Call("splash_set_size", {320, 240});
    EXPECT_EQ(g_SplashSettings.width, 320);
    EXPECT_EQ(g_SplashSettings.height, 240);
    Call("splash_set_color", {0x123456});
    EXPECT_EQ(g_SplashSettings.colour, 0x123456);
    Call("splash_set_scale", {1.5});
    EXPECT_DOUBLE_EQ(g_SplashSettings.scale, 1.5);
    RValue caption = Test_CallBuiltinValue("splash_set_caption", {std::string("Loading")});
    RValue_Release(&caption);
    ASSERT_NE(g_SplashSettings.caption, nullptr);
    EXPECT_STREQ(g_SplashSettings.caption, "Loading");
    // A caption that is no text is refused and leaves an empty caption, not the old one.
    RValue undefined = MakeKind(KIND_UNDEFINED);
    RValue result = MakeKind(KIND_UNDEFINED);
    Test_InvokeBuiltin("splash_set_caption", result, &undefined, 1);
    EXPECT_TRUE(m_errors.Contains("argument 1 incorrect type (undefined)")) << m_errors.Text();
    ASSERT_NE(g_SplashSettings.caption, nullptr);
    EXPECT_STREQ(g_SplashSettings.caption, "");
    // The setters leave every other setting as it was.
    EXPECT_EQ(g_SplashSettings.width, 320);
    EXPECT_EQ(g_SplashSettings.colour, 0x123456);
    EXPECT_FALSE(g_SplashSettings.fullScreen);
}

TEST_F(SplashBuiltins, ShowBuiltinsStoreFullScreenAndItsNegationAsMain)
{
    for (const char* name : {"show_image", "show_video"})
    {
        SCOPED_TRACE(name);
        RValue shown = Test_CallBuiltinValue(name, {std::string("intro"), 1.0, 0.0});
        RValue_Release(&shown);
        EXPECT_TRUE(g_SplashSettings.fullScreen);
        EXPECT_FALSE(g_SplashSettings.main);
        // The third argument is the opposite of the second in both calls, so a built-in that took
        // full screen from the wrong place would store the wrong value.
        shown = Test_CallBuiltinValue(name, {std::string("intro"), 0.0, 1.0});
        RValue_Release(&shown);
        EXPECT_FALSE(g_SplashSettings.fullScreen);
        EXPECT_TRUE(g_SplashSettings.main);
    }
    RValue shown = Test_CallBuiltinValue("show_text", {std::string("intro"), 0.0, double(0xABCDEF), 5.0});
    RValue_Release(&shown);
    EXPECT_FALSE(g_SplashSettings.fullScreen);
    EXPECT_TRUE(g_SplashSettings.main);
    EXPECT_EQ(g_SplashSettings.colour, 0xABCDEF);

    // The splash forms show with the stored settings and change none of them.
    Call("splash_set_fullscreen", {1});
    // Full screen and main are both true here, a pair that show_image, show_video and show_text
    // cannot leave because they store main as the negation of full screen. A splash form that
    // stored settings the same way would be caught.
    Call("splash_set_main", {1});
    for (const char* name : {"splash_show_video", "splash_show_image", "splash_show_text"})
    {
        SCOPED_TRACE(name);
        shown = Test_CallBuiltinValue(name, {std::string("intro"), 0.0});
        RValue_Release(&shown);
        EXPECT_TRUE(g_SplashSettings.fullScreen);
        EXPECT_TRUE(g_SplashSettings.main);
        EXPECT_EQ(g_SplashSettings.colour, 0xABCDEF);
    }
    EXPECT_EQ(m_errors.Text(), "");
}

// The splash and show built-ins that read a file name, with their argument counts.
struct SShowBuiltin
{
    const char* name;
    // Includes the file name: the 4 of show_text is the name and three more.
    int count;
};

const SShowBuiltin kShowBuiltins[] = {
    {"splash_show_video", 2}, {"splash_show_image", 2}, {"splash_show_text", 2},
    {"show_image", 3},        {"show_video", 3},        {"show_text", 4},
};

TEST_F(SplashBuiltins, ShowingDropsTheInputOfTheFrame)
{
    for (const SShowBuiltin& show : kShowBuiltins)
    {
        SCOPED_TRACE(show.name);
        IORaw_KeyDown('A', 'a');
        IO_Update();
        // Checked first, because a key that was not down would make the 0 below prove nothing.
        ASSERT_EQ(Call("keyboard_check", {'A'}), 1);
        std::vector<TTestArg> args = {std::string("intro")};
        for (int i = 1; i < show.count; ++i)
            args.push_back(0.0);
        RValue shown = Test_CallBuiltinValue(show.name, args);
        RValue_Release(&shown);
        // No IO_Update runs between the show call and this check, so it is the call itself that
        // cleared the key.
        EXPECT_EQ(Call("keyboard_check", {'A'}), 0);
        // Lifts the key in the raw state too, so that the next round starts with a fresh press.
        IORaw_KeyUp('A');
        IO_Update();
    }
}

// Each argument is read from its own place, the file name first.
TEST_F(SplashBuiltins, EachArgumentIsReadFromItsOwnPlace)
{
    // The table is copied to a vector so that the setters can be added: six show built-ins, four
    // setters with values and nine flag setters make 19 rounds.
    std::vector<SShowBuiltin> all(std::begin(kShowBuiltins), std::end(kShowBuiltins));
    all.push_back({"splash_set_caption", 1});
    all.push_back({"splash_set_size", 2});
    all.push_back({"splash_set_color", 1});
    all.push_back({"splash_set_scale", 1});
    for (const SFlagSetter& setter : kFlagSetters)
        all.push_back({setter.name, 1});
    for (const SShowBuiltin& builtin : all)
        EXPECT_EQ(Test_RefusedArguments(builtin.name, builtin.count), Test_EachInItsPlace(builtin.count))
            << builtin.name;
}

} // namespace
