// The sound resource built-ins on the legacy sound layer: a sound added from a file answers its index, name, kind and
// preload flag, is discarded and restored, replaced and deleted, and the sound actions play, ask about, stop and
// replace it; while the audio engine serves the game the ones that change the legacy table do nothing and leave their
// result alone.
#include "Code/ValueFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"
#include "support/BuiltinCall.h"
#include "support/TempSaveArea.h"
#include "tests/Sound/ALTestContext.h"
#include "tests/Sound/WaveImage.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Drives the sound built-ins by name, as a game would, and checks them against the table entries
// read through Sound_Data. SetUp switches the audio engine off, starts the legacy layer, empties
// its table and writes one small wave file, so the first sound added in a test gets index 0 and
// the next index 1. The tests flip the shared flags g_bOptionNewAudio and g_bNoAudio to see which
// calls are ignored. A slot below 0 in an entry means the sound is not loaded, and TearDown frees
// the sounds before it closes the layer.
class LegacySoundCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int id = -1;
        // The built-in table outlives a single test, so each group is registered only when one of
        // its names is not found yet.
        if (!Builtin_FindByName("sound_add", &id)) InitResourceFunctions();
        if (!Builtin_FindByName("action_sound", &id)) InitActionFunctions();
        m_savedEngine = g_bOptionNewAudio;
        g_bOptionNewAudio = false;
        SND_Init();
        // The tests use the literal indices 0 and 1, which hold only if the table is empty here.
        Sound_ResetTable();
        const std::vector<uint8_t> wave = PcmWave(1, 48000, 16, std::string(2000, '\x10'));
        CTempSaveArea::Write(m_area.InSave("beep.wav"), std::string(wave.begin(), wave.end()));
        m_path = m_area.InSave("beep.wav");
    }
    void TearDown() override
    {
        Sound_FreeAll();
        SND_Quit();
        g_bOptionNewAudio = m_savedEngine;
    }
    // Gives the real a built-in returned, or -999 when the result is of another kind. No call here
    // has -999 as a proper answer, so it marks a result the built-in never set.
    static double Call(const char* name, const std::vector<TTestArg>& args)
    {
        RValue r = Test_CallBuiltinValue(name, args);
        const double v = r.Kind() == KIND_REAL ? r.val : -999;
        RValue_Release(&r);
        return v;
    }
    static std::string Name(double index)
    {
        RValue r = Test_CallBuiltinValue("sound_get_name", {index});
        // The text is copied into a std::string before the release below, because the release may
        // free the counted string.
        const std::string text = r.Kind() == KIND_STRING && r.pString != nullptr ? r.pString->m_pText : "<none>";
        RValue_Release(&r);
        return text;
    }

    CALTestContext m_al;
    CTempSaveArea m_area;
    std::string m_path;
    bool m_savedEngine = false;
};
} // namespace

TEST_F(LegacySoundCalls, AnAddedSoundAnswersItsFieldsAndIsDiscardedRestoredReplacedAndDeleted)
{
    // The arguments are file, kind and preload flag. The two sounds differ in both settings, so an
    // answer taken from the wrong entry shows up.
    const double first = Call("sound_add", {m_path, 1.0, 0.0});
    const double second = Call("sound_add", {m_path, 3.0, 1.0});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Call("sound_exists", {first}), 1);
    EXPECT_EQ(Name(first), m_path);
    EXPECT_EQ(Call("sound_get_kind", {first}), 1);
    EXPECT_EQ(Call("sound_get_kind", {second}), 3);
    EXPECT_EQ(Call("sound_get_preload", {first}), 0);
    EXPECT_EQ(Call("sound_get_preload", {second}), 1);

    // Not preloaded: no slot until it is restored; a discard gives the slot up.
    CSound* sound = Sound_Data(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_LT(sound->m_slot, 0);
    Call("sound_restore", {first});
    EXPECT_GE(sound->m_slot, 0);
    Call("sound_discard", {first});
    EXPECT_LT(sound->m_slot, 0);

    EXPECT_EQ(Call("sound_replace", {first, m_path, 0.0, 0.0}), 1);
    EXPECT_EQ(Call("sound_get_kind", {first}), 0);
    // Index 6 was never added: replacing it answers 0 and adds nothing.
    EXPECT_EQ(Call("sound_replace", {second + 5, m_path, 0.0, 0.0}), 0);
    EXPECT_EQ(Call("sound_delete", {first}), 1);
    EXPECT_EQ(Call("sound_exists", {first}), 0);
    // Deleting the first sound does not shift the second, which still answers at index 1.
    EXPECT_EQ(Call("sound_exists", {second}), 1);
}

