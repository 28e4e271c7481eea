// The positional-sound built-ins on a running engine: every emitter setter reaches its own fields and every getter
// answers its own, the listener setters of listener 0 and of the default listener, the listener masks, and nothing at
// all under -noaudio.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Support/Support_DS.h"
#include "support/BuiltinCall.h"
#include "support/RefusedArguments.h"
#include "tests/Sound/AudioEngineFixture.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Drives the built-ins by name through Call, so a test covers both the registration of a name and
// the function behind it. SetUp makes sure the sound functions are registered before the engine
// fixture starts, and TearDown turns the audio flag back on before the engine goes down. Results
// are read back through the getters, through the map that ListenerData copies, or directly from
// the engine's emitter and voice objects where a test needs a field. The tests of the disabled
// state share the global g_bNoAudio, and whatever they need from a working engine has to be
// gathered while that flag is false.
class AudioEmitterBuiltins : public CAudioEngineTest
{
protected:
    void SetUp() override
    {
        int id = -1;
        // The lookup by name keeps the functions from being registered again when an earlier test
        // in the same process has already done it.
        if (!Builtin_FindByName("audio_play_sound", &id)) InitSoundFunctions();
        CAudioEngineTest::SetUp();
    }
    void TearDown() override
    {
        // A test may end with the flag still set, as two of them do. It is cleared before the base
        // teardown so that neither the teardown nor the next test runs with audio off.
        g_bNoAudio = false;
        CAudioEngineTest::TearDown();
    }
    static double Call(const char* name, std::initializer_list<double> args = {})
    {
        return Test_CallBuiltin(name, args);
    }
    // The listener data map of listener 0 as name -> value; the map is destroyed.
    static std::map<std::string, double> ListenerData()
    {
        std::map<std::string, double> data;
        // The call returns the id of a map that the caller has to destroy. It needs audio on: with
        // g_bNoAudio set the built-in writes no result, and the id would not name a map.
        const int map = static_cast<int>(Call("audio_listener_get_data", {0}));
        for (const char* key :
             {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"})
        {
            const RValue* v = DS_MapFind(map, key);
            // A missing key becomes -999, which matches no value set in these tests, so it shows
            // up as a difference in the comparison instead of a null dereference.
            data[key] = v != nullptr ? v->val : -999;
        }
        // The numbers have been copied into data by now, so the map can go.
        DS_MapDestroy(map);
        return data;
    }
};
} // namespace

TEST_F(AudioEmitterBuiltins, EachSetterReachesItsFieldsAndEachGetterAnswersItsOwn)
{
    const int e = static_cast<int>(Call("audio_emitter_create"));
    ASSERT_GE(e, 0);
    EXPECT_EQ(Call("audio_emitter_exists", {double(e)}), 1);
    // Position and velocity get the six different values 1 to 6, so a setter or getter that mixed
    // up two axes, or position with velocity, would give a wrong number below.
    Call("audio_emitter_position", {double(e), 1, 2, 3});
    Call("audio_emitter_velocity", {double(e), 4, 5, 6});
    Call("audio_emitter_gain", {double(e), 0.5});
    Call("audio_emitter_pitch", {double(e), 1.5});
    Call("audio_emitter_falloff", {double(e), 10, 200, 2});
    Call("audio_emitter_set_listener_mask", {double(e), 6});
    const struct
    {
        const char* getter;
        double answer;
    } getters[] = {
        {"audio_emitter_get_x", 1},      {"audio_emitter_get_y", 2},       {"audio_emitter_get_z", 3},
        {"audio_emitter_get_vx", 4},     {"audio_emitter_get_vy", 5},      {"audio_emitter_get_vz", 6},
        {"audio_emitter_get_gain", 0.5}, {"audio_emitter_get_pitch", 1.5}, {"audio_emitter_get_listener_mask", 6},
    };
    for (const auto& g : getters)
        EXPECT_EQ(Call(g.getter, {double(e)}), g.answer) << g.getter;
    // The falloff values are not among the getters above, so they are read from the emitter
    // itself. The pointer is not used after the emitter is freed.
    const CAudioEmitter* em = Audio_EmitterAt(e);
    ASSERT_NE(em, nullptr);
    EXPECT_EQ(em->falloffReference, 10);
    EXPECT_EQ(em->falloffMaximum, 200);
    EXPECT_EQ(em->falloffFactor, 2);

    Call("audio_emitter_free", {double(e)});
    EXPECT_EQ(Call("audio_emitter_exists", {double(e)}), 0);
}

TEST_F(AudioEmitterBuiltins, ListenerSettersOfListenerZeroAndTheDefault)
{
    Call("audio_listener_position", {1, 2, 3});
    Call("audio_listener_velocity", {4, 5, 6});
    Call("audio_listener_orientation", {7, 8, 9, 10, 11, 12});
    std::map<std::string, double> expected = {{"x", 1},        {"y", 2},     {"z", 3},        {"vx", 4},
                                              {"vy", 5},       {"vz", 6},    {"lookat_x", 7}, {"lookat_y", 8},
                                              {"lookat_z", 9}, {"up_x", 10}, {"up_y", 11},    {"up_z", 12}};
    EXPECT_EQ(ListenerData(), expected);
    Call("audio_listener_set_position", {0, -1, -2, -3});
    Call("audio_listener_set_velocity", {0, -4, -5, -6});
    Call("audio_listener_set_orientation", {0, -7, -8, -9, -10, -11, -12});
    // The indexed setters were given the same numbers with the opposite sign, so x goes from 1 to
    // -1 and up_z from 12 to -12. A setter that did nothing would leave its old positive value and
    // fail the comparison.
    for (auto& [key, value] : expected)
        value = -value;
    EXPECT_EQ(ListenerData(), expected);
    // Another listener does not exist: nothing changes.
    Call("audio_listener_set_position", {1, 50, 50, 50});
    EXPECT_EQ(ListenerData(), expected);

    Call("audio_set_listener_mask", {5});
    EXPECT_EQ(Call("audio_get_listener_mask"), 5);
    // The setter without a listener index and the one with index 0 are both read back through
    // listener 0. Their gains differ, 0.25 and then 0.5, so the second check cannot pass on the
    // first value.
    Call("audio_master_gain", {0.25});
    EXPECT_EQ(Call("audio_get_master_gain", {0}), 0.25);
    Call("audio_set_master_gain", {0, 0.5});
    EXPECT_EQ(Call("audio_get_master_gain", {0}), 0.5);
}

TEST_F(AudioEmitterBuiltins, NoAudioLeavesEveryResultUntouched)
{
    g_bNoAudio = true;
    // The same nine zeros serve every name, enough for audio_play_sound_at, the longest. The
    // expected -999 is what Call gives back when a built-in writes no result.
    for (const char* name :
         {"audio_emitter_create", "audio_emitter_exists", "audio_emitter_get_gain", "audio_emitter_get_pitch",
          "audio_emitter_get_x", "audio_emitter_get_y", "audio_emitter_get_z", "audio_emitter_get_vx",
          "audio_emitter_get_vy", "audio_emitter_get_vz", "audio_emitter_get_listener_mask",
          "audio_sound_get_listener_mask", "audio_get_listener_count", "audio_get_listener_info",
          "audio_get_listener_mask", "audio_get_master_gain", "audio_listener_get_data", "audio_play_sound_on",
          "audio_play_sound_at"})
        EXPECT_EQ(Call(name, {0, 0, 0, 0, 0, 0, 0, 0, 0}), -999) << name;
}

// Under -noaudio the setters change nothing either.
TEST_F(AudioEmitterBuiltins, NoAudioSettersChangeNothing)
{
    // The emitter and all the values to compare are taken while audio is on, since with the flag
    // set neither creation nor the getters would answer.
    const double emitter = Call("audio_emitter_create");
    ASSERT_GE(emitter, 0);
    const char* getters[] = {"audio_emitter_get_gain", "audio_emitter_get_pitch", "audio_emitter_get_x",
                             "audio_emitter_get_vx", "audio_emitter_get_listener_mask"};
    std::map<std::string, double> before;
    for (const char* name : getters)
        before[name] = Call(name, {emitter});
    const double mask = Call("audio_get_listener_mask"), gain = Call("audio_get_master_gain", {0});
    const int model = Audio_FalloffModel();
    const std::map<std::string, double> listener = ListenerData();

    g_bNoAudio = true;
    Call("audio_emitter_gain", {emitter, 0.3});
    Call("audio_emitter_pitch", {emitter, 2});
    Call("audio_emitter_position", {emitter, 7, 8, 9});
    Call("audio_emitter_velocity", {emitter, 4, 5, 6});
    Call("audio_emitter_falloff", {emitter, 10, 20, 2});
    Call("audio_emitter_set_listener_mask", {emitter, 6});
    Call("audio_set_listener_mask", {6});
    Call("audio_master_gain", {0.125});
    Call("audio_set_master_gain", {0, 0.125});
    // One more than the current model is sure to differ from it, so a change would be seen.
    Call("audio_falloff_set_model", {double(model + 1)});
    Call("audio_listener_position", {11, 12, 13});
    Call("audio_listener_velocity", {1, 2, 3});
    Call("audio_listener_orientation", {0, 1, 0, 1, 0, 0});
    Call("audio_listener_set_position", {0, 11, 12, 13});
    Call("audio_listener_set_velocity", {0, 1, 2, 3});
    Call("audio_listener_set_orientation", {0, 0, 1, 0, 1, 0, 0});
    // Freeing comes last, so the setters above it are called on an emitter that still exists.
    Call("audio_emitter_free", {emitter});
    // Audio must be on again before reading back, or the getters would leave their results
    // untouched and say nothing about the emitter.
    g_bNoAudio = false;

    EXPECT_EQ(Call("audio_emitter_exists", {emitter}), 1);
    for (const char* name : getters)
        EXPECT_EQ(Call(name, {emitter}), before[name]) << name;
    EXPECT_EQ(Call("audio_get_listener_mask"), mask);
    EXPECT_EQ(Call("audio_get_master_gain", {0}), gain);
    EXPECT_EQ(Audio_FalloffModel(), model);
    EXPECT_EQ(ListenerData(), listener);
}

// Under -noaudio no built-in of the family reads its arguments, so one of the wrong kind is not reported either.
TEST_F(AudioEmitterBuiltins, NoAudioReadsNoArgument)
{
    g_bNoAudio = true;
    // Each name is paired with the number of arguments to try.
    const std::pair<const char*, int> builtins[] = {
        {"audio_play_sound_on", 4},
        {"audio_play_sound_at", 9},
        {"audio_falloff_set_model", 1},
        {"audio_master_gain", 1},
        {"audio_set_master_gain", 2},
        {"audio_get_master_gain", 1},
        {"audio_emitter_free", 1},
        {"audio_emitter_exists", 1},
        {"audio_emitter_position", 4},
        {"audio_emitter_velocity", 4},
        {"audio_emitter_gain", 2},
        {"audio_emitter_pitch", 2},
        {"audio_emitter_falloff", 4},
        {"audio_emitter_get_gain", 1},
        {"audio_emitter_get_pitch", 1},
        {"audio_emitter_get_x", 1},
        {"audio_emitter_get_vz", 1},
        {"audio_listener_position", 3},
        {"audio_listener_velocity", 3},
        {"audio_listener_orientation", 6},
        {"audio_listener_set_position", 4},
        {"audio_listener_set_velocity", 4},
        {"audio_listener_set_orientation", 7},
        {"audio_listener_get_data", 1},
        {"audio_get_listener_info", 1},
        {"audio_set_listener_mask", 1},
        {"audio_sound_get_listener_mask", 1},
        {"audio_sound_set_listener_mask", 2},
        {"audio_emitter_get_listener_mask", 1},
        {"audio_emitter_set_listener_mask", 2},
    };
    // The expected vector has one entry per argument, so audio_emitter_gain with count 2 must give
    // two.
    for (const auto& [name, count] : builtins)
        EXPECT_EQ(Test_RefusedArguments(name, count), std::vector<std::string>(static_cast<size_t>(count), "")) << name;
}

// A sound played on an emitter is a voice of that sound, looping or not, with its priority; its listener mask is
// the voice's own.
TEST_F(AudioEmitterBuiltins, SoundsPlayOnAnEmitterWithTheirOwnListenerMask)
{
    const double e = Call("audio_emitter_create");
    // The arguments are emitter, sound, loop and priority: sound 1 loops with priority 7, sound 2
    // plays once with priority 3.
    const double looping = Call("audio_play_sound_on", {e, 1, 1, 7});
    const double once = Call("audio_play_sound_on", {e, 2, 0, 3});
    // Both handles must be voices before going on, because the lookup of the second one below is
    // dereferenced without a null check.
    ASSERT_GE(looping, AUDIO_VOICE_BASE);
    ASSERT_GE(once, AUDIO_VOICE_BASE);
    EXPECT_NE(looping, once);
    const CAudioVoice* voice = Audio_FindVoice(static_cast<int>(looping));
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->m_loop);
    EXPECT_FLOAT_EQ(voice->m_priority, 7.0f);
    EXPECT_FALSE(Audio_FindVoice(static_cast<int>(once))->m_loop);
    // Here the argument is a sound index, not a voice handle. Sound 0 was not started, so it shows
    // that the answer depends on the sound asked for.
    EXPECT_EQ(Call("audio_is_playing", {1}), 1);
    EXPECT_EQ(Call("audio_is_playing", {2}), 1);
    EXPECT_EQ(Call("audio_is_playing", {0}), 0);

    // Only the looping voice gets mask 9; the other must not take it over, although both play on
    // the same emitter.
    Call("audio_sound_set_listener_mask", {looping, 9});
    EXPECT_EQ(Call("audio_sound_get_listener_mask", {looping}), 9);
    EXPECT_NE(Call("audio_sound_get_listener_mask", {once}), 9);
}
