// The regular-expression engine: flags, compiling, exec's lastIndex rules, test, search, global match and the bounds
// on runaway patterns.
#include "Files/Javascript/JS_RegExp.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace
{
// A compiled pattern released at the end of the test.
struct SCompiled
{
    // Keeps the error text and does not check the compile itself, because
    // CompileErrorGivesPCREsText needs a pattern that fails.
    explicit SCompiled(const char* source, const char* flagsText = "")
    {
        EXPECT_TRUE(JS_RegExp_ParseFlags(flagsText, &flags));
        pattern = JS_RegExp_Compile(source, flags, &error);
    }
    ~SCompiled() { JS_RegExp_Free(&pattern); }
    // Copies are barred because both would free the same compiled pattern.
    SCompiled(const SCompiled&) = delete;
    SCompiled& operator=(const SCompiled&) = delete;

    SJSRegExpFlags flags;
    SJSPattern pattern;
    const char* error = nullptr;
};

// The engine's calls take int lengths, and strlen returns size_t.
int Length(const char* text)
{
    return static_cast<int>(std::strlen(text));
}
} // namespace

TEST(RegExp, FlagsAreGIMEachAtMostOnce)
{
    SJSRegExpFlags flags;
    // The letters may come in any order, but FlagsText writes them back in the fixed order g, i,
    // m.
    EXPECT_TRUE(JS_RegExp_ParseFlags("mig", &flags));
    EXPECT_TRUE(flags.global && flags.ignoreCase && flags.multiline);
    EXPECT_EQ(JS_RegExp_FlagsText(flags.global, flags.ignoreCase, flags.multiline), "gim");
    EXPECT_TRUE(JS_RegExp_ParseFlags("", &flags));
    EXPECT_FALSE(flags.global || flags.ignoreCase || flags.multiline);
    // Refused are a repeated letter, an unknown one, even after valid ones, and a capital, since
    // the letters are case-sensitive.
    for (const char* bad : {"gg", "x", "gix", "G", "ii"})
        EXPECT_FALSE(JS_RegExp_ParseFlags(bad, &flags)) << bad;
}

TEST(RegExp, CompileErrorGivesPCREsText)
{
    SCompiled lone("(");
    EXPECT_EQ(lone.pattern.code, nullptr);
    // The check is fatal because the next line reads through the pointer.
    ASSERT_NE(lone.error, nullptr);
    EXPECT_STREQ(lone.error, "missing )");
}

TEST(RegExp, CompileAppliesCaseAndLineOptions)
{
    SCompiled caseless("ab", "i");
    EXPECT_EQ(JS_RegExp_Search(caseless.pattern, "xAB", 3), 1);
    SCompiled lines("^b", "m");
    // With m, ^ also matches after a newline, so the "b" at 2 is found. Without it, below, ^ holds
    // only at 0 and the search gives -1.
    EXPECT_EQ(JS_RegExp_Search(lines.pattern, "a\nb", 3), 2);
    SCompiled plain("^b");
    EXPECT_EQ(JS_RegExp_Search(plain.pattern, "a\nb", 3), -1);
    // The temporary lives until the end of the full expression, so the count is read before the
    // pattern is freed. (?:b) captures nothing, which leaves 2.
    EXPECT_EQ(JS_RegExp_CaptureCount(SCompiled("(a)(?:b)(c)").pattern), 2);
}

TEST(RegExp, ExecSetsLastIndexAfterAnyMatchAndResetsItOnFailure)
{
    SCompiled global("a", "g");
    SJSMatchRecord record;
    // A starting value that no result below equals, so the check for 2 proves that exec wrote it.
    int lastIndex = -5;
    ASSERT_TRUE(JS_RegExp_Exec(global.pattern, "bab", 3, true, 0, &record, &lastIndex));
    EXPECT_EQ(record.start[0], 1);
    EXPECT_EQ(lastIndex, 2);
    // The search resumes at 2, where only "b" is left, so it fails and sets lastIndex back to 0.
    EXPECT_FALSE(JS_RegExp_Exec(global.pattern, "bab", 3, true, lastIndex, &record, &lastIndex));
    EXPECT_EQ(lastIndex, 0);
    // Outside the subject: no search at all.
    EXPECT_FALSE(JS_RegExp_Exec(global.pattern, "bab", 3, true, 4, &record, &lastIndex));
    EXPECT_FALSE(JS_RegExp_Exec(global.pattern, "bab", 3, true, -1, &record, &lastIndex));
    EXPECT_EQ(lastIndex, 0);
    // Not global: the search starts at 0 whatever lastIndex says, and lastIndex still moves.
    SCompiled once("a");
    // A lastIndex of 7 lies past the end of the subject, yet without global it is not looked at.
    ASSERT_TRUE(JS_RegExp_Exec(once.pattern, "bab", 3, false, 7, &record, &lastIndex));
    EXPECT_EQ(record.start[0], 1);
    EXPECT_EQ(lastIndex, 2);
}

