/*
 * Calls the sound built-ins by name, as game code does, and checks both their answers and the
 * engine state behind them. The fixture registers the built-ins if needed and then starts the
 * engine with its test sounds; Test_CallBuiltin reads number answers and CallText reads strings.
 * The tests cover normal use, ids that name nothing, audio switched off, and the older sound and
 * CD calls. The last test runs without the fixture, because it needs the engine not to be in use.
 */
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Function/Function_Sound.h"
#include "support/BuiltinCall.h"
#include "tests/Sound/AudioEngineFixture.h"

namespace
{
class AudioBuiltins : public CAudioEngineTest
{
protected:
    void SetUp() override
    {
        // The registered built-ins outlive a test, so one name is looked up as a sign that the
        // whole set is there, and registration is done just when it is missing.
        int id = -1;
        if (!Builtin_FindByName("audio_play_sound", &id)) InitSoundFunctions();
        CAudioEngineTest::SetUp();
    }
};

// The text answer of a built-in (empty when it left no string).
std::string CallText(const char* name, double argument)
{
    int id = -1;
    // A missing built-in gives a marker of its own, so it cannot be mistaken for one that answered
    // with an empty string.
    if (!Builtin_FindByName(name, &id)) return "<unregistered>";
    RValue result = Test_CallBuiltinValue(name, {argument});
    // The text is copied into a std::string before RValue_Free lets go of the value that holds it.
    std::string text = result.Kind() == KIND_STRING ? result.pString->m_pText : "";
    RValue_Free(&result);
    return text;
}

TEST_F(AudioBuiltins, GameCallsPlayPauseAndStop)
{
    Test_CallBuiltin("audio_channel_num", {32});
    EXPECT_EQ(Audio_SourceCount(), 32);
    Test_CallBuiltin("audio_falloff_set_model", {4});
    EXPECT_EQ(Audio_FalloffModel(), 4);
    Test_CallBuiltin("audio_listener_position", {320, 240, 0});
    // The six numbers are two vectors, the looking direction and then the up vector, so up[1] is
    // the fifth argument, -1.
    Test_CallBuiltin("audio_listener_orientation", {0, 0, 1, 0, -1, 0});
    EXPECT_FLOAT_EQ(Audio_Listener()->position[1], 240.0f);
    EXPECT_FLOAT_EQ(Audio_Listener()->up[1], -1.0f);
    // The arguments are sound, priority and loop, as the two checks on the voice show.
    const double voice = Test_CallBuiltin("audio_play_sound", {1, 10, 1});
    EXPECT_GE(voice, AUDIO_VOICE_BASE + 1);
    EXPECT_TRUE(Audio_FindVoice(static_cast<int>(voice))->m_loop);
    EXPECT_FLOAT_EQ(Audio_FindVoice(static_cast<int>(voice))->m_priority, 10.0f);
    const double at = Test_CallBuiltin("audio_play_sound_at", {0, 320, 240, 0, 100, 300, 1, 0, 5});
    // Voice ids are handed out in sequence, so the second play gets the next number.
    EXPECT_EQ(at, voice + 1);
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {voice}), 1.0);
    Test_CallBuiltin("audio_pause_sound", {voice});
    EXPECT_EQ(Test_CallBuiltin("audio_is_paused", {voice}), 1.0);
    Test_CallBuiltin("audio_resume_sound", {voice});
    EXPECT_EQ(Test_CallBuiltin("audio_is_paused", {voice}), 0.0);
    Test_CallBuiltin("audio_pause_all");
    // Pausing everything is checked on the second voice, which was not paused by itself before.
    EXPECT_EQ(Test_CallBuiltin("audio_is_paused", {at}), 1.0);
    Test_CallBuiltin("audio_resume_all");
    // A time of 0 sets the gain at once, so it can be read back with no tick in between.
    Test_CallBuiltin("audio_sound_gain", {voice, 0.5, 0});
    EXPECT_EQ(Test_CallBuiltin("audio_sound_get_gain", {voice}), 0.5);
    Test_CallBuiltin("audio_master_gain", {0.75});
    EXPECT_EQ(Test_CallBuiltin("audio_get_master_gain", {0}), 0.75);
    Test_CallBuiltin("audio_stop_sound", {voice});
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {voice}), 0.0);
    Test_CallBuiltin("audio_stop_all");
    // Here 0 is a sound index and not a voice id: the question is whether that sound has a voice
    // playing.
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {0}), 0.0);
    EXPECT_EQ(CallText("audio_get_name", 1), "snd_b");
    EXPECT_EQ(Test_CallBuiltin("audio_system"), 1.0);
}

