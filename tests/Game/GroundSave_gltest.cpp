// The save files on disk (one base64 line of an ini text), the progress record of a level, the sound wrappers and
// volumes, and the blood check, run by the game's own units in a booted menu room.
#include "Game/GroundFixture.h"

#include "game/ResourceIds.h"
#include "game/Unit.h"
#include "Files/Function/Function_FileSlots.h"
#include "tests/support/BuiltinCall.h"

#include <filesystem>
#include "support/BuiltinSpy.h"
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ground;

namespace
{
// Reads from the ini that is open at the moment, so a slot must have been opened with
// ovl_Script_open_savefile first. The fallback comes back when the section or key is missing;
// callers pass a value the test never stores, mostly -1, to tell "not stored" from a real entry.
// The fixture pointer is not used.
double ReadReal(CGroundTest*, const char* section, const char* key, double fallback)
{
    return Unit_Real(Call_ini_read_real(nullptr, nullptr, section, key, fallback));
}

// Counts the text slots that are not free. Comparing the count with 0 after a save script has run
// shows that it closed each text file it opened.
int OpenTextFiles()
{
    int open = 0;
    for (int32_t state : g_TextSlotState)
        open += state != TEXT_SLOT_FREE ? 1 : 0;
    return open;
}
} // namespace

// Pins the exact bytes of a slot file, then reads the values back through the scripts, so that
// both the format and the round trip are covered.
TEST_F(CGroundTest, SaveFileIsOneBase64LineOfTheIniNewestFirst)
{
    Boot();
    Script(&ovl_Script_open_savefile, "Kestrova_SaveRT");
    // The three writes cover the three ways a value becomes text: 0.2 is stored as "0.20" with two
    // decimals, 3 as "3" without any, and a string as it stands.
    Script(&ovl_Script_ini_write_real2, "A", "r", 0.2);
    Script(&ovl_Script_ini_write_real2, "A", "i", 3);
    Script(&ovl_Script_ini_write_real2, "B", "s", "text");
    // The argument 1 makes the close write the file; with 0 it only closes the ini.
    Script(&ovl_Script_close_savefile, 1);

    const std::string bytes = FileBytes("Kestrova_SaveRT");
    EXPECT_EQ(bytes.find_first_of("\r\n#"), std::string::npos) << bytes;
    // Sections and keys both come out in reverse order of writing: B was written after A and
    // leads, and inside A the later key i stands before r. Changing the order of the writes above
    // changes the expected text.
    EXPECT_EQ(bytes, Base64("[B]\r\ns=\"text\"\r\n[A]\r\ni=\"3\"\r\nr=\"0.20\"\r\n"));

    // Opening the slot again loads the ini from disk, so these reads test the decoding and not
    // values left in memory.
    Script(&ovl_Script_open_savefile, "Kestrova_SaveRT");
    EXPECT_DOUBLE_EQ(ReadReal(this, "A", "r", -1), 0.2);
    EXPECT_DOUBLE_EQ(ReadReal(this, "A", "i", -1), 3);
    Script(&ovl_Script_close_savefile, 0);
}

// Covers a slot that has no file yet: opening creates it, reading gives the fallbacks, and a
// writing close of an ini without entries adds no bytes.
TEST_F(CGroundTest, MissingFileIsCreatedEmptyAndAnEmptyIniStaysZeroBytes)
{
    Boot();
    // The file must be absent at the start, or the existence check after the open would prove
    // nothing.
    ASSERT_FALSE(std::filesystem::exists(SavePath("Kestrova_SaveNew")));
    Script(&ovl_Script_open_savefile, "Kestrova_SaveNew");
    ASSERT_TRUE(std::filesystem::exists(SavePath("Kestrova_SaveNew")));
    EXPECT_EQ(std::filesystem::file_size(SavePath("Kestrova_SaveNew")), 0u);
    // Nothing was loaded from the empty file, so the fallback 7 is returned.
    EXPECT_DOUBLE_EQ(ReadReal(this, "Scores", "Singleplayer", 7), 7);
    // The file made and the file read are both closed again: no text file is left open.
    EXPECT_EQ(OpenTextFiles(), 0);
    Script(&ovl_Script_close_savefile, 1);
    // An ini without entries encodes to nothing, not even a line break, so the size stays 0 after
    // the write.
    EXPECT_EQ(std::filesystem::file_size(SavePath("Kestrova_SaveNew")), 0u);
    EXPECT_EQ(OpenTextFiles(), 0);
}

