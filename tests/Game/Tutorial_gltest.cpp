// The control hints in the game's own map rooms: which levels show them, the keyboard and pad texts chosen every
// frame by the controls in use, the touch discs, and their life until the room ends.
#include "support/BuiltinSpy.h"
#include "Game/DrawTrace.h"
#include "Game/PauseFixture.h"
#include "game/ResourceIds.h"

#include "tests/support/VirtualGamepad.h"

using namespace pause_test;

namespace
{
constexpr const char* kActions = "Shoot:#Walk:#Pause:";
constexpr const char* kKeyboard = "Mouse#WASD or Arrow keys#Escape or Backspace";
constexpr const char* kPad = "Right Joystick#Left Joystick or d-pad#Start or Select";
constexpr const char* kActionsEs = "Disparar:#Caminar:#Pausar:";
constexpr const char* kKeyboardEs = "Ratón#WASD o flechas#Escape o retroceso";

class TutorialTest : public CMapTest
{
protected:
    // The hint texts drawn in one frame.
    std::vector<std::string> FrameTexts()
    {
        CBuiltinSpy recorder({"draw_text_ext"});
        m_game.RunFrames(1);
        const std::string known[] = {kActions, kKeyboard, kPad, kActionsEs, kKeyboardEs};
        std::vector<std::string> hints;
        for (const std::string& text : recorder.Texts())
            if (std::find(std::begin(known), std::end(known), text) != std::end(known)) hints.push_back(text);
        return hints;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};
} // namespace

TEST_F(TutorialTest, WhichLevelsAndControlsShowWhichHints)
{
    struct SCase
    {
        double mode, level, inputMode, noTouchGui, spanish;
        bool created;
        const char *actions, *inputs; // nullptr: no hints drawn
    };
    const SCase cases[] = {
        {0, 1, 0, 0, 0, true, kActions, kKeyboard},
        {0, 1, 3, 0, 0, true, kActions, kKeyboard},
        {0, 1, 1, 1, 0, true, kActions, kPad},
        {0, 1, 1, 0, 0, true, nullptr, nullptr},    // pad hints only with the touch controls hidden
        {2, 7, 0, 0, 0, true, kActions, kKeyboard}, // every custom level
        {4, 1, 0, 0, 1, true, kActionsEs, kKeyboardEs},
        {1, 1, 0, 0, 0, true, nullptr, nullptr}, // two players on keys: none
        {0, 2, 0, 0, 0, false, nullptr, nullptr},
        {4, 12, 0, 0, 0, false, nullptr, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " input " << c.inputMode);
        SetGlobal("is_spanish", c.spanish);
        Enter(Room::rm_map_building, c.mode, c.level);
        PastBanner();
        EXPECT_EQ(m_driver.Count(Obj::obj_tutorial), c.created ? 1 : 0);
        SetGlobal("input_mode", c.inputMode);
        SetGlobal("no_touch_gui", c.noTouchGui);
        const std::vector<std::string> texts = FrameTexts();
        if (c.actions == nullptr)
        {
            EXPECT_TRUE(texts.empty()) << texts.front();
            continue;
        }
        // Each text is drawn five times: four shadows, then in its colour.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.actions)), 5);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.inputs)), 5);
    }
}

TEST_F(TutorialTest, APadTakesOverInTheNextFrameAndTheHintsStayUntilTheRoomEnds)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    SetGlobal("no_touch_gui", 1);
    EXPECT_TRUE(Has(FrameTexts(), kKeyboard));
    CVirtualGamepad pad;
    m_game.RunFrames(2);
    pad.SetButton(MC_VBUTTON_A, true);
    const std::vector<std::string> texts = FrameTexts();
    pad.SetButton(MC_VBUTTON_A, false);
    EXPECT_DOUBLE_EQ(Real("input_mode"), 1);
    EXPECT_TRUE(Has(texts, kPad));
    EXPECT_FALSE(Has(texts, kKeyboard));

    m_game.RunFrames(300);
    EXPECT_EQ(m_driver.Count(Obj::obj_tutorial), 1);
    Enter(Room::rm_map_lab, 0, 2);
    EXPECT_EQ(m_driver.Count(Obj::obj_tutorial), 0);
}

