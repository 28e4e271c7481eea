// The audio built-ins for a voice's pitch and place, a group's gain and stop, the retired music functions, and the
// -noaudio switch that leaves every one of them without effect or answer; the sound actions on the engine.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Support/Console.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "tests/Sound/AudioEngineFixture.h"

#include <string>

namespace
{
// Drives the audio built-ins by name against the engine that CAudioEngineTest sets up. A test
// starts voices or sounds through one built-in, changes them through another and reads the outcome
// back through a third, so setters and getters are checked against each other. Some calls pass the
// voice that audio_play_sound returned, others a plain sound index from 0 to 2. The table of
// built-ins and g_bNoAudio outlive a single test, so set-up registers the sound functions only
// when they are missing and tear-down puts the switch back.
class AudioVoiceBuiltins : public CAudioEngineTest
{
protected:
    void SetUp() override
    {
        // The lookup only tells whether the sound functions are registered yet; the id it fills in
        // is not used.
        int id = -1;
        if (!Builtin_FindByName("audio_play_sound", &id)) InitSoundFunctions();
        CAudioEngineTest::SetUp();
    }
    void TearDown() override
    {
        // Reset here as well as in the test that sets it, so a test that ends early cannot silence
        // the ones after it, and before the base tear-down, which then runs with audio on.
        g_bNoAudio = false;
        CAudioEngineTest::TearDown();
    }

    CDebugConsoleCapture m_debug;
};
} // namespace

TEST_F(AudioVoiceBuiltins, PitchAndTrackPositionOfAVoice)
{
    const double voice = Test_CallBuiltin("audio_play_sound", {0, 1, 0});
    const double second = Test_CallBuiltin("audio_play_sound", {1, 1, 0});
    Test_CallBuiltin("audio_sound_pitch", {voice, 1.5});
    EXPECT_FLOAT_EQ(static_cast<float>(Test_CallBuiltin("audio_sound_get_pitch", {voice})), 1.5f);
    // The second voice keeps the default pitch, which shows that the change went to one voice and
    // not to all.
    EXPECT_FLOAT_EQ(static_cast<float>(Test_CallBuiltin("audio_sound_get_pitch", {second})), 1.0f);
    Test_CallBuiltin("audio_sound_set_track_position", {voice, 0.05});
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_track_position", {voice}), 0.05, 1e-3);
    // Nothing is mixed between the calls, so the untouched voice is still at its start.
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_track_position", {second}), 0, 1e-3);
}

TEST_F(AudioVoiceBuiltins, AGroupsGainAndStopReachItsSounds)
{
    // The last argument is the fade time; with 0 the new gain can be read back at once.
    Test_CallBuiltin("audio_group_set_gain", {0, 0.5, 0});
    EXPECT_FLOAT_EQ(static_cast<float>(Test_CallBuiltin("audio_sound_get_gain", {1})), 0.5f);
    // Both voices loop, so neither can end by itself and only a group stop accounts for the change
    // seen below.
    const double a = Test_CallBuiltin("audio_play_sound", {0, 1, 1});
    const double b = Test_CallBuiltin("audio_play_sound", {2, 1, 1});
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {a}), 1);
    Test_CallBuiltin("audio_group_stop_all", {1});
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {a}), 1) << "another group's stop";
    Test_CallBuiltin("audio_group_stop_all", {0});
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {a}), 0);
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {b}), 0);
}

// Each retired music function says it is retired and answers nothing.
TEST_F(AudioVoiceBuiltins, RetiredMusicFunctionsSaySoAndDoNothing)
{
    const struct
    {
        const char* name;
        std::vector<TTestArg> args;
    } cases[] = {
        {"audio_play_music", {0.0, 1.0}}, {"audio_stop_music", {}},         {"audio_pause_music", {}},
        {"audio_resume_music", {}},       {"audio_music_gain", {0.5, 0.0}},
    };
    // This looping voice must outlast the retired calls, the stop among them.
    const double voice = Test_CallBuiltin("audio_play_sound", {0, 1, 1});
    for (const auto& c : cases)
    {
        // Cleared for each case so that the whole text can be compared: one call must print its
        // own line exactly once and nothing else.
        m_debug.Clear();
        RValue result = Test_CallBuiltinValue(c.name, c.args);
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED) << c.name;
        RValue_Free(&result);
        EXPECT_EQ(m_debug.m_Text, std::string(c.name) + " :: deprecated function\n");
    }
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {voice}), 1);
    m_debug.Clear();
    // Kept out of the table because it answers a real 0, where the others answer undefined.
    EXPECT_EQ(Test_CallBuiltin("audio_music_is_playing"), 0);
    EXPECT_EQ(m_debug.m_Text, "audio_music_is_playing :: deprecated function\n");
}