TEST_F(CGroundTest, OnlyTheFirstLineLoads)
{
    Boot();
    // The file holds three lines: a valid ini with k = 5, a valid ini with k = 9, and text that is
    // no ini. Reading 5 shows that the later lines neither replace the first nor spoil its
    // decoding.
    WriteFile("Kestrova_SaveJunk", Base64("[S]\r\nk=\"5\"\r\n") + "\r\n" + Base64("[S]\r\nk=\"9\"\r\n") + "\n!!junk\n");
    Script(&ovl_Script_open_savefile, "Kestrova_SaveJunk");
    EXPECT_DOUBLE_EQ(ReadReal(this, "S", "k", -1), 5);
    Script(&ovl_Script_close_savefile, 0);
}

// Covers the upper limit on lines. The whole file is given up, including its valid first line, and
// what was in it is lost once the slot is written again.
TEST_F(CGroundTest, AFileOfMoreThanAMillionLinesLoadsEmptyAndIsReplacedByTheNextWritingClose)
{
    Boot();
    std::string huge = Base64("[S]\r\nk=\"5\"\r\n") + "\n";
    // Each filler line takes two bytes, so this reserves about the final size and spares repeated
    // growth of the string.
    huge.reserve(1000001 * 2);
    // Counting starts at 1 because the ini line is already there: 1 + 1,000,000 filler lines make
    // 1,000,001, just past a million.
    for (int i = 1; i < 1000001; ++i)
        huge += "A\n";
    WriteFile("Kestrova_SaveHuge", huge);
    Script(&ovl_Script_open_savefile, "Kestrova_SaveHuge");
    // The first line alone would give 5; getting the fallback shows that it was dropped together
    // with the rest.
    EXPECT_DOUBLE_EQ(ReadReal(this, "S", "k", -1), -1);
    Script(&ovl_Script_ini_write_real2, "S", "n", 1);
    Script(&ovl_Script_close_savefile, 1);
    // Only the new key n is in the file, so the close wrote the empty ini plus this entry and did
    // not merge in the old k.
    EXPECT_EQ(IniText("Kestrova_SaveHuge"), "[S]\r\nn=\"1\"\r\n");
}

// The global current_file is set by the open, survives a close with 0 and is emptied by a close
// with 1.
TEST_F(CGroundTest, OnlyAWritingCloseForgetsTheCurrentFile)
{
    Boot();
    Script(&ovl_Script_open_savefile, "Kestrova_SaveC");
    EXPECT_TRUE(Unit_TextEquals(Global("current_file"), "Kestrova_SaveC"));
    Script(&ovl_Script_close_savefile, 0);
    EXPECT_TRUE(Unit_TextEquals(Global("current_file"), "Kestrova_SaveC"));
    // The slot is opened again because the close before it has already ended the ini; each close
    // needs its own open.
    Script(&ovl_Script_open_savefile, "Kestrova_SaveC");
    Script(&ovl_Script_close_savefile, 1);
    EXPECT_TRUE(Unit_TextEquals(Global("current_file"), ""));
}

