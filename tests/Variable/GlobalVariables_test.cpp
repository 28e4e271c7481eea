// Getters and setters of the global built-in variables, with the side effects of their writes.
#include "Files/Variable/GlobalVariables.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/GameFile.h"
#include "Object/ObjectFixture.h"
#include "Files/Runner/HeaderChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using TGet = bool (*)(CInstance*, int, RValue*);
using TSet = bool (*)(CInstance*, int, RValue*);

RValue Real(double v)
{
    RValue r;
    r.val = v;
    r.kind = KIND_REAL;
    return r;
}

// Calls the getter itself, with no instance and no lookup by name, so that a failure here lies in
// the getter and not in the built-in table.
double Read(TGet get)
{
    RValue out;
    EXPECT_TRUE(get(nullptr, int(0x80000000), &out));
    EXPECT_EQ(out.Kind(), KIND_REAL);
    return out.val;
}

// A missing string object and a missing text both count as empty, so a getter may answer with
// either. The text is copied before the release, which may free it.
std::string ReadText(TGet get)
{
    RValue out;
    EXPECT_TRUE(get(nullptr, int(0x80000000), &out));
    EXPECT_EQ(out.Kind(), KIND_STRING);
    std::string text = out.pString != nullptr && out.pString->m_pText != nullptr ? out.pString->m_pText : "";
    RValue_Release(&out);
    return text;
}

// Expects the setter to answer true even for a kind it does not keep, such as a number given to a
// caption.
void Write(TSet set, double v)
{
    RValue value = Real(v);
    EXPECT_TRUE(set(nullptr, int(0x80000000), &value));
}

class GlobalVariablesTest : public testing::Test
{
protected:
    void SetUp() override { Variable_ResetGameState(); }
    // ErrorState leaves a text in g_LastError, a global that outlives the test, so its reference
    // is given back here.
    void TearDown() override
    {
        Variable_ResetGameState();
        RValue_Release(&g_LastError);
        g_bErrorOccurred = false;
    }
};
} // namespace

TEST_F(GlobalVariablesTest, InitialValues)
{
    EXPECT_EQ(Read(GV_Score), 0);
    // -1 is already not above 0, so lowering lives that were never set does not fire the
    // no-more-lives event.
    EXPECT_EQ(Read(GV_Lives), -1);
    EXPECT_EQ(Read(GV_Health), 100);
    EXPECT_EQ(Read(GV_ShowScore), 1);
    EXPECT_EQ(Read(GV_ShowLives), 0);
    EXPECT_EQ(Read(GV_CursorSprite), -1);
}

// Rounded stores are ties-to-even; flags are rounded > 0.
TEST_F(GlobalVariablesTest, RoundedAndFlagStores)
{
    // Each tie goes to its even neighbour: 2.5 to 2, 3.5 to 4 and -1.5 to -2. By the same rule a
    // flag given 0.5 becomes 0 and stays off. Health is not rounded, so 12.25 reads back
    // unchanged.
    const struct
    {
        TSet set;
        TGet get;
        double written, read;
    } cases[] = {{SV_Score, GV_Score, 2.5, 2},          {SV_Score, GV_Score, 3.5, 4},
                 {SV_Score, GV_Score, -1.5, -2},        {SV_CursorSprite, GV_CursorSprite, 4.4, 4},
                 {SV_ShowLives, GV_ShowLives, 0.6, 1},  {SV_ShowLives, GV_ShowLives, 0.5, 0},
                 {SV_ShowHealth, GV_ShowHealth, -3, 0}, {SV_Health, GV_Health, 12.25, 12.25}};
    for (const auto& c : cases)
    {
        Write(c.set, c.written);
        EXPECT_EQ(Read(c.get), c.read) << c.written;
    }
    // Cleared first, to show that the write itself raises the flag, even when it turns the score
    // off.
    g_bCaptionSet = false;
    Write(SV_ShowScore, 0);
    EXPECT_EQ(Read(GV_ShowScore), 0);
    EXPECT_TRUE(g_bCaptionSet);
}

