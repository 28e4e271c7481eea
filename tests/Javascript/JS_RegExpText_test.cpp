// replace and split: templates, every match of a global replace, string searches, limits and captured groups.
#include "Files/Javascript/JS_RegExpReplace.h"
#include "Files/Javascript/JS_RegExpSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Owns one compiled pattern: the constructor parses the flags and compiles, the destructor frees.
// A helper keeps it on the stack, so the pattern lives until the matching is done.
struct SCompiled
{
    explicit SCompiled(const char* source, const char* flagsText = "")
    {
        JS_RegExp_ParseFlags(flagsText, &flags);
        const char* error = nullptr;
        pattern = JS_RegExp_Compile(source, flags, &error);
        // A failed compile leaves code null, and the message then names the source. EXPECT is used
        // because the fatal ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_NE(pattern.code, nullptr) << source;
    }
    ~SCompiled() { JS_RegExp_Free(&pattern); }
    // A copy would hold the same compiled pattern and free it a second time.
    SCompiled(const SCompiled&) = delete;
    SCompiled& operator=(const SCompiled&) = delete;

    SJSRegExpFlags flags;
    SJSPattern pattern;
};

// The subject with the matches replaced by the expanded template.
std::string ReplaceMatches(const char* subject, const std::vector<SJSMatchRecord>& matches, const char* replacement,
                           bool groupReferences)
{
    // The length comes from strlen, so a subject given here ends at its first zero byte.
    int length = static_cast<int>(std::strlen(subject));
    std::string out;
    JS_RegExp_BuildReplaced(
        subject, length, matches,
        [&](const SJSMatchRecord& match, std::string& text)
        {
            JS_RegExp_ExpandTemplate(text, replacement, subject, length, match, groupReferences);
            // True lets the build go on to the next match; false would end it, as
            // AFailedReplacementStopsTheBuild shows.
            return true;
        },
        &out);
    return out;
}

// subject.replace(/source/flags, replacement) with the replacement as a template.
std::string ReplaceRegExp(const char* subject, const char* source, const char* flags, const char* replacement)
{
    SCompiled re(source, flags);
    int length = static_cast<int>(std::strlen(subject));
    return ReplaceMatches(subject, JS_RegExp_FindForReplace(re.pattern, subject, length, re.flags.global), replacement,
                          true);
}

// subject.replace(search, replacement) with a text search.
std::string ReplaceText(const char* subject, const char* search, const char* replacement)
{
    // The search fills at most one record. When nothing is found the list is emptied, so the build
    // has no match to replace and gives back the subject as it was.
    std::vector<SJSMatchRecord> matches(1);
    if (!JS_Text_FindForReplace(subject, search, &matches[0])) matches.clear();
    return ReplaceMatches(subject, matches, replacement, false);
}

using Pieces = std::vector<std::string>;

// The default limit is the largest uint32_t, which no subject here comes near, so leaving it out
// means every piece.
Pieces SplitText(const char* subject, const char* separator, uint32_t limit = 0xFFFFFFFFu)
{
    return JS_Split_Text(subject, static_cast<int>(std::strlen(subject)), separator, limit);
}

Pieces SplitRegExp(const char* subject, const char* source, uint32_t limit = 0xFFFFFFFFu)
{
    SCompiled re(source);
    return JS_Split_RegExp(re.pattern, subject, static_cast<int>(std::strlen(subject)), limit);
}
} // namespace