// The slot text comes from the temporary save unchanged; the save area keeps every write inside it.
TEST_F(CGroundTest, HostileSlotTextsWriteNothingOutsideTheSaveArea)
{
    Boot();
    const std::string root = m_save.Root();
    const std::string folder = m_save.SaveFolder();
    // Three kinds of slot text: parent steps with slashes, a parent step with a backslash, and a
    // name of 3000 characters.
    for (const std::string& user : {std::string("/../../x"), std::string("..\\x"), std::string(3000, 'u')})
    {
        SetGlobal("user", CUnitValue(user.c_str()));
        // Mode 0 with level 20 over a best of 1 and no progressive game is a combination that has
        // values to store, so each pass really goes through the writing path.
        SetGlobal("mode", CUnitValue(0.0));
        SetGlobal("level", CUnitValue(20.0));
        SetGlobal("best_level", CUnitValue(1.0));
        SetGlobal("progressive", CUnitValue(0.0));
        Script(&ovl_Script_scr_save_scores);
    }
    // Walks the whole root, not just the save folder, so that a file placed beside the folder is
    // found as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file()) continue;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the path has to begin with the save folder.
        EXPECT_EQ(entry.path().string().rfind(folder, 0), 0u) << entry.path().string();
    }
    // The two places where the parent steps could lead are also checked by name, since the walk
    // does not leave the root.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path().parent_path() / "x"));
    EXPECT_FALSE(std::filesystem::exists("/x"));
}

// Runs each mode that saves, with and without a progressive game, at three levels around the
// limits, and compares the globals and the stored entries after each save.
TEST_F(CGroundTest, SaveScoresByModeArcadeAndProgressive)
{
    Boot();
    struct SMode
    {
        int mode;
        const char *best, *scoresKey, *section, *reachedKey, *progressiveKey;
    };
    // Each mode has its own best-level global, score key and progressive key. Modes 0 and 4 share
    // the key SP_Complete, and 1 and 5 share MP_Complete, but under different sections, so they do
    // not overwrite each other.
    const SMode modes[] = {{0, "best_level", "Singleplayer", "Survival", "SP_Complete", "SP"},
                           {1, "best_level_mp", "Multiplayer", "Survival", "MP_Complete", "MP"},
                           {4, "best_level_z", "Zombies_sp", "Zombies", "SP_Complete", "ZSP"},
                           {5, "best_level_mp_z", "Zombies_mp", "Zombies", "MP_Complete", "ZMP"}};
    // Gives each of the 4 x 2 x 3 = 24 combinations a slot of its own, c0 to c23. With a shared
    // slot, entries of an earlier case would be read where -1 is expected.
    int n = 0;
    for (const SMode& m : modes)
        for (int progressive : {0, 1})
            for (int level : {12, 16, 51})
            {
                const std::string user = "c" + std::to_string(n++);
                SCOPED_TRACE("mode " + std::to_string(m.mode) + " progressive " + std::to_string(progressive) +
                             " level " + std::to_string(level));
                SetGlobal("user", CUnitValue(user.c_str()));
                SetGlobal("mode", CUnitValue(m.mode));
                SetGlobal("level", CUnitValue(level));
                SetGlobal("progressive", CUnitValue(progressive));
                // With the best level at 15, level 12 lies below it, 16 above it, and 51 is also
                // past the last level, 50.
                SetGlobal(m.best, CUnitValue(15.0));
                Script(&ovl_Script_scr_save_scores);

                // The best level rises only outside a progressive game: there 16 and 51 replace 15
                // while 12 does not, and in a progressive game it stays 15 at any of the three
                // levels.
                const bool newBest = progressive == 0 && level > 15;
                EXPECT_DOUBLE_EQ(Real(m.best), newBest ? level : 15);
                // A progressive game that reaches 51 starts over: the global level becomes 1. In
                // an arcade game 51 is kept.
                EXPECT_DOUBLE_EQ(Real("level"), progressive == 1 && level == 51 ? 1 : level);
                Script(&ovl_Script_open_savefile, ("Kestrova_Save" + user).c_str());
                EXPECT_DOUBLE_EQ(ReadReal(this, "Scores", m.scoresKey, -1), newBest ? level : -1);
                // The reached level is stored as it was before the wrap, so a progressive 51 is
                // recorded as 51 here although the global level is 1 by now.
                EXPECT_DOUBLE_EQ(ReadReal(this, m.section, m.reachedKey, -1), level);
                // The progressive entry is written only in a progressive game and after the wrap:
                // 12 gives 12, 16 gives 16, 51 gives 1.
                EXPECT_DOUBLE_EQ(ReadReal(this, "Progressive", m.progressiveKey, -1),
                                 progressive == 0 ? -1 : (level == 51 ? 1 : level));
                Script(&ovl_Script_close_savefile, 0);
            }
    // The highest level reached only grows.
    SetGlobal("user", CUnitValue("c0"));
    // Slot c0 belongs to the first case above, mode 0 at level 12. Saving level 3 into it has to
    // leave the stored 12 alone.
    SetGlobal("mode", CUnitValue(0.0));
    SetGlobal("level", CUnitValue(3.0));
    SetGlobal("progressive", CUnitValue(1.0));
    Script(&ovl_Script_scr_save_scores);
    Script(&ovl_Script_open_savefile, "Kestrova_Savec0");
    EXPECT_DOUBLE_EQ(ReadReal(this, "Survival", "SP_Complete", -1), 12);
    Script(&ovl_Script_close_savefile, 0);
}