// The room's instances run their "other" events through this compiled unit, which records what ran.
int g_EventRuns = 0;
// -1 means that nothing has been recorded; the sub-types used here are 6 and 9.
int g_EventSubType = -1;
// The sub-type is copied while the event runs, because g_CurrentEventSubType describes the event
// in progress and may change after it.
void Unit_RecordEvent(CInstance*, CInstance*)
{
    ++g_EventRuns;
    g_EventSubType = g_CurrentEventSubType;
}

// A room with one instance of an object that handles no-more-lives (other 6) and no-more-health (other 9).
class LivesAndHealthEventsTest : public ObjectModelTest
{
protected:
    // The compiled unit is put in place before the object image loads, and the event lists are
    // built from the loaded objects before the instance is spawned. Keep this order when adding to
    // it.
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        Variable_ResetGameState();
        // The entry holds a plain void (*)(), so the function has to be cast back to its
        // two-instance signature before it is called; a call through any other type is undefined.
        m_Code = {"ovl_Object_obj_game_Other", reinterpret_cast<void (*)()>(&Unit_RecordEvent)};
        m_Info.codes = &m_Code;
        m_Info.codeCount = 1;
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
        // The first two numbers of each triple are the event type, 7 for "other", and the
        // sub-type, 6 or 9.
        m_Image.emplace(std::vector<std::optional<SGDObject>>{MakeObject("obj_game", -1, {{7, 6, 0}, {7, 9, 0}})});
        ASSERT_TRUE(m_Image->Load());
        Object_BuildEventLists();
        Spawn(0, 100001);
    }
    // The image outlives the base teardown, as it was made after the base set-up. The old pointer
    // goes back into g_GameFile because m_Info is a member and dies with the fixture.
    void TearDown() override
    {
        Variable_ResetGameState();
        ObjectModelTest::TearDown();
        m_Image.reset();
        g_GameFile.compiled = m_pSaved;
    }
    // Members and not locals of SetUp, because g_GameFile and m_Info keep pointing at them while
    // the test runs.
    SCodeEntry m_Code = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    // Optional, so that it can be built once the compiled unit is in place and destroyed at a
    // chosen point of the teardown.
    std::optional<CObjectImage> m_Image;
};

// The no-more-lives and no-more-health events fire only on the transition from above 0 to not above 0.
TEST_F(LivesAndHealthEventsTest, FireOnTheTransitionToNothingLeft)
{
    // What counts is the stored value. Lives are rounded, so 3 to 0.4 is stored as 0 and fires,
    // while health keeps 0.5 and does not. From 0 to -1 nothing was left to lose. NAN is not above
    // 0, so 0.1 to NAN fires, which a check written as "<= 0" would miss.
    const struct
    {
        TSet set;
        double before, after;
        bool fires;
        int subType;
    } cases[] = {{SV_Lives, 3, 0, true, 6},   {SV_Lives, 0, -1, false, 6},  {SV_Lives, 1, -5, true, 6},
                 {SV_Lives, 3, 0.4, true, 6}, {SV_Lives, 2, 1, false, 6},   {SV_Health, 10, 0.5, false, 9},
                 {SV_Health, 10, 0, true, 9}, {SV_Health, 0, -1, false, 9}, {SV_Health, 0.1, NAN, true, 9}};
    for (const auto& c : cases)
    {
        Write(c.set, c.before);
        // Cleared after the first write, since that write may itself be a transition, depending on
        // what the row before left behind.
        g_EventRuns = 0;
        g_EventSubType = -1;
        Write(c.set, c.after);
        EXPECT_EQ(g_EventRuns, c.fires ? 1 : 0) << c.before << " -> " << c.after;
        // Without an event the sub-type just stays at -1, so it is compared only where one ran.
        if (c.fires)
        {
            EXPECT_EQ(g_EventSubType, c.subType) << c.before << " -> " << c.after;
        }
    }
}

TEST_F(GlobalVariablesTest, TransitionKindAlwaysReadsZero)
{
    // Both writes answer true but leave nothing to read back: the 5 and the 20 both read as 0.
    Write(SV_TransitionKind, 5);
    EXPECT_EQ(Read(GV_TransitionKind), 0);
    Write(SV_TransitionSteps, 20);
    EXPECT_EQ(Read(GV_TransitionSteps), 0);
}

