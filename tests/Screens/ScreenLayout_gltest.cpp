// Every screen of the game's own data as a player sees it, drawn in English and Spanish with the highlight glyph
// beside every item: no text runs into another element or off the window, and no element is hidden by what is drawn
// after it. The screens are drawn in a 640 x 480 window: every 4:3 and 5:4 window shows that same 640 x 480 view,
// scaled, so the narrowest view is checked. A failing screen is written as a PNG into the build folder's screens/
// and named in the message.
#include "Game/MenuGame.h"
#include "Screens/ScreenElements.h"
#include "game/ResourceIds.h"

#include "Files/Graphics/Views.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/VirtualGamepad.h"

#include <filesystem>
#include <tuple>

using namespace menus;
using namespace screens;

namespace
{

struct SShape
{
    int width, height;
};
constexpr SShape kShapes[] = {{640, 480}};

class ScreenLayout : public CMenuTest
{
protected:
    void BootAt(const SShape& shape)
    {
        m_game.Shutdown();
        m_shape = shape;
        ASSERT_TRUE(BootToLanguageRoom(shape.width, shape.height));
        SetGlobal("user", "");
        SetGlobal("mode", 0);
        SetGlobal("best_level", 1);
        SetGlobal("best_level_mp", 1);
        SetGlobal("music", 0.0);
        SetGlobal("voice", 0.0);
    }
    void TearDown() override
    {
        Test_CallBuiltin("audio_stop_all");
        CMenuTest::TearDown();
    }
    // Shows the room in the language with every menu item highlighted (keyboard input), lets its first frames pass
    // and records the elements of one frame.
    void Show(int room, bool spanish)
    {
        SetGlobal("is_spanish", spanish ? 1.0 : 0.0);
        SetGlobal("input_mode", 0);
        GoTo(room == 3 ? 5 : 3);
        GoTo(room);
        m_game.RunFrames(3);
        for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
            Unit_Slot(w.Self(), Slot::selected) = CUnitValue(1.0);
        Capture();
    }
    // A new start that goes straight to the first level's map in the language, with its opening banner up.
    void EnterFirstMap(bool spanish)
    {
        BootAt(kShapes[0]);
        SetGlobal("is_spanish", spanish ? 1.0 : 0.0);
        for (const char* name : {"progressive", "vol_sound", "touch_cons", "level"})
            SetGlobal(name, 0.0);
        SetGlobal("level", 1.0);
        SetGlobal("user", "1");
        GoTo(Room::rm_map_building);
    }
    void Capture()
    {
        CElementCapture capture(m_shape.width, m_shape.height);
        capture.Start();
        m_game.RunFrames(1);
        capture.Stop();
        m_elements = capture.Elements();
        m_frame = capture.Last();
    }
    // The frame's faults; a frame with faults is written out and named.
    void ExpectFits(const std::string& name)
    {
        const std::vector<std::string> faults = LayoutFaults(m_elements, m_frame);
        std::string list;
        for (const std::string& f : faults)
            list += "\n  " + f;
        if (!faults.empty())
        {
            const std::filesystem::path folder = std::filesystem::path(TK_TEST_BUILD_DIR) / "screens";
            std::filesystem::create_directories(folder);
            SaveFrame(m_frame, (folder / (name + ".png")).string());
            list += "\n  (frame written to " + (folder / (name + ".png")).string() + ")";
        }
        EXPECT_TRUE(faults.empty()) << name << list;
    }
    std::string Name(const char* screen, bool spanish) const
    {
        return std::string(screen) + (spanish ? "_es_" : "_en_") + std::to_string(m_shape.width) + "x" +
               std::to_string(m_shape.height);
    }

    SShape m_shape = {640, 480};
    std::vector<SElement> m_elements;
    SFrame m_frame;
};
} // namespace

// Every menu item with a sprite draws it under its label: the controls screen's items each leave pixels of their own.
TEST_F(ScreenLayout, EveryMenuItemWithASpriteDrawsIt)
{
    BootAt(kShapes[0]);
    Show(6, false);
    int items = 0;
    for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
        if (w.Self()->m_spriteIndex >= 0 && w.Self()->m_visible) ++items;
    int drawn = 0;
    for (const SElement& e : m_elements)
        if (e.call == "draw_self" && !e.box.Empty()) ++drawn;
    EXPECT_GT(items, 0);
    EXPECT_EQ(drawn, items);
}

// A window shape and a language (Spanish when true) per test, each within the time limit of one test.
class ScreenLayoutAtShape : public ScreenLayout, public testing::WithParamInterface<std::tuple<SShape, bool>>
{
};