TEST_F(AudioBuiltins, NeutralAnswersForIdsThatNameNothing)
{
    struct SCase
    {
        const char* name;
        double argument, answer;
    };
    // Index 12 is past the fixture's three sounds, and the larger numbers are ids with nothing
    // behind them. The neutral answer depends on the question: 0 for a gain or position, 1 for a
    // pitch or listener mask, -1 for a length or type.
    const SCase cases[] = {
        {"audio_is_playing", 499999, 0},
        {"audio_is_paused", 7, 0},
        {"audio_exists", 100000, 0},
        {"audio_get_type", 450000, -1},
        {"audio_get_type", 12, -1},
        {"audio_sound_get_gain", 12, 0},
        {"audio_sound_get_pitch", 450000, 1},
        {"audio_sound_length", 12, -1},
        {"audio_sound_length", 450000, -1},
        {"audio_sound_get_track_position", 12, 0},
        {"audio_sound_get_track_position", 250000, 0},
        {"audio_emitter_exists", 3, 0},
        {"audio_emitter_get_gain", 3, 0},
        {"audio_emitter_get_pitch", 3, 1},
        {"audio_emitter_get_x", -1, 0},
        {"audio_emitter_get_vz", 99, 0},
        {"audio_emitter_get_listener_mask", 3, 1},
        {"audio_sound_get_listener_mask", 12, 1},
        {"audio_get_master_gain", 1, 0},
        {"audio_listener_get_data", 1, -1},
        {"audio_get_listener_info", 1, -1},
        {"audio_group_is_loaded", 5, 0},
        {"audio_group_load_progress", 5, 0},
        {"audio_group_load", 0, 0},
        {"audio_group_unload", 5, 0},
        {"audio_play_sound", 12, -1},
        {"audio_music_is_playing", 0, 0},
    };
    // Two zeros follow the argument so that one call form also suits built-ins with more
    // parameters, such as audio_play_sound.
    for (const SCase& c : cases)
        EXPECT_EQ(Test_CallBuiltin(c.name, {c.argument, 0, 0}), c.answer) << c.name << " " << c.argument;
    EXPECT_EQ(CallText("audio_get_name", 12), "<undefined>");
    EXPECT_EQ(CallText("audio_get_name", 450000), "<undefined>");
    EXPECT_EQ(CallText("audio_group_name", 4), "<undefined>");
    EXPECT_EQ(Test_CallBuiltin("audio_get_listener_count"), 1.0);
}

TEST_F(AudioBuiltins, NoAudioLeavesResultsUntouched)
{
    g_bNoAudio = true;
    // -999 is what Test_CallBuiltin gives back when the built-in did not write its result, so it
    // differs from a real answer of 0 or -1.
    for (const char* name : {"audio_play_sound", "audio_is_playing", "audio_exists", "audio_system",
                             "audio_emitter_create", "audio_get_listener_count", "audio_sound_length"})
        EXPECT_EQ(Test_CallBuiltin(name, {0, 0, 0}), -999) << name;
    // The flag is global, so it is put back before other tests run.
    g_bNoAudio = false;
    EXPECT_EQ(Audio_VoiceCount(), 0);
}

TEST_F(AudioBuiltins, LegacyAndCDBuiltinsUnderTheEngine)
{
    // With the engine in use the legacy built-ins do nothing, not even for a sound that does not exist.
    EXPECT_EQ(Test_CallBuiltin("sound_play", {55}), -999);
    EXPECT_EQ(Test_CallBuiltin("sound_isplaying", {0}), -999);
    // The drive is there and idle whatever it is told to do.
    for (const char* command : {"cd_init", "cd_play", "cd_pause", "cd_resume", "cd_set_position",
                                "cd_set_track_position", "cd_open_door", "cd_close_door", "cd_stop"})
        Test_CallBuiltin(command, {1, 2});
    // The queries come after the commands, so they also show that play or open door left no trace:
    // a drive is present and the other answers are 0.
    const std::pair<const char*, double> queries[] = {
        {"cd_present", 1}, {"cd_number", 0},   {"cd_playing", 0},      {"cd_paused", 0},         {"cd_track", 0},
        {"cd_length", 0},  {"cd_position", 0}, {"cd_track_length", 0}, {"cd_track_position", 0},
    };
    for (const auto& [query, answer] : queries)
        EXPECT_EQ(Test_CallBuiltin(query, {2}), answer) << query;
    EXPECT_EQ(CallText("MCI_command", 0), "");
}

} // namespace

namespace
{
// The legacy built-ins while the game does not use the engine: a missing sound is reported and the game goes on.
TEST(LegacySoundBuiltins, MissingSoundsAreReportedExceptByTheQuery)
{
    // This test does not use the fixture, so it must make sure of the registration itself.
    int id = -1;
    if (!Builtin_FindByName("sound_play", &id)) InitSoundFunctions();
    ASSERT_FALSE(Options_UseNewAudio());
    const bool savedNoBox = g_bErrorsNoMessageBox, savedAbort = g_bErrorAbort;
    g_bErrorsNoMessageBox = true;
    g_bErrorAbort = false; // an earlier test's fatal error would keep every report away
    // Empties the sound table, so index 4 names no sound in the calls below.
    Sound_ResetTable();
    g_bErrorOccurred = false;
    // Asking whether a missing sound plays is answered with 0 and raises no error, unlike the
    // calls in the loop.
    EXPECT_EQ(Test_CallBuiltin("sound_isplaying", {4}), 0.0);
    EXPECT_FALSE(g_bErrorOccurred);
    for (const char* name : {"sound_play", "sound_loop", "sound_stop", "sound_volume", "sound_fade",
                             "sound_effect_echo", "sound_3d_set_sound_cone"})
    {
        // Cleared before each call, so an error left by the previous name cannot satisfy the
        // check.
        g_bErrorOccurred = false;
        // Eight arguments are passed to every name in the list, whatever number it takes.
        Test_CallBuiltin(name, {4, 1, 1, 1, 1, 1, 1, 1});
        EXPECT_TRUE(g_bErrorOccurred) << name;
        // Stops the test unless the error is a string, since the next line reads its text through
        // pString.
        ASSERT_EQ(g_LastError.Kind(), KIND_STRING);
        EXPECT_NE(std::string(g_LastError.pString->m_pText).find("Sound does not exist."), std::string::npos);
    }
    // The audio built-ins answer their failure values while the engine is off.
    EXPECT_EQ(Test_CallBuiltin("audio_play_sound", {0, 0, 0}), -1.0);
    EXPECT_EQ(Test_CallBuiltin("audio_system"), 0.0);
    EXPECT_EQ(Test_CallBuiltin("audio_emitter_create"), -1.0);
    g_bErrorOccurred = false;
    g_bErrorsNoMessageBox = savedNoBox;
    g_bErrorAbort = savedAbort;
}
} // namespace