TEST_F(TutorialTest, FloatingTouchSticksGetDiscs)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    CInstance* hints = m_driver.First(Obj::obj_tutorial);
    ASSERT_NE(hints, nullptr);
    SetGlobal("touchscreen_is_connected", 1);
    SetGlobal("touch_cons", 1);
    SetGlobal("no_touch_gui", 0);
    // Each case's drawing as the player sees it: every disc and label with the alpha and filtering it is drawn in.
    struct SCase
    {
        double mode, floating;
        std::vector<std::string> trace;
    };
    const SCase cases[] = {
        {0,
         1,
         {"draw_circle_colour(70,410,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
          "draw_circle_colour(570,410,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
          "draw_text_colour(70,410,'Walk#Joystick',0,0,0,0,1) | font 0 align 2,2 colour 4202512 alpha 1 filter 1",
          "draw_text_colour(570,410,'Shoot#Joystick',0,0,0,0,1) | font 0 align 2,2 colour 4202512 alpha 1 filter 1",
          "left: font 0 align 2,2 colour 4202512 alpha 1 filter 0"}},
        // Each player's discs at half alpha, then that player's labels turned toward its edge at full alpha.
        {3,
         1,
         {"draw_circle_colour(70,410,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
          "draw_circle_colour(70,70,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
          "draw_text_transformed_colour(70,410,'P1 - Shoot#Joystick',1,1,-90,0,0,0,0,1) | font 0 align 2,2 colour "
          "4202512 alpha 1 filter 1",
          "draw_text_transformed_colour(70,70,'P1 - Walk#Joystick',1,1,-90,0,0,0,0,1) | font 0 align 2,2 colour "
          "4202512 alpha 1 filter 1",
          "draw_circle_colour(570,410,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
          "draw_circle_colour(570,70,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
          "draw_text_transformed_colour(570,70,'P2 - Shoot#Joystick',1,1,90,0,0,0,0,1) | font 0 align 2,2 colour "
          "4202512 alpha 1 filter 1",
          "draw_text_transformed_colour(570,410,'P2 - Walk#Joystick',1,1,90,0,0,0,0,1) | font 0 align 2,2 colour "
          "4202512 alpha 1 filter 1",
          "left: font 0 align 2,2 colour 4202512 alpha 1 filter 0"}},
        {0, 0, {"left: font 0 align 2,2 colour 4202512 alpha 0.25 filter 0"}}, // fixed sticks: nothing
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " floating " << c.floating);
        SetGlobal("mode", c.mode);
        SetGlobal("option_floating_joys", c.floating);
        EXPECT_EQ(drawtrace::Trace(&ovl_Object_obj_tutorial_Draw_73, hints), c.trace);
    }
    // A view lower than 480 leaves the touch case; the touch scheme then asks for the pad conditions.
    SetGlobal("option_floating_joys", 1);
    SetGlobal("mode", 0);
    SetGlobal("input_mode", 0);
    Unit_Set(hints, BuiltinVar::view_hview, CUnitValue(479.0), 0);
    CBuiltinSpy recorder({"draw_circle_colour", "draw_text_ext"});
    ovl_Object_obj_tutorial_Draw_73(hints, nullptr);
    EXPECT_TRUE(recorder.Calls().empty());
    Unit_Set(hints, BuiltinVar::view_hview, CUnitValue(480.0), 0);
}

// A run-time error while the hints are drawn names the step of the controls they are for: the touch discs step 2,
// the pad texts step 3, the keyboard texts step 4.
TEST_F(TutorialTest, EachKindOfHintsNamesItsStep)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    CInstance* hints = m_driver.First(Obj::obj_tutorial);
    ASSERT_NE(hints, nullptr);
    const struct
    {
        double touch, inputMode, noTouchGui;
        int line;
    } cases[] = {{1, 0, 0, 2}, {0, 1, 1, 3}, {0, 0, 0, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        SetGlobal("touchscreen_is_connected", c.touch);
        SetGlobal("touch_cons", c.touch);
        SetGlobal("input_mode", c.inputMode);
        SetGlobal("no_touch_gui", c.noTouchGui);
        CBuiltinSpy recorder({"texture_set_interpolation"});
        ovl_Object_obj_tutorial_Draw_73(hints, nullptr);
        EXPECT_EQ(recorder.Lines("texture_set_interpolation", "ovl_Object_obj_tutorial_Draw_73"),
                  (std::vector<int>{c.line, c.line}));
    }
    SetGlobal("touchscreen_is_connected", 0);
    SetGlobal("touch_cons", 0);
}