TEST(RegExpReplace, Templates)
{
    struct SCase
    {
        const char* subject;
        const char* source;
        const char* flags;
        const char* replacement;
        const char* result;
    };
    // With "baaac" and a*, there is an empty match at 0, "aaa" from 1 to 4, an empty match at 4
    // before the "c", and another at the end. Each becomes "-", which gives "-b--c-". The "b" and
    // "c" that no match covers are copied through.
    const SCase cases[] = {
        {"abc", "(b)", "", "$1$1", "abbc"},
        {"abc", "b", "", "[$&]", "a[b]c"},
        {"abc", "b", "", "[$`|$']", "a[a|c]c"},
        {"abc", "b", "", "$$", "a$c"},
        {"abc", "b", "", "$", "a$c"},
        {"abc", "b", "", "$x", "a$xc"},
        {"abc", "(b)", "", "[$5]", "a[]c"},    // a group past the pattern's appends nothing
        {"abc", "(b)", "", "[$0]", "a[b]c"},   // $0 is the whole match
        {"abc", "(b)", "", "[$10]", "a[b0]c"}, // fewer than 10 pairs: one digit only
        {"abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "", "$11-$10-$1", "k-j-a"},
        {"aaa", "a", "g", "b", "bbb"},
        {"aaa", "a", "", "b", "baa"},
        {"abc", "x", "g", "y", "abc"},
        {"abc", "x", "", "y", "abc"},
        {"abc", "x*", "g", "-", "-a-b-c-"},
        {"baaac", "a*", "g", "-", "-b--c-"},
        {"", "x*", "g", "-", "-"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ReplaceRegExp(c.subject, c.source, c.flags, c.replacement), c.result)
            << c.subject << " /" << c.source << "/" << c.flags << " " << c.replacement;
}

TEST(RegExpReplace, GlobalReplaceReplacesEveryMatch)
{
    std::string subject;
    // 150 matches turn a subject of 300 bytes into a result of 450, so neither the list of matches
    // nor the text may stop at a small fixed size.
    for (int i = 0; i < 150; i++)
        subject += "x-";
    std::string out = ReplaceRegExp(subject.c_str(), "x", "g", "yy");
    std::string expected;
    for (int i = 0; i < 150; i++)
        expected += "yy-";
    EXPECT_EQ(out, expected);
}

TEST(RegExpReplace, TextSearchReplacesTheFirstOccurrenceOnly)
{
    // The match is the "b" at 1, so $& is "b", $` is "a" and $' is "cb". The second "b" stays in
    // the tail, unreplaced.
    EXPECT_EQ(ReplaceText("abcb", "b", "[$&|$`|$']"), "a[b|a|cb]cb");
    EXPECT_EQ(ReplaceText("abc", "b", "$1$$"), "a$1$c"); // no group references with a text search
    // An empty search matches at position 0, so the replacement goes in front of the text.
    EXPECT_EQ(ReplaceText("abc", "", "x"), "xabc");
    EXPECT_EQ(ReplaceText("", "", "x"), ""); // nothing is found in an empty text
    EXPECT_EQ(ReplaceText("abc", "d", "x"), "abc");
    // Each character is two bytes. The match covers both bytes of the first one, and the second is
    // copied whole.
    EXPECT_EQ(ReplaceText("\xC3\xA9\xC3\xA9", "\xC3\xA9", "e"), "e\xC3\xA9");
}

TEST(RegExpReplace, TextSearchResultIsNotBoundedByABuffer)
{
    std::string big(100 * 1024, 'z');
    std::string out = ReplaceText("a-b", "-", big.c_str());
    // The "-" gives way to 102400 bytes and the two letters around it remain, hence the 2.
    EXPECT_EQ(out.size(), big.size() + 2);
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.back(), 'b');
}

TEST(RegExpReplace, AFailedReplacementStopsTheBuild)
{
    SCompiled re("a", "g");
    auto matches = JS_RegExp_FindForReplace(re.pattern, "aaa", 3, true);
    ASSERT_EQ(matches.size(), 3u);
    int calls = 0;
    std::string out;
    // The callback returns true for the first match and false for the second. The build then
    // returns false without asking about the third, so calls stays at 2.
    EXPECT_FALSE(JS_RegExp_BuildReplaced(
        "aaa", 3, matches, [&](const SJSMatchRecord&, std::string&) { return ++calls < 2; }, &out));
    EXPECT_EQ(calls, 2);
}

TEST(Split, ByText)
{
    EXPECT_EQ(SplitText("a,b,,c", ","), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(SplitText("abc", ""), (Pieces{"a", "b", "c"}));
    // An empty subject with a separator that is not empty is one empty piece; with an empty
    // separator, as in the next check, it has no pieces at all.
    EXPECT_EQ(SplitText("", ","), (Pieces{""}));
    EXPECT_EQ(SplitText("", ""), (Pieces{}));
    EXPECT_EQ(SplitText("a,b,", ","), (Pieces{"a", "b", ""}));
    EXPECT_EQ(SplitText(",", ","), (Pieces{"", ""}));
    EXPECT_EQ(SplitText("abc", "abcd"), (Pieces{"abc"}));
    EXPECT_EQ(SplitText("a--b--", "--"), (Pieces{"a", "b", ""}));
    EXPECT_EQ(SplitText("a-b--c-", "--"), (Pieces{"a-b", "c-"}));
    // The scan takes the leftmost separator, at 1 and 2, and goes on behind it, so the third
    // hyphen belongs to the next piece.
    EXPECT_EQ(SplitText("a---b", "--"), (Pieces{"a", "-b"}));
    EXPECT_EQ(SplitText("abbcd", "bc"), (Pieces{"ab", "d"})); // a first byte that starts no match, then one that does
    EXPECT_EQ(SplitText("\xC3\xA9", ""), (Pieces{"\xC3", "\xA9"})); // bytes, not characters
}

TEST(Split, Limits)
{
    EXPECT_EQ(SplitText("a,b,c", ",", 0), (Pieces{}));
    EXPECT_EQ(SplitText("a,b,c", ",", 2), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitText("a,b,c", ",", 3), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitRegExp("a1b2c", "(\\d)", 0), (Pieces{}));
    // Captured groups count towards the limit just as pieces do: a limit of 2 is used up by "a"
    // and the captured "1", before "b" is reached.
    EXPECT_EQ(SplitRegExp("a1b2c", "(\\d)", 2), (Pieces{"a", "1"}));
    EXPECT_EQ(SplitRegExp("a1b2c", "(\\d)", 3), (Pieces{"a", "1", "b"}));
    // The limit is converted as ToUint32 does it: NaN and infinity give 0, a fraction is cut off,
    // and the rest is taken modulo 2^32. So -1 becomes 4294967295, and 4294967298, which is 2^32 +
    // 2, becomes 2.
    EXPECT_EQ(JS_Split_Limit(NAN), 0u);
    EXPECT_EQ(JS_Split_Limit(-0.0), 0u);
    EXPECT_EQ(JS_Split_Limit(INFINITY), 0u);
    EXPECT_EQ(JS_Split_Limit(2.7), 2u);
    EXPECT_EQ(JS_Split_Limit(-1), 0xFFFFFFFFu);
    EXPECT_EQ(JS_Split_Limit(4294967298.0), 2u);
}

TEST(Split, ByRegExp)
{
    EXPECT_EQ(SplitRegExp("a1b2c", "(\\d)"), (Pieces{"a", "1", "b", "2", "c"}));
    EXPECT_EQ(SplitRegExp("a1b2c", "\\d"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitRegExp("", "x"), (Pieces{""}));
    // For an empty subject it matters whether the pattern can match nothing: x* can and leaves no
    // pieces, while x cannot and leaves the one empty piece.
    EXPECT_EQ(SplitRegExp("", "x*"), (Pieces{}));
    EXPECT_EQ(SplitRegExp("abc", "(?:)"), (Pieces{"a", "b", "c"}));
    // Empty matches cut between bytes but add no empty piece at either end. A match that takes
    // text at the end, as in the next check, does leave an empty last piece.
    EXPECT_EQ(SplitRegExp("ab", "x*"), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitRegExp("ab", "b"), (Pieces{"a", ""}));
    EXPECT_EQ(SplitRegExp("a,b", "(x)?(,)"), (Pieces{"a", "", ",", "b"})); // a group that took no part: empty
    EXPECT_EQ(SplitRegExp("a,b", "(x)?,"), (Pieces{"a", "b"}));            // one past the pairs: nothing
    EXPECT_EQ(SplitRegExp("\xC3\xA9", ""), (Pieces{"\xC3", "\xA9"}));
}