// Modes 2 and 3 have no level progress to store here: the save script leaves without even creating
// the slot's file, which merely opening the slot would do.
TEST_F(CGroundTest, CustomModesTouchNoFile)
{
    Boot();
    for (int mode : {2, 3})
    {
        SetGlobal("user", CUnitValue("custom"));
        SetGlobal("mode", CUnitValue(mode));
        SetGlobal("level", CUnitValue(40.0));
        Script(&ovl_Script_scr_save_scores);
        EXPECT_FALSE(std::filesystem::exists(SavePath("Kestrova_Savecustom")));
    }
}

TEST_F(CGroundTest, VolumesGiveEveryAssetItsGroupsGain)
{
    Boot();
    // The three volumes differ from each other, so a sound put in the wrong group shows up as a
    // wrong gain.
    SetGlobal("vol_sound", CUnitValue(0.4));
    SetGlobal("voice", CUnitValue(0.6));
    SetGlobal("music", CUnitValue(0.8));
    Script(&ovl_Script_scr_volume);
    for (int sound = 0; sound < 40; ++sound)
    {
        // Starts from the voice volume and lets the later lines override it by index range. Their
        // order matters: 29 lies inside the music range 28-31 but follows the sound volume, so its
        // line has to come last.
        double expected = 0.6; // voices: 0-14 and the zombie cries 32-39
        if (sound >= 15 && sound <= 27) expected = 0.4;
        if (sound >= 28 && sound <= 31) expected = 0.8;
        if (sound == 29) expected = 0.4;
        EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_gain", {static_cast<double>(sound)}), expected, 1e-6) << sound;
    }
}

TEST_F(CGroundTest, StoppingTheVoicesLeavesNextAndTheRestPlaying)
{
    Boot();
    // Starts all 40 sounds. The result of a play is a voice id above 400000, which cannot be
    // confused with an asset index from 0 to 39.
    for (int sound = 0; sound < 40; ++sound)
        EXPECT_GT(Unit_Real(Script(&ovl_Script_audio_play_sound_2, sound, 1, 0, "snd")), 400000);
    Script(&ovl_Script_scr_stop_the_voices);
    for (int sound = 0; sound < 40; ++sound)
    {
        // The voices are the same two ranges as in the volume test, 0-14 and 32-39. Sound 10 is
        // one of them but is left playing by the stop.
        const bool voice = sound <= 14 || sound >= 32;
        const bool playing = !voice || sound == 10;
        EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_audio_is_playing_2, sound, "snd")), playing ? 1 : 0) << sound;
    }
    // The name argument is not read: the index decides.
    Script(&ovl_Script_audio_stop_sound_2, 10, "snd_wrong_name");
    // Sound 10 survived the stop of the voices, so its silence now can only come from the call
    // with the wrong name.
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_audio_is_playing_2, 10, "snd_vc_next")), 0);
    // A voice id is addressed alone; its gain applies at once whatever a third argument says.
    const CUnitValue id = Script(&ovl_Script_audio_play_sound_2, 28, 1, 1, "snd_music");
    // Sound 28 has two voices by now, one from the loop above and this one; the pause is addressed
    // to the second alone.
    Script(&ovl_Script_audio_pause_sound_id_2, id);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_audio_is_paused_id_2, id)), 1);
    // Asked by asset index, sound 28 already counts as paused when one of its voices is.
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_audio_is_paused_2, 28, "snd_music")), 1);
    Script(&ovl_Script_audio_resume_all_2);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_audio_is_playing_id_2, id)), 1);
    Script(&ovl_Script_audio_stop_all_2);
    EXPECT_DOUBLE_EQ(Unit_Real(Script(&ovl_Script_audio_is_playing_2, 28, "snd_music")), 0);
}

