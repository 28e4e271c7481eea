// The start-up, the intro and the menus in the game's real data, heard and seen: the menu music as one voice through
// the menus, the intro's line, the gun sounds stopped at each room's end, the items' labels and highlight glyphs, and
// the game's own cursor and crosshair.
#include "support/BuiltinSpy.h"
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Sound/Audio_Main.h"
#include "tests/support/BuiltinCall.h"

#include <algorithm>

using namespace menus;

namespace
{
constexpr int kMusic = 28, kIntroLine = 11;

// The voices of a sound that play, and the id of the first of them (0 when none).
int PlayingVoices(int sound, int* first = nullptr)
{
    int count = 0;
    for (int i = 0; i < Audio_VoiceCount(); ++i)
    {
        CAudioVoice* voice = Audio_VoiceAt(i);
        if (voice == nullptr || voice->m_soundId != sound || !Audio_VoiceIsPlaying(voice)) continue;
        if (count++ == 0 && first != nullptr) *first = voice->m_voiceId;
    }
    if (count == 0 && first != nullptr) *first = 0;
    return count;
}
int FirstVoice(int sound)
{
    int id = 0;
    PlayingVoices(sound, &id);
    return id;
}
bool Playing(int sound)
{
    return Test_CallBuiltin("audio_is_playing", {static_cast<double>(sound)}) > 0.5;
}
void PlayLooping(int sound)
{
    Test_CallBuiltin("audio_play_sound", {static_cast<double>(sound), 1.0, 1.0});
}

class RealMenus : public CMenuTest
{
protected:
    double Var(CInstance* instance, const char* name) const { return Unit_Real(m_driver.Variable(instance, name)); }
};
} // namespace

TEST_F(RealMenus, OneMenuMusicFromStartUpThroughTheMainMenu)
{
    ASSERT_TRUE(BootToLanguageRoom());
    ASSERT_TRUE(m_driver.RunUntil([] { return PlayingVoices(kMusic) == 1; }, 5));
    const int music = FirstVoice(kMusic);
    // The language chosen by key, the intro leaves by itself with its line, slot 1 opens the main menu.
    SetGlobal("input_mode", 0);
    Unit_CallScript(ovl_Script_scr_select_first_menu_item, m_driver.First(Obj::obj_control), nullptr);
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 3));
    EXPECT_FALSE(Playing(kIntroLine));
    ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 92));
    EXPECT_TRUE(Playing(kIntroLine));
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_main_menu, 3));
    GoTo(Room::rm_save_file_select);
    GoTo(Room::rm_main_menu);
    EXPECT_EQ(PlayingVoices(kMusic), 1);
    EXPECT_EQ(FirstVoice(kMusic), music) << "the menu music plays on";

    // Back from a mode screen whose music plays: every sound stops and the menu music starts again.
    PlayLooping(29);
    GoTo(Room::rm_save_file_select);
    GoTo(Room::rm_main_menu);
    EXPECT_FALSE(Playing(Snd::snd_survival));
    EXPECT_FALSE(Playing(kIntroLine));
    EXPECT_EQ(PlayingVoices(kMusic), 1);
    EXPECT_NE(FirstVoice(kMusic), music);

    // With the music volume at 0 no music starts and the mode's music is stopped.
    SetGlobal("music", 0.0);
    PlayLooping(31);
    GoTo(Room::rm_save_file_select);
    GoTo(Room::rm_main_menu);
    for (int sound = 28; sound <= 31; ++sound)
        EXPECT_FALSE(Playing(sound)) << sound;
}

TEST_F(RealMenus, TheIntroLineNeedsTheAnnouncer)
{
    ASSERT_TRUE(BootToLanguageRoom());
    SetGlobal("touch_cons", 0.0);
    for (double voice : {1.0, 0.0})
    {
        SCOPED_TRACE(voice);
        Test_CallBuiltin("audio_stop_all");
        SetGlobal("voice", voice);
        GoTo(Room::rm_intro);
        ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 92));
        EXPECT_EQ(Playing(kIntroLine), voice > 0);
        for (int sound = 0; sound <= 10; ++sound)
            EXPECT_FALSE(Playing(sound)) << "voice " << sound;
    }
}

// Leaving a room stops the looping and long gun sounds; other sounds play on.
TEST_F(RealMenus, LeavingARoomStopsTheGunSounds)
{
    ASSERT_TRUE(BootToLanguageRoom());
    ASSERT_TRUE(m_driver.RunUntil([] { return Playing(kMusic); }, 5));
    for (int sound : {15, 16, 19, 22, 23, 25, 26})
        PlayLooping(sound);
    GoTo(Room::rm_save_file_select);
    for (int sound : {15, 19, 22, 23, 25})
        EXPECT_FALSE(Playing(sound)) << sound;
    EXPECT_TRUE(Playing(Snd::snd_pistol));
    EXPECT_TRUE(Playing(Snd::snd_shotgun));
    EXPECT_TRUE(Playing(kMusic));
}