// Under -noaudio the built-ins neither act nor answer.
TEST_F(AudioVoiceBuiltins, NoAudioLeavesThemWithoutEffect)
{
    // One voice plays and one is paused, so a pause, resume or stop that took effect under the
    // switch would change at least one of the states read at the end.
    const double voice = Test_CallBuiltin("audio_play_sound", {0, 1, 1});
    const double paused = Test_CallBuiltin("audio_play_sound", {1, 1, 1});
    Test_CallBuiltin("audio_pause_sound", {paused});
    g_bNoAudio = true;
    // The helper gives -999 when no number comes back, so a built-in that answered a plain 0 would
    // fail here.
    for (const char* name :
         {"audio_sound_get_pitch", "audio_sound_get_track_position", "audio_sound_get_gain", "audio_music_is_playing",
          "audio_system", "audio_is_playing", "audio_is_paused", "audio_exists"})
        EXPECT_EQ(Test_CallBuiltin(name, {voice}), -999) << name;
    for (const char* name : {"audio_pause_all", "audio_resume_all", "audio_stop_all"})
        Test_CallBuiltin(name);
    Test_CallBuiltin("audio_resume_sound", {paused});
    Test_CallBuiltin("audio_pause_sound", {voice});
    Test_CallBuiltin("audio_stop_sound", {voice});
    Test_CallBuiltin("audio_sound_pitch", {voice, 2});
    Test_CallBuiltin("audio_sound_set_track_position", {voice, 0.05});
    Test_CallBuiltin("audio_group_set_gain", {0, 0.25, 0});
    Test_CallBuiltin("audio_group_stop_all", {0});
    Test_CallBuiltin("audio_play_music", {0, 1});
    // The capture has not been cleared in this test, so even the retired audio_play_music must
    // have kept its message to itself.
    EXPECT_EQ(m_debug.m_Text, "");
    // The getters answer only with the switch off, so it has to be cleared before the state can be
    // read.
    g_bNoAudio = false;
    EXPECT_FLOAT_EQ(static_cast<float>(Test_CallBuiltin("audio_sound_get_pitch", {voice})), 1.0f);
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_track_position", {voice}), 0, 1e-3);
    // Read by sound index: group 0 holds this sound, and a gain call that got through would have
    // left 0.25.
    EXPECT_FLOAT_EQ(static_cast<float>(Test_CallBuiltin("audio_sound_get_gain", {0})), 1.0f);
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {voice}), 1);
    EXPECT_EQ(Test_CallBuiltin("audio_is_paused", {voice}), 0);
    EXPECT_EQ(Test_CallBuiltin("audio_is_paused", {paused}), 1);
}

// On the audio engine the sound actions play (looping or not), stop and ask about a sound by its index.
TEST_F(AudioVoiceBuiltins, SoundActionsPlayStopAndAskOnTheEngine)
{
    int id = -1;
    if (!Builtin_FindByName("action_sound", &id)) InitActionFunctions();
    EXPECT_EQ(Test_CallBuiltin("action_if_sound", {1}), 0);
    Test_CallBuiltin("action_sound", {1, 0});
    // The 1 is the sound's index, as the test keeps no voice from action_sound.
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {1}), 1);
    EXPECT_EQ(Test_CallBuiltin("action_if_sound", {1}), 1);
    EXPECT_EQ(Test_CallBuiltin("action_if_sound", {2}), 0);
    Test_CallBuiltin("action_end_sound", {1});
    EXPECT_EQ(Test_CallBuiltin("audio_is_playing", {1}), 0);
    EXPECT_EQ(Test_CallBuiltin("action_if_sound", {1}), 0);

    // Past the sounds' length only the looping one still plays.
    Test_CallBuiltin("action_sound", {0, 1});
    Test_CallBuiltin("action_sound", {2, 0});
    // Twenty blocks of 960 make 19200 in all, enough for sound 2 to run out while sound 0 starts
    // over.
    for (int block = 0; block < 20; ++block)
    {
        // Mixing moves playback on and the tick follows it, so the engine gets to see the outcome
        // of the last block too.
        m_al.Mix(960);
        Audio_Tick();
    }
    EXPECT_EQ(Test_CallBuiltin("action_if_sound", {0}), 1);
    EXPECT_EQ(Test_CallBuiltin("action_if_sound", {2}), 0);
}

// Under the audio engine the sound resource getters answer from the engine's own sounds.
TEST_F(AudioVoiceBuiltins, SoundNamesAndExistenceComeFromTheEngine)
{
    int id = -1;
    if (!Builtin_FindByName("sound_get_name", &id)) InitResourceFunctions();
    const char* names[] = {"snd_a", "snd_b", "snd_c"};
    for (int i = 0; i < 3; ++i)
    {
        RValue name = Test_CallBuiltinValue("sound_get_name", {static_cast<double>(i)});
        // Stops the test on another kind, since pString may be read only from a string value.
        ASSERT_EQ(name.Kind(), KIND_STRING) << i;
        EXPECT_STREQ(name.pString->m_pText, names[i]);
        // Released after the last use of its text, which the value may own.
        RValue_Release(&name);
        EXPECT_EQ(Test_CallBuiltin("sound_exists", {static_cast<double>(i)}), 1) << i;
    }
    // Indices 0 to 2 are taken, so 3 is the first one past the end.
    EXPECT_EQ(Test_CallBuiltin("sound_exists", {3}), 0);
}