// Depends on the booted room holding two instances each of obj_blood, obj_zombie_blood and
// obj_menu_item. The first call, with the flag at 1, has to leave the blood counts at 2, which
// also confirms that starting point.
TEST_F(CGroundTest, BloodIsRemovedOnlyWhenNotAllowed)
{
    Boot();
    SetGlobal("allow_blood", CUnitValue(1.0));
    Script(&ovl_Script_scr_check_restricted_profile);
    EXPECT_EQ(m_driver.Count(Obj::obj_blood), 2);
    EXPECT_EQ(m_driver.Count(Obj::obj_zombie_blood), 2);
    SetGlobal("allow_blood", CUnitValue(0.0));
    Script(&ovl_Script_scr_check_restricted_profile);
    EXPECT_EQ(m_driver.Count(Obj::obj_blood), 0);
    EXPECT_EQ(m_driver.Count(Obj::obj_zombie_blood), 0);
    // The menu items are counted to show that the removal is limited to the two blood objects.
    EXPECT_EQ(m_driver.Count(Obj::obj_menu_item), 2);
}

// Only Android (os_type 4, version 18 on) asks the extension whether blood is allowed; its answer replaces the flag.
TEST_F(CGroundTest, OnlyAndroidAsksTheExtensionWhetherBloodIsAllowed)
{
    Boot();
    for (const double os : {4.0, 3.0, 5.0, 1.0})
    {
        SCOPED_TRACE(os);
        PlatformTest_SetOsType(os);
        // The queued answer is the opposite of the flag set next, so a flag of 0 afterwards can
        // only have come from the extension.
        PlatformTest_QueueExtensionAnswer(CUnitValue(0.0));
        SetGlobal("allow_blood", CUnitValue(1.0));
        Script(&ovl_Script_scr_check_restricted_profile);
        EXPECT_DOUBLE_EQ(Real("allow_blood"), os == 4 ? 0 : 1);
        // Where the extension is not asked, the answer is still waiting; without clearing it, it
        // would carry over into the next pass.
        PlatformTest_ClearExtensionAnswers();
    }
}