// Each caption keeps its own text; a value that is no string leaves none, which reads as the empty text.
TEST_F(GlobalVariablesTest, EachCaptionReadsItsOwnText)
{
    const struct
    {
        TSet set;
        TGet get;
        CValueString** held;
        const char* text;
    } cases[] = {
        {SV_CaptionScore, GV_CaptionScore, &g_pCaptionScore, "S:"},
        {SV_CaptionLives, GV_CaptionLives, &g_pCaptionLives, "L:"},
        {SV_CaptionHealth, GV_CaptionHealth, &g_pCaptionHealth, "H:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadText(c.get), "");
    // All three are written before any is read back, so that a setter storing into another
    // caption's place would show.
    for (const auto& c : cases)
    {
        RValue text;
        RValue_SetString(&text, c.text);
        EXPECT_TRUE(c.set(nullptr, 0, &text));
        // The test gives up its own reference here, which is why the count checked below is 1.
        RValue_Release(&text);
    }
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadText(c.get), c.text);
        ASSERT_NE(*c.held, nullptr);
        EXPECT_EQ((*c.held)->m_Refs, 1); // the caption's own reference
    }
    for (const auto& c : cases)
    {
        Write(c.set, 5);
        EXPECT_EQ(*c.held, nullptr);
        EXPECT_EQ(ReadText(c.get), "");
    }
}

// The reset puts every game value back to its start value and lets the captions go.
TEST_F(GlobalVariablesTest, ResetRestoresEveryStartValue)
{
    // Each value written differs from its start value, so that a variable the reset passed over
    // would show.
    Write(SV_Score, 12);
    Write(SV_Lives, 3);
    Write(SV_Health, 40);
    Write(SV_ShowScore, 0);
    Write(SV_ShowLives, 1);
    Write(SV_ShowHealth, 1);
    Write(SV_CursorSprite, 2);
    RValue text;
    RValue_SetString(&text, "x");
    for (TSet set : {SV_CaptionScore, SV_CaptionLives, SV_CaptionHealth})
        EXPECT_TRUE(set(nullptr, 0, &text));
    // One reference for the test's value and one for each of the three captions. The reset must
    // give back exactly those three and leave the test's own.
    EXPECT_EQ(text.pString->m_Refs, 4);
    Variable_ResetGameState();
    EXPECT_EQ(text.pString->m_Refs, 1);
    RValue_Release(&text);
    EXPECT_EQ(Read(GV_Score), 0);
    EXPECT_EQ(Read(GV_Lives), -1);
    EXPECT_EQ(Read(GV_Health), 100);
    EXPECT_EQ(Read(GV_ShowScore), 1);
    EXPECT_EQ(Read(GV_ShowLives), 0);
    EXPECT_EQ(Read(GV_ShowHealth), 0);
    EXPECT_EQ(Read(GV_CursorSprite), -1);
    // Raised by the SV_ShowScore write above, so the reset has to lower it as well.
    EXPECT_FALSE(g_bCaptionSet);
    for (TGet get : {GV_CaptionScore, GV_CaptionLives, GV_CaptionHealth})
        EXPECT_EQ(ReadText(get), "");
}

TEST_F(GlobalVariablesTest, CaptionsShareTheTextAndRefuseOtherKinds)
{
    RValue text;
    RValue_SetString(&text, "Score: ");
    ASSERT_TRUE(SV_CaptionScore(nullptr, 0, &text));
    // The caption holds the same string object and not a copy, so the count goes from 1 to 2. The
    // number written later gives that reference back.
    EXPECT_EQ(g_pCaptionScore, text.pString);
    EXPECT_EQ(text.pString->m_Refs, 2);
    EXPECT_EQ(ReadText(GV_CaptionScore), "Score: ");

    Write(SV_CaptionScore, 5);
    EXPECT_EQ(g_pCaptionScore, nullptr);
    EXPECT_EQ(text.pString->m_Refs, 1);
    EXPECT_EQ(ReadText(GV_CaptionScore), "");
    RValue_Release(&text);
}