// The main menu by keyboard: every item's label centred on its button, the confirm glyph beside the highlighted item
// only, and the back glyph beside the Back item.
TEST_F(RealMenus, ItemsDrawTheirLabelsAndTheHighlightGlyph)
{
    ASSERT_TRUE(BootToLanguageRoom());
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    m_game.RunFrames(1);
    ASSERT_EQ(HighlightedObject(), Obj::obj_survival);
    CBuiltinSpy recorder({"draw_text", "draw_text_ext", "draw_sprite"});
    m_game.RunFrames(1);
    std::vector<SSpiedCall> labels = recorder.Of("draw_text");
    for (const SSpiedCall& call : recorder.Of("draw_text_ext"))
        labels.push_back(call);
    const double glyphs = Unit_Real(Global("spr_gp_buttons_current"));
    std::vector<SSpiedCall> marks;
    for (const SSpiedCall& call : recorder.Of("draw_sprite"))
        if (call.numbers.at(0) == glyphs) marks.push_back(call);
    for (int object : {Obj::obj_survival, Obj::obj_zombie_menu, Obj::obj_custom, Obj::obj_settings, Obj::obj_backmenu})
    {
        CInstance* item = m_driver.First(object);
        ASSERT_NE(item, nullptr) << object;
        const double x = Var(item, "x"), y = Var(item, "y");
        const std::string label = Unit_TextOf(m_driver.Variable(item, "str_label"));
        EXPECT_FALSE(label.empty()) << object;
        const bool drawn = std::any_of(labels.begin(), labels.end(),
                                       [&](const SSpiedCall& c)
                                       { return c.numbers[0] == x && !c.texts.empty() && c.texts[0] == label; });
        EXPECT_TRUE(drawn) << label;
        const int frame = object == Obj::obj_survival ? 0 : object == Obj::obj_backmenu ? 1 : -1;
        const auto glyph =
            std::find_if(marks.begin(), marks.end(), [&](const SSpiedCall& c) { return c.numbers[3] == y; });
        ASSERT_EQ(glyph != marks.end(), frame >= 0) << label;
        if (frame >= 0)
        {
            EXPECT_EQ(glyph->numbers[1], frame) << label;
            EXPECT_EQ(glyph->numbers[2], x + 78) << label;
        }
    }
    EXPECT_EQ(marks.size(), 2u);
}

// In the menus the game hides the system cursor and draws sprite 27 at the mouse; in gamepad mode with one player
// the system cursor comes back; in a level the crosshair (sprite 28) is centred on the mouse, frame 1 in the snowy
// and arctic maps.
TEST_F(RealMenus, TheGameDrawsItsCursorInMenusAndItsCrosshairInLevels)
{
    ASSERT_TRUE(BootToLanguageRoom());
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 3);
    m_driver.MouseMove(200, 150);
    const double scale = 480.0 / 720;
    {
        CBuiltinSpy recorder({"draw_sprite_stretched", "window_set_cursor"});
        m_game.RunFrames(2);
        const std::vector<SSpiedCall> cursors = recorder.Of("draw_sprite_stretched");
        ASSERT_EQ(cursors.size(), 2u);
        EXPECT_EQ(cursors[1].numbers, (std::vector<double>{27, 0, 200, 150, 32 * scale, 32 * scale}));
        // Frames that change the room draw nothing: these are the first two drawn here, and only the first hides
        // the system cursor.
        ASSERT_EQ(recorder.Of("window_set_cursor").size(), 1u);
        EXPECT_EQ(recorder.Of("window_set_cursor")[0].numbers, (std::vector<double>{-1}));
        recorder.Clear();
        SetGlobal("input_mode", 1);
        m_game.RunFrames(1);
        EXPECT_TRUE(recorder.Of("draw_sprite_stretched").empty());
        ASSERT_EQ(recorder.Of("window_set_cursor").size(), 1u);
        EXPECT_EQ(recorder.Of("window_set_cursor")[0].numbers, (std::vector<double>{0}));
    }

    // The pad scan of the input manager, which the tests stand in for: no pad.
    SetGlobal("gamepad_devices", 0.0);
    struct SCase
    {
        int room;
        double frame;
    };
    for (const SCase c : {SCase{15, 1}, SCase{13, 0}, SCase{20, 1}})
    {
        SCOPED_TRACE(c.room);
        SetGlobal("input_mode", 3);
        SetGlobal("mode", 0.0);
        SetGlobal("level", static_cast<double>(c.room - 12));
        GoTo(c.room);
        // The players join once the level banner has gone.
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.First(Obj::obj_player) != nullptr; }, 70));
        CBuiltinSpy recorder({"draw_sprite_stretched"});
        m_game.RunFrames(1);
        const std::vector<SSpiedCall> crosshairs = recorder.Of("draw_sprite_stretched");
        ASSERT_EQ(crosshairs.size(), 1u);
        EXPECT_EQ(crosshairs[0].numbers,
                  (std::vector<double>{28, c.frame, 200 - 36 * scale, 150 - 36 * scale, 72 * scale, 72 * scale}));
    }
}