TEST(RegExp, GroupsBelowThePairCountThatTookNoPartAreEmpty)
{
    SJSMatchRecord record;
    SCompiled optional("(a)(b)?");
    ASSERT_TRUE(JS_RegExp_MatchRecord(optional.pattern, "a", 1, 0, &record));
    EXPECT_EQ(record.pairCount, 2); // the trailing group is beyond the pairs PCRE reports
    EXPECT_EQ(JS_RegExp_CaptureCount(optional.pattern), 2);
    SCompiled either("(a)|(b)");
    ASSERT_TRUE(JS_RegExp_MatchRecord(either.pattern, "b", 1, 0, &record));
    // Group 2 is the highest that took part, so the pairs are the whole match, group 1 and group
    // 2. Group 1 lies below it and reads as empty.
    EXPECT_EQ(record.pairCount, 3);
    EXPECT_EQ(record.PairText("b", 1), "");
    EXPECT_EQ(record.PairText("b", 2), "b");
}

TEST(RegExp, ManyGroupsFillTheVectorAndStillMatch)
{
    std::string source;
    for (int i = 0; i < 40; i++)
        source += "(a)";
    std::string subject(40, 'a');
    SCompiled many(source.c_str());
    SJSMatchRecord record;
    ASSERT_TRUE(JS_RegExp_MatchRecord(many.pattern, subject.c_str(), 40, 0, &record));
    // 40 groups and the whole match would need 41 pairs. The record stops at its maximum, but pair
    // 0 still spans all 40 bytes and the groups that fit stay readable.
    EXPECT_EQ(record.pairCount, JS_REGEXP_MAX_PAIRS);
    EXPECT_EQ(record.end[0], 40);
    EXPECT_EQ(record.PairText(subject.c_str(), 32), "a");
}

TEST(RegExp, TestNeverMovesLastIndexAndSearchIgnoresIt)
{
    SCompiled global("b", "g");
    // The last two arguments are the global flag and lastIndex. With global the search starts at
    // lastIndex, so 1 finds the "b", 2 is behind it and 4 is outside the subject. Without global,
    // 2 is ignored.
    EXPECT_TRUE(JS_RegExp_Test(global.pattern, "abc", 3, true, 1));
    EXPECT_FALSE(JS_RegExp_Test(global.pattern, "abc", 3, true, 2));
    EXPECT_FALSE(JS_RegExp_Test(global.pattern, "abc", 3, true, 4));
    EXPECT_TRUE(JS_RegExp_Test(global.pattern, "abc", 3, false, 2));
    EXPECT_EQ(JS_RegExp_Search(global.pattern, "abcb", 4), 1);
    EXPECT_EQ(JS_RegExp_Search(global.pattern, "xyz", 3), -1);
}

TEST(RegExp, PositionsCountBytes)
{
    SCompiled b("b");
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one. The accented letter is two bytes, so "b" is at 2.
    EXPECT_EQ(JS_RegExp_Search(b.pattern,
                               "\xC3\xA9"
                               "b",
                               3),
              2);
}

TEST(RegExp, GlobalMatchStepsOverEmptyMatches)
{
    std::vector<std::string> texts;
    SCompiled star("x*", "g");
    ASSERT_TRUE(JS_RegExp_MatchAll(star.pattern, "ab", 2, &texts));
    // x* matches nothing at 0, at 1 and at the end. After each empty match the search must move on
    // by one, or it would find the same one forever.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "", ""}));
    SCompiled digits("\\d+", "g");
    ASSERT_TRUE(JS_RegExp_MatchAll(digits.pattern, "a12b3", 5, &texts));
    // The three empty texts from the first call are gone: MatchAll replaces what the vector held.
    EXPECT_EQ(texts, (std::vector<std::string>{"12", "3"}));
    EXPECT_FALSE(JS_RegExp_MatchAll(digits.pattern, "abc", 3, &texts));
}

