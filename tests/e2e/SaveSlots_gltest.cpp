// The first start and the save slots, played on the game's own program: the first-run choices in English and in
// Spanish, and a third save slot created and deleted again, with the save files checked after each run.
#include "tests/e2e/GameRun.h"

#include <cstdlib>
#include <cstring>

using namespace e2e;

namespace
{
class SaveSlotRuns : public CGameRunTest
{
};

// Yellow of the menu labels (65535 in the game's blue-green-red order).
constexpr uint8_t kYellow[3] = {255, 255, 0};
} // namespace

TEST_F(SaveSlotRuns, FirstStartInSpanishAndInEnglish)
{
    // The shots after frame 180 show room 3 in each language; the runs differ only by one key before it.
    const int inRoom3 = 180;
    const SRunResult spanish = Play("first_start_spanish", {inRoom3});
    ExpectRun(spanish, {0, 1, 2, 3});
    const SIni temp = ReadSave("Kestrova_Save_Temp");
    EXPECT_EQ(IniValue(temp, "Options", "Lang"), "1");
    EXPECT_EQ(IniValue(temp, "Temp", "LastUsedSave"), "<none>");

    m_area = "data_english";
    const SRunResult english = Play("first_choices", {inRoom3});
    ExpectRun(english, {0, 1, 2, 3, 5, 3});
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save_Temp"), "Options", "Lang"), "0");

    SImage es, en;
    ExpectSaneShot(spanish, inRoom3, es);
    ExpectSaneShot(english, inRoom3, en);
    if (HasFatalFailure() || es.width != en.width || es.height != en.height) return;
    EXPECT_GT(es.Count(kYellow[0], kYellow[1], kYellow[2], 8), 200u);
    EXPECT_GT(en.Count(kYellow[0], kYellow[1], kYellow[2], 8), 200u);
    // The menu items stand in the left quarter of the window: there the labels differ by language.
    size_t differing = 0;
    for (int y = 0; y < en.height; ++y)
        for (int x = 0; x < en.width / 4; ++x)
            differing += std::memcmp(es.At(x, y), en.At(x, y), 3) != 0;
    EXPECT_GT(differing, 500u);
}

TEST_F(SaveSlotRuns, FirstStartThroughTheSettings)
{
    const SRunResult run = Play("first_start", {180, 250, 420});
    ExpectRun(run, {0, 1, 2, 3, 5, 8, 5, 3});
    for (int frame : {180, 250, 420})
    {
        SImage shot;
        ExpectSaneShot(run, frame, shot);
        EXPECT_GT(shot.Count(kYellow[0], kYellow[1], kYellow[2], 8), 200u) << frame;
    }
    const SIni temp = ReadSave("Kestrova_Save_Temp");
    EXPECT_EQ(IniValue(temp, "Options", "Lang"), "0");
    EXPECT_EQ(IniValue(temp, "Temp", "LastUsedSave"), "");
    const SIni slot = ReadSave("Kestrova_Save");
    EXPECT_EQ(IniValue(slot, "Info", "Brenwick.Kestrova"), "1");
    EXPECT_EQ(std::atof(IniValue(slot, "Options", "Music").c_str()), 0.8) << IniValue(slot, "Options", "Music");
}

TEST_F(SaveSlotRuns, SlotThreeCreatedThenDeleted)
{
    ExpectRun(Play("first_choices"), {0, 1, 2, 3, 5, 3});
    const SIni slot1 = ReadSave("Kestrova_Save");
    EXPECT_EQ(IniValue(slot1, "Info", "Brenwick.Kestrova"), "1");
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save_Temp"), "Temp", "LastUsedSave"), "");

    // Created: the marker and the current options in its file, and the temporary save names it.
    ExpectRun(Play("slot3_create"), {0, 2, 3, 5, 3});
    const SIni slot3 = ReadSave("Kestrova_Save3");
    EXPECT_EQ(IniValue(slot3, "Info", "Brenwick.Kestrova"), "1");
    for (const char* volume : {"Music", "Voice", "Sound"})
        EXPECT_EQ(IniValue(slot3, "Options", volume), "1") << volume;
    EXPECT_EQ(IniValue(slot3, "Options", "Touch Cons"), "0");
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save_Temp"), "Temp", "LastUsedSave"), "3");
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save2"), "Info", "Brenwick.Kestrova"), "<none>");

    // Deleted from the deletion screen: its file goes (the save slots recreate it empty), slot 1 stays, and the
    // temporary save still names slot 3.
    ExpectRun(Play("slot3_delete"), {0, 2, 3, 4, 3});
    EXPECT_TRUE(ReadSave("Kestrova_Save3").empty());
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save"), "Info", "Brenwick.Kestrova"), "1");
    EXPECT_EQ(IniValue(ReadSave("Kestrova_Save_Temp"), "Temp", "LastUsedSave"), "3");
}

TEST_F(SaveSlotRuns, APlaybackThatEndsBeforeTheGameQuitsFailsWithItsLastRoom)
{
    const SRunResult run = Play("no_quit", {}, 10);
    EXPECT_FALSE(run.ended);
    EXPECT_FALSE(run.QuitWithStatusZero());
    EXPECT_EQ(run.LastRoom(), 1) << run.Describe();
    EXPECT_NE(run.Describe().find("the playback ended before the game quit; last room 1"), std::string::npos);
}