TEST_F(LegacySoundCalls, UnderTheAudioEngineTheLegacyTableStaysAsItWas)
{
    ASSERT_EQ(Call("sound_add", {m_path, 1.0, 0.0}), 0);
    CSound* sound = Sound_Data(0);
    g_bOptionNewAudio = true;
    // The result is left unset, so Call gives -999, and the count below stays at the one sound
    // added before the switch.
    EXPECT_EQ(Call("sound_add", {m_path, 1.0, 0.0}), -999);
    EXPECT_EQ(Sound_Count(), 1);
    Call("sound_restore", {0.0});
    EXPECT_LT(sound->m_slot, 0);
    g_bOptionNewAudio = false;
    // The same call as above with only the flag changed. The slot it now gets shows that the flag,
    // not the file, stopped the first restore, and it gives the discard below something to lose.
    Call("sound_restore", {0.0});
    ASSERT_GE(sound->m_slot, 0);
    g_bOptionNewAudio = true;
    Call("sound_discard", {0.0});
    EXPECT_GE(sound->m_slot, 0);
    EXPECT_EQ(Call("sound_replace", {0.0, m_path, 0.0, 0.0}), -999);
    EXPECT_EQ(Call("sound_delete", {0.0}), -999);
    g_bOptionNewAudio = false;
    EXPECT_EQ(Call("sound_get_kind", {0.0}), 1);
    EXPECT_EQ(Call("sound_exists", {0.0}), 1);
}

TEST_F(LegacySoundCalls, TheSoundActionsPlayAskStopAndReplaceOnTheLegacyLayer)
{
    ASSERT_EQ(Call("sound_add", {m_path, 0.0, 0.0}), 0);
    ASSERT_EQ(Call("sound_add", {m_path, 0.0, 0.0}), 1);
    const bool savedNoAudio = g_bNoAudio;
    g_bNoAudio = false;
    // The sound exists but has not been started, so the answer is 0.
    EXPECT_EQ(Call("action_if_sound", {0.0}), 0);
    Call("action_sound", {0.0, 0.0});
    CSound* sound = Sound_Data(0);
    ASSERT_GE(sound->m_slot, 0);
    EXPECT_TRUE(SND_IsPlaying(sound->m_pFileName, sound->m_slot));
    EXPECT_EQ(Call("action_if_sound", {0.0}), 1);
    EXPECT_EQ(Call("action_if_sound", {1.0}), 0);
    // Index 7 does not exist, and asking about it also answers 0.
    EXPECT_EQ(Call("action_if_sound", {7.0}), 0);
    Call("action_end_sound", {0.0});
    EXPECT_FALSE(SND_IsPlaying(sound->m_pFileName, sound->m_slot));
    EXPECT_EQ(Call("action_if_sound", {0.0}), 0);

    // A missing sound is reported by each action that needs it.
    {
        ErrorCapture errors;
        Call("action_sound", {7.0, 0.0});
        EXPECT_TRUE(errors.Contains("Trying to play non-existing sound.")) << errors.Text();
        errors.Clear();
        Call("action_end_sound", {7.0});
        EXPECT_TRUE(errors.Contains("Trying to stop non-existing sound.")) << errors.Text();
    }

    // Under -noaudio nothing plays and nothing is asked.
    g_bNoAudio = true;
    Call("action_sound", {1.0, 0.0});
    EXPECT_FALSE(SND_IsPlaying(Sound_Data(1)->m_pFileName, Sound_Data(1)->GetSoundId()));
    g_bNoAudio = savedNoAudio;

    // A replacement keeps the sound's kind and preload setting and takes the new file.
    const std::vector<uint8_t> wave = PcmWave(1, 48000, 16, std::string(800, '\x20'));
    CTempSaveArea::Write(m_area.InSave("other.wav"), std::string(wave.begin(), wave.end()));
    // The sound was added with kind 0, so a kind of 1 is set by hand. If the replacement reset the
    // kind to 0, the check below would see it.
    Sound_Data(1)->m_kind = 1;
    Call("action_replace_sound", {1.0, m_area.InSave("other.wav")});
    // Only the file name is stored, without the folder it was given with.
    EXPECT_STREQ(Sound_Data(1)->m_pFileName, "other.wav");
    EXPECT_EQ(Sound_Data(1)->m_kind, 1);
    EXPECT_EQ(Sound_Data(1)->m_preload, 0);
    ErrorCapture errors;
    // The replacement fails before the entry is touched, so the name from the last good
    // replacement is still there.
    Call("action_replace_sound", {1.0, m_area.InSave("none.wav")});
    EXPECT_TRUE(errors.Contains("File does not exist.")) << errors.Text();
    EXPECT_STREQ(Sound_Data(1)->m_pFileName, "other.wav");
}