TEST(RegExp, RunawayBacktrackingGivesUpWithTheErrorLine)
{
    // The capture has to exist before the searches, since it collects the lines they print.
    CDebugConsoleCapture console;
    // Nested repeats let a run of 30 letters be divided in 2^29 ways, and without a "b" right
    // after the run each division fails.
    SCompiled runaway("(a+)+b");
    // A "b" later in the text keeps PCRE from ruling the match out before it starts backtracking.
    std::string subject = std::string(30, 'a') + "!b";
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(JS_RegExp_Search(runaway.pattern, subject.c_str(), Length(subject.c_str())), -1);
    SJSMatchRecord record;
    EXPECT_FALSE(JS_RegExp_MatchRecord(runaway.pattern, subject.c_str(), Length(subject.c_str()), 0, &record));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // Search prints the first line and MatchRecord the second. The comparison is exact, down to
    // the spelling of each.
    EXPECT_EQ(console.m_Text, "unknown error\nunkown error\n");
}

TEST(RegExp, DeepRecursionStopsAtTheRecursionLimit)
{
    CDebugConsoleCapture console;
    EXPECT_GT(JS_RegExp_RecursionLimit(), 1000u);
    SCompiled nested("(?:a|b)*c");
    std::string subject = std::string(200000, 'a') + "c";
    // The subject does match the pattern, so -1 here means that the engine gave up: each turn of
    // the repeated group goes one level deeper, and 200000 turns pass the limit.
    EXPECT_EQ(JS_RegExp_Search(nested.pattern, subject.c_str(), Length(subject.c_str())), -1);
    EXPECT_EQ(console.m_Text, "unknown error\n");
    // A short subject of the same pattern matches normally.
    EXPECT_EQ(JS_RegExp_Search(nested.pattern, "abac", 4), 0);
}

// test and search answer a match whose groups do not all fit their short vector.
TEST(RegExp, TestAndSearchFindMatchesWithMoreGroupsThanTheirVectorHolds)
{
    std::string source;
    for (int i = 0; i < 12; i++)
        source += "(a)";
    SCompiled many(source.c_str());
    ASSERT_NE(many.pattern.code, nullptr) << many.error;
    const std::string subject = "x" + std::string(12, 'a');
    // Twelve groups and the whole match make 13 pairs. A vector too short for them must still
    // count as a match, and Search must still report its start, 1.
    EXPECT_TRUE(JS_RegExp_Test(many.pattern, subject.c_str(), Length(subject.c_str()), false, 0));
    EXPECT_EQ(JS_RegExp_Search(many.pattern, subject.c_str(), Length(subject.c_str())), 1);
    EXPECT_FALSE(JS_RegExp_Test(many.pattern, "aaa", 3, false, 0));
}

TEST(RegExp, AFreedPatternHoldsNothingAndASecondFreeIsHarmless)
{
    SJSRegExpFlags flags;
    const char* error = nullptr;
    // A bare pattern instead of SCompiled, so that the test decides when it is freed.
    SJSPattern pattern = JS_RegExp_Compile("(a)(b)", flags, &error);
    ASSERT_NE(pattern.code, nullptr);
    EXPECT_EQ(JS_RegExp_CaptureCount(pattern), 2);
    JS_RegExp_Free(&pattern);
    EXPECT_EQ(pattern.code, nullptr);
    EXPECT_EQ(pattern.study, nullptr);
    EXPECT_EQ(JS_RegExp_CaptureCount(pattern), 0);
    JS_RegExp_Free(&pattern); // a pattern freed again (a RegExp recompiled, then disposed) gives nothing back twice
    EXPECT_EQ(pattern.code, nullptr);
}

TEST(RegExp, GlobalMatchFindsAMatchAtTheStart)
{
    std::vector<std::string> texts;
    SCompiled digits("\\d+", "g");
    // The first match is at 0 and ends at 1; the search goes on from there and finds "22".
    ASSERT_TRUE(JS_RegExp_MatchAll(digits.pattern, "1a22", 4, &texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "22"}));
    SCompiled letter("a", "g");
    ASSERT_TRUE(JS_RegExp_MatchAll(letter.pattern, "a", 1, &texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"a"}));
}