// Each sound wrapper calls its built-in with the arguments it forwards (an asset wrapper drops the asset's name, the
// gain of a voice id applies at once), reporting its own line 1 to a run-time error there.
TEST_F(CGroundTest, SoundWrappersForwardTheirArgumentsToTheirBuiltIns)
{
    Boot();
    using SScript = RValue& (*)(CInstance*, CInstance*, RValue&, int, RValue**);
    // One row per wrapper: the script to call, the unit name expected in an error report, the
    // built-in it should reach, and the numbers that should arrive there in order.
    struct SCase
    {
        SScript script;
        const char* unit;
        const char* builtin;
        std::vector<double> forwarded;
    };
    // Every script is called with 10, 11, 12 and 13, so each list shows which positions get
    // through. Playing a sound passes on three and drops the name's place, 13; the gain of a voice
    // id replaces 12 by 0; the scripts for all sounds pass on nothing.
    const SCase cases[] = {
        {&ovl_Script_audio_play_sound_2, "ovl_Script_audio_play_sound_2", "audio_play_sound", {10, 11, 12}},
        {&ovl_Script_audio_is_playing_2, "ovl_Script_audio_is_playing_2", "audio_is_playing", {10}},
        {&ovl_Script_audio_is_playing_id_2, "ovl_Script_audio_is_playing_id_2", "audio_is_playing", {10}},
        {&ovl_Script_audio_sound_gain_2, "ovl_Script_audio_sound_gain_2", "audio_sound_gain", {10, 11, 12}},
        {&ovl_Script_audio_sound_gain_id_2, "ovl_Script_audio_sound_gain_id_2", "audio_sound_gain", {10, 11, 0}},
        {&ovl_Script_audio_stop_sound_2, "ovl_Script_audio_stop_sound_2", "audio_stop_sound", {10}},
        {&ovl_Script_audio_stop_sound_id_2, "ovl_Script_audio_stop_sound_id_2", "audio_stop_sound", {10}},
        {&ovl_Script_audio_pause_sound_2, "ovl_Script_audio_pause_sound_2", "audio_pause_sound", {10}},
        {&ovl_Script_audio_pause_sound_id_2, "ovl_Script_audio_pause_sound_id_2", "audio_pause_sound", {10}},
        {&ovl_Script_audio_resume_sound_2, "ovl_Script_audio_resume_sound_2", "audio_resume_sound", {10}},
        {&ovl_Script_audio_resume_sound_id_2, "ovl_Script_audio_resume_sound_id_2", "audio_resume_sound", {10}},
        {&ovl_Script_audio_is_paused_2, "ovl_Script_audio_is_paused_2", "audio_is_paused", {10}},
        {&ovl_Script_audio_is_paused_id_2, "ovl_Script_audio_is_paused_id_2", "audio_is_paused", {10}},
        {&ovl_Script_audio_master_gain_2, "ovl_Script_audio_master_gain_2", "audio_master_gain", {10}},
        {&ovl_Script_audio_pause_all_2, "ovl_Script_audio_pause_all_2", "audio_pause_all", {}},
        {&ovl_Script_audio_resume_all_2, "ovl_Script_audio_resume_all_2", "audio_resume_all", {}},
        {&ovl_Script_audio_stop_all_2, "ovl_Script_audio_stop_all_2", "audio_stop_all", {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.unit);
        CBuiltinSpy spy({c.builtin}, CBuiltinSpy::EMode::StandIn);
        Script(c.script, 10.0, 11.0, 12.0, 13.0);
        // Exactly one call is required, and the test stops here otherwise, because the next line
        // takes the first element.
        ASSERT_EQ(spy.Calls().size(), 1u);
        const SSpiedCall& call = spy.Calls()[0];
        EXPECT_EQ(call.numbers, c.forwarded);
        EXPECT_EQ(call.unit, c.unit);
        EXPECT_EQ(call.line, 1);
    }
}

// A run-time error in the save scripts names its step: opening a slot file makes a missing one (3), opens it (4),
// reads its lines (5), closes it (6) and loads the decoded text (7); a written close encodes and writes in its step 2;
// a stored number is written as text in step 3; storing a level's progress opens the slot (1), raises the best level
// (2) and the reached one (3), keeps the progressive level (4) and writes the file (5); the slot's name is drawn in
// step 5 after the text settings of step 1.
TEST_F(CGroundTest, SaveScriptsReportTheLineOfEachStep)
{
    Boot();
    using SLines = std::map<std::string, std::set<int>>;
    const char* const spied[] = {
        "file_exists",   "file_text_open_write", "file_text_close",        "file_text_open_read",
        "file_text_eof", "file_text_readln",     "base64_decode",          "ini_open_from_string",
        "ini_close",     "base64_encode",        "file_text_write_string", "ini_write_string",
        "string",        "ini_read_real"};
    // One list serves all the spies on the save scripts. The maps are compared as a whole, so a
    // listed built-in called in an unexpected step, or one that should not run at all, fails the
    // comparison.
    const std::vector<std::string> names(std::begin(spied), std::end(spied));
    {
        CBuiltinSpy spy(names);
        Script(&ovl_Script_open_savefile, "Kestrova_SaveLines");
        // The file is missing, so it is closed twice: in step 3 after being made and in step 6
        // after being read. file_text_readln does not appear, because the new file is at its end
        // at once.
        EXPECT_EQ(spy.LinesIn("ovl_Script_open_savefile"), (SLines{{"file_exists", {3}},
                                                                   {"file_text_open_write", {3}},
                                                                   {"file_text_close", {3, 6}},
                                                                   {"file_text_open_read", {4}},
                                                                   {"file_text_eof", {5}},
                                                                   {"base64_decode", {7}},
                                                                   {"ini_open_from_string", {7}}}));
        Script(&ovl_Script_ini_write_real2, "A", "r", 0.5);
        EXPECT_EQ(spy.LinesIn("ovl_Script_ini_write_real2"), (SLines{{"ini_write_string", {3}}, {"string", {3}}}));
        // This writing close puts one line into the file, which the next block relies on to reach
        // the reading of lines.
        Script(&ovl_Script_close_savefile, 1);
        EXPECT_EQ(spy.LinesIn("ovl_Script_close_savefile"), (SLines{{"ini_close", {2}},
                                                                    {"base64_encode", {2}},
                                                                    {"file_text_open_write", {2}},
                                                                    {"file_text_write_string", {2}},
                                                                    {"file_text_close", {2}}}));
    }
    {
        // An existing file with a line is read, not made.
        CBuiltinSpy spy(names);
        Script(&ovl_Script_open_savefile, "Kestrova_SaveLines");
        // Compared with the first open, file_text_open_write and the close in step 3 are gone, and
        // file_text_readln has joined step 5.
        EXPECT_EQ(spy.LinesIn("ovl_Script_open_savefile"), (SLines{{"file_exists", {3}},
                                                                   {"file_text_open_read", {4}},
                                                                   {"file_text_eof", {5}},
                                                                   {"file_text_readln", {5}},
                                                                   {"file_text_close", {6}},
                                                                   {"base64_decode", {7}},
                                                                   {"ini_open_from_string", {7}}}));
        Script(&ovl_Script_close_savefile, 0);
        // A close with 0 only closes the ini; there is no encoding and no file call.
        EXPECT_EQ(spy.LinesIn("ovl_Script_close_savefile"), (SLines{{"ini_close", {2}}}));
    }
    {
        SetGlobal("mode", CUnitValue(0.0));
        SetGlobal("user", CUnitValue("Lines"));
        SetGlobal("level", CUnitValue(7.0));
        SetGlobal("best_level", CUnitValue(3.0));
        // In a progressive game the best level of 3 is not raised by level 7, so step 2 writes
        // nothing and the writes come from steps 3 and 4 only.
        SetGlobal("progressive", CUnitValue(1.0));
        CBuiltinSpy spy(names);
        Script(&ovl_Script_scr_save_scores);
        const SLines lines = spy.LinesIn("ovl_Script_scr_save_scores");
        // The file calls made while saving are reported under the save script itself, with its own
        // step 1, and not with step 3 as when the slot is opened directly.
        EXPECT_EQ(lines.at("file_exists"), (std::set<int>{1}));
        EXPECT_EQ(lines.at("ini_read_real"), (std::set<int>{3}));
        EXPECT_EQ(lines.at("ini_write_string"), (std::set<int>{3, 4}));
        EXPECT_EQ(lines.at("ini_close"), (std::set<int>{5}));
        SetGlobal("progressive", CUnitValue(0.0));
        // Level 9 beats both the best level, still 3, and the reached level 7 stored by the run
        // before. With the progressive game off, the writes move to steps 2 and 3.
        SetGlobal("level", CUnitValue(9.0));
        // Without this, step 4 of the progressive run would still be in the record and the
        // comparison below would fail.
        spy.Clear();
        Script(&ovl_Script_scr_save_scores);
        EXPECT_EQ(spy.LinesIn("ovl_Script_scr_save_scores").at("ini_write_string"), (std::set<int>{2, 3}));
    }
    SetGlobal("is_spanish", CUnitValue(0.0));
    SetGlobal("over_scan_adjust", CUnitValue(0.0));
    CBuiltinSpy spy({"draw_set_font", "draw_set_halign", "draw_set_valign", "draw_text_ext_transformed"},
                    CBuiltinSpy::EMode::StandIn);
    Script(&ovl_Script_scr_draw_save_name);
    EXPECT_EQ(spy.LinesIn("ovl_Script_scr_draw_save_name"), (SLines{{"draw_set_font", {1}},
                                                                    {"draw_set_halign", {1}},
                                                                    {"draw_set_valign", {1}},
                                                                    {"draw_text_ext_transformed", {5}}}));
}