TEST_F(GlobalVariablesTest, ErrorState)
{
    EXPECT_EQ(ReadText(GV_ErrorLast), "");
    // 0.5 turns this flag on, whereas the show flags round it to 0 and stay off, so the two
    // conversions cannot be exchanged. NAN turns it on as well, which a plain "v >= 0.5" would not
    // do.
    Write(SV_ErrorOccurred, 0.5);
    EXPECT_EQ(Read(GV_ErrorOccurred), 1);
    Write(SV_ErrorOccurred, 0.49);
    EXPECT_EQ(Read(GV_ErrorOccurred), 0);
    Write(SV_ErrorOccurred, NAN);
    EXPECT_EQ(Read(GV_ErrorOccurred), 1);
    RValue text;
    RValue_SetString(&text, "boom");
    ASSERT_TRUE(SV_ErrorLast(nullptr, 0, &text));
    EXPECT_EQ(ReadText(GV_ErrorLast), "boom");
    RValue_Release(&text);
    // The variable has its own hold on the text, so it outlives the value it was set from.
    EXPECT_EQ(ReadText(GV_ErrorLast), "boom");
}

TEST_F(GlobalVariablesTest, GameInformationAndFixedValues)
{
    // Copied whole and put back below, as the header is a global that other tests may read.
    const SGameHeader saved = g_GameHeader;
    // With no display name in the header, a fixed title is read instead of an empty text.
    g_GameHeader.displayName.clear();
    EXPECT_EQ(ReadText(GV_GameDisplayName), "Made with TKG");
    g_GameHeader.displayName = "Kestrova";
    g_GameHeader.projectName = "kestrova_project";
    g_GameHeader.gameId = 4242;
    EXPECT_EQ(ReadText(GV_GameDisplayName), "Kestrova");
    EXPECT_EQ(ReadText(GV_GameProjectName), "kestrova_project");
    EXPECT_EQ(Read(GV_GameId), 4242);
    EXPECT_EQ(ReadText(GV_GameGuid), "");
    g_GameHeader = saved;

    // Filled several times without a release, because the pointer and undefined values read into
    // it hold no string.
    RValue out;
    ASSERT_TRUE(GV_PointerInvalid(nullptr, 0, &out));
    EXPECT_EQ(out.Kind(), KIND_PTR);
    EXPECT_EQ(out.v64, -1);
    ASSERT_TRUE(GV_PointerNull(nullptr, 0, &out));
    EXPECT_EQ(out.v64, 0);
    ASSERT_TRUE(GV_Undefined(nullptr, 0, &out));
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Read(GV_SecureMode), 0);
}

TEST_F(GlobalVariablesTest, DirectoriesEndWithASlash)
{
    for (TGet get : {GV_WorkingDirectory, GV_TempDirectory, GV_ProgramDirectory, GV_GameSaveId})
    {
        const std::string dir = ReadText(get);
        // Must stop the test here, since back() on an empty string is undefined.
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(dir.back(), '/') << dir;
    }
    RValue out;
    // A text that already ends in a slash of either kind is kept as it is. Otherwise a '/' is
    // added, so "/data/x" becomes "/data/x/".
    Variable_SetDirectoryValue(&out, "C:\\games\\");
    EXPECT_STREQ(out.pString->m_pText, "C:\\games\\");
    Variable_SetDirectoryValue(&out, "/data/x");
    EXPECT_STREQ(out.pString->m_pText, "/data/x/");
    RValue_Release(&out);
}

TEST_F(GlobalVariablesTest, Calendar)
{
    // These read the real clock, so only bounds can be checked. Months count from 1 to 12, but
    // weekdays from 0 to 6.
    EXPECT_GE(Read(GV_CurrentYear), 2024);
    const double month = Read(GV_CurrentMonth);
    EXPECT_TRUE(month >= 1 && month <= 12);
    const double weekday = Read(GV_CurrentWeekday);
    EXPECT_TRUE(weekday >= 0 && weekday <= 6);
    EXPECT_GE(Read(GV_CurrentTime), 0);
}