TEST_P(ScreenLayoutAtShape, MenuScreensFit)
{
    const struct
    {
        int room;
        const char* name;
    } kScreens[] = {{1, "language"}, {3, "save_select"}, {4, "save_delete"}, {5, "main_menu"},
                    {6, "controls"}, {7, "two_players"}, {8, "settings"},    {9, "credits"},
                    {10, "custom"},  {11, "zombies"},    {12, "survival"}};
    BootAt(std::get<0>(GetParam()));
    const bool spanish = std::get<1>(GetParam());
    for (const auto& screen : kScreens)
    {
        Show(screen.room, spanish);
        ExpectFits(Name(screen.name, spanish));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayoutAtShape, testing::Combine(testing::ValuesIn(kShapes), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<SShape, bool>>& info)
                         {
                             const SShape& s = std::get<0>(info.param);
                             return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    (std::get<1>(info.param) ? "_es" : "_en");
                         });

TEST_F(ScreenLayout, CreditsScrolledToTheEndStillShowText)
{
    for (const bool spanish : {false, true})
    {
        BootAt(kShapes[0]);
        Show(9, spanish);
        // Held down until the scroll stops at its end.
        m_driver.KeyDown(40);
        m_game.RunFrames(120);
        m_driver.KeyUp(40);
        m_game.RunFrames(1);
        ASSERT_DOUBLE_EQ(Unit_Real(Unit_Get(m_driver.First(Obj::obj_credits_start), BuiltinVar::view_yview, 1)), 1380);
        Capture();
        ExpectFits(Name("credits_end", spanish));
        // The text reaches the lowest fifth of the panel (view 1's port).
        const SElement* body = nullptr;
        for (const SElement& e : m_elements)
            if (e.isText && (body == nullptr || e.pixels.size() > body->pixels.size())) body = &e;
        ASSERT_NE(body, nullptr);
        const SViewTransform* panel = GR_View_GetTransform(1);
        ASSERT_NE(panel, nullptr);
        const int portBottom = static_cast<int>(panel->portY + panel->portH);
        const int portHeight = static_cast<int>(panel->portH);
        EXPECT_GE(body->box.y1, portBottom - portHeight / 5) << Name("credits_end", spanish);
    }
}

// The two-player set-up screen with claims (the screen with none is among the menu screens above): both players on
// pads, and player 1 on keyboard and mouse with player 2 on a pad. Its panels are one text with runs of blanks where
// the button glyphs are drawn, at fixed places; each glyph stands in its run, on its line.
TEST_F(ScreenLayout, TwoPlayerPanelsInEveryClaim)
{
    const struct
    {
        double p1, p2;
        const char* name;
    } kClaims[] = {{0, 1, "two_players_pads"}, {-2, 0, "two_players_keyboard"}};
    for (const bool spanish : {false, true})
    {
        BootAt(kShapes[0]);
        // Two pads, in slots 0 and 1.
        CVirtualGamepad first, second;
        m_game.RunFrames(3);
        for (const auto& claim : kClaims)
        {
            SetGlobal("p1_device", claim.p1);
            SetGlobal("p2_device", claim.p2);
            Show(Room::rm_mp_setup, spanish);
            ASSERT_DOUBLE_EQ(Real("p1_device"), claim.p1) << claim.name;
            ASSERT_DOUBLE_EQ(Real("p2_device"), claim.p2) << claim.name;
            ExpectFits(Name(claim.name, spanish));
        }
    }
}

// The pause menu of a map room in both languages: with keyboard and mouse it shows Resume and Quit alone; with a pad
// each has the pad's button glyph before it, in each family of pad glyphs.
TEST_F(ScreenLayout, PauseMenuWithEveryGlyphFamily)
{
    const struct
    {
        double inputMode, sheet;
        const char* name;
    } kControls[] = {{0, Spr::spr_keys, "pause_keyboard"},
                     {1, Spr::spr_gp_neutral, "pause_pad_neutral"},
                     {1, Spr::spr_gp_shapes, "pause_pad_shapes"},
                     {1, Spr::spr_gp_letters, "pause_pad_letters"}};
    for (const bool spanish : {false, true})
    {
        EnterFirstMap(spanish);
        // Past the level's opening banner, then P pauses.
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_level_start) == 0; }, 120));
        m_driver.KeyTap(80);
        m_game.RunFrames(2);
        CInstance* pause = m_driver.First(Obj::obj_pause);
        ASSERT_NE(pause, nullptr);
        ASSERT_DOUBLE_EQ(Unit_Real(m_driver.Variable(pause, "paused")), 1);
        for (const auto& controls : kControls)
        {
            SetGlobal("input_mode", controls.inputMode);
            SetGlobal("spr_gp_buttons_current", controls.sheet);
            m_game.RunFrames(1);
            Capture();
            size_t glyphs = 0;
            for (const SElement& e : m_elements)
                if (e.call == "draw_sprite" && e.number == controls.sheet) ++glyphs;
            EXPECT_EQ(glyphs, controls.inputMode == 1 ? 2u : 0u) << Name(controls.name, spanish);
            ExpectFits(Name(controls.name, spanish));
        }
    }
}

// The end screen's title stands out from the band it is drawn on: its letters differ clearly from the band's colour.
TEST_F(ScreenLayout, GameOverTitleStandsOutFromItsBand)
{
    for (const bool spanish : {false, true})
    {
        EnterFirstMap(spanish);
        // Past the level's opening banner.
        m_game.RunFrames(70);
        Call_instance_create(m_driver.First(Obj::obj_control), nullptr, 0, 0, Obj::obj_game_over);
        m_game.RunFrames(2);
        Capture();
        ExpectFits(Name("game_over", spanish));
        // The title's drawings: the image with its shadow copies, or the text with its shadow. The letters are the
        // pixels of the last one; the band is what the first one drew over.
        const std::string gameOver = Unit_TextOf(m_driver.Variable(m_driver.First(Obj::obj_game_over), "str_gameover"));
        std::vector<const SElement*> drawings;
        for (const SElement& e : m_elements)
            if ((e.call.rfind("draw_background", 0) == 0 && e.number == 15) || (e.isText && e.text == gameOver))
                drawings.push_back(&e);
        ASSERT_FALSE(drawings.empty()) << (spanish ? "es" : "en");
        const SElement* title = drawings.back();
        std::map<uint32_t, size_t> under;
        for (uint32_t c : drawings.front()->was)
            ++under[c];
        const uint32_t band =
            std::max_element(under.begin(), under.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        size_t distinct = 0;
        for (int p : title->pixels)
            if (ChannelDistance(m_frame.rgba[static_cast<size_t>(p)], band) > 100) ++distinct;
        EXPECT_GT(distinct * 2, title->pixels.size())
            << (spanish ? "es" : "en") << ": " << distinct << " of " << title->pixels.size();
    }
}
