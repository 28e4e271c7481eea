/*
 * Wraps PCRE for script regular expressions: it parses flags, compiles and frees patterns, and
 * runs exec, test, search and match-all. Matching goes through JS_RegExp_Match, which bounds the
 * work and the recursion, reports engine errors on the debug console and folds them into the
 * no-match result. A pattern from JS_RegExp_Compile holds PCRE allocations that are given back
 * through JS_RegExp_Free. Offsets and lengths count bytes of the subject.
 */
#include "Files/Javascript/JS_RegExp.h"

#include "Files/Support/Console.h"

#include <pcre.h>

// Half of the main thread's default 8 MB stack is left to one match's recursion.
static constexpr unsigned long kMatchStackBudget = 4ul * 1024 * 1024;

// Computed on the first call and then kept. With the fallback frame of 1024 bytes the limit is
// 4194304 / 1024 = 4096 levels; larger frames give fewer.
unsigned long JS_RegExp_RecursionLimit()
{
    static unsigned long limit = 0;
    if (limit == 0)
    {
        // PCRE answers this special call with the negated size of its recursion frame.
        int frame = -pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
        if (frame <= 0) frame = 1024;
        limit = kMatchStackBudget / static_cast<unsigned long>(frame);
    }
    return limit;
}

// Fails on an unknown letter and on a repeated one: in "gg" the second g finds its flag already
// set. After a failure, flags still holds the letters read before the bad one.
bool JS_RegExp_ParseFlags(const char* text, SJSRegExpFlags* flags)
{
    *flags = SJSRegExpFlags();
    for (const char* p = text; *p != 0; p++)
    {
        bool* flag = nullptr;
        if (*p == 'g') flag = &flags->global;
        if (*p == 'i') flag = &flags->ignoreCase;
        if (*p == 'm') flag = &flags->multiline;
        if (flag == nullptr || *flag) return false;
        *flag = true;
    }
    return true;
}

std::string JS_RegExp_FlagsText(bool global, bool ignoreCase, bool multiline)
{
    std::string text;
    if (global) text += 'g';
    if (ignoreCase) text += 'i';
    if (multiline) text += 'm';
    return text;
}

// A null code in the result means the source was refused, with PCRE's message in errorText.
SJSPattern JS_RegExp_Compile(const char* source, const SJSRegExpFlags& flags, const char** errorText)
{
    SJSPattern pattern;
    int options = PCRE_JAVASCRIPT_COMPAT;
    if (flags.ignoreCase) options |= PCRE_CASELESS;
    if (flags.multiline) options |= PCRE_MULTILINE;
    int errorOffset = 0;
    *errorText = nullptr;
    pattern.code = pcre_compile(source, options, errorText, &errorOffset, nullptr);
    if (pattern.code == nullptr) return pattern;
    const char* studyError = nullptr;
    // Study data is optional: PCRE gives null when it has nothing to add or the study fails, and
    // matching works without it.
    pattern.study = pcre_study(pattern.code, 0, &studyError);
    return pattern;
}

void JS_RegExp_Free(SJSPattern* pattern)
{
    if (pattern->study != nullptr) pcre_free_study(pattern->study);
    if (pattern->code != nullptr) pcre_free(pattern->code);
    pattern->study = nullptr;
    pattern->code = nullptr;
}

int JS_RegExp_CaptureCount(const SJSPattern& pattern)
{
    int count = 0;
    if (pattern.code == nullptr) return 0;
    pcre_fullinfo(pattern.code, pattern.study, PCRE_INFO_CAPTURECOUNT, &count);
    return count;
}

// A code outside the table, such as a match limit being hit, prints unknownText, which the caller
// chooses.
static void ReportMatchError(int rc, const char* unknownText)
{
    static const struct
    {
        int code;
        const char* line;
    } kLines[] = {
        {PCRE_ERROR_NULL, "PCRE_ERROR_NULL error\n"},
        {PCRE_ERROR_BADOPTION, "PCRE_ERROR_BADOPTION error\n"},
        {PCRE_ERROR_BADMAGIC, "PCRE_ERROR_BADMAGIC error\n"},
        {PCRE_ERROR_UNKNOWN_NODE, "PCRE_ERROR_UNKNOWN_NODE error\n"},
        {PCRE_ERROR_NOMEMORY, "PCRE_ERROR_NOMEMORY error\n"},
    };
    const char* line = unknownText;
    for (const auto& entry : kLines)
    {
        if (entry.code == rc) line = entry.line;
    }
    DebugConsole->Output("%s", line);
}

int JS_RegExp_Match(const SJSPattern& pattern, const char* subject, int length, int start, int* vector, int vectorSize,
                    const char* unknownText)
{
    if (start < 0 || start > length) return -1;
    // The study data with the match bounds added; a pattern without study data gets bounds alone.
    pcre_extra extra = {};
    // Copied by value, so the limits set below do not alter the pattern's own study block.
    if (pattern.study != nullptr) extra = *pattern.study;
    extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
    extra.match_limit = JS_REGEXP_MATCH_LIMIT;
    extra.match_limit_recursion = JS_RegExp_RecursionLimit();
    int rc = pcre_exec(pattern.code, &extra, subject, length, start, 0, vector, vectorSize);
    // PCRE uses the last third of the vector as workspace, so a vector of 30 ints would hold 10
    // pairs.
    if (rc == 0) return vectorSize / 3; // matched; the vector holds as many pairs as it can
    if (rc > 0) return rc;
    if (rc != PCRE_ERROR_NOMATCH) ReportMatchError(rc, unknownText);
    return -1;
}

std::string SJSMatchRecord::PairText(const char* subject, int i) const
{
    if (i < 0 || i >= pairCount || start[i] < 0) return std::string();
    return std::string(subject + start[i], static_cast<size_t>(end[i] - start[i]));
}

bool JS_RegExp_MatchRecord(const SJSPattern& pattern, const char* subject, int length, int start,
                           SJSMatchRecord* record)
{
    int vector[JS_REGEXP_VECTOR];
    int rc = JS_RegExp_Match(pattern, subject, length, start, vector, JS_REGEXP_VECTOR, JS_REGEXP_UNKNOWN_EXEC);
    if (rc < 0) return false;
    // PCRE's count stops at the last group that was set, so later groups have no pair here.
    // PairText answers those, and groups with a start of -1, with empty text.
    record->pairCount = rc;
    for (int i = 0; i < rc; i++)
    {
        record->start[i] = vector[2 * i];
        record->end[i] = vector[2 * i + 1];
    }
    return true;
}

// Only a global pattern starts at lastIndex. newLastIndex is cleared up front so that a failed
// match leaves 0; JS_RegExp_MatchAll can pass one variable for both, since the old value arrives
// as a copy.
bool JS_RegExp_Exec(const SJSPattern& pattern, const char* subject, int length, bool global, int lastIndex,
                    SJSMatchRecord* record, int* newLastIndex)
{
    int start = global ? lastIndex : 0;
    *newLastIndex = 0;
    if (start < 0 || start > length) return false;
    if (!JS_RegExp_MatchRecord(pattern, subject, length, start, record)) return false;
    *newLastIndex = record->end[0];
    return true;
}

bool JS_RegExp_Test(const SJSPattern& pattern, const char* subject, int length, bool global, int lastIndex)
{
    int start = global ? lastIndex : 0;
    if (start < 0 || start > length) return false;
    int vector[JS_REGEXP_SHORT_VECTOR];
    // Only success matters here, so a short vector will do: a match with more groups than fit
    // still comes back as a count, not as an error.
    return JS_RegExp_Match(pattern, subject, length, start, vector, JS_REGEXP_SHORT_VECTOR, JS_REGEXP_UNKNOWN_EXEC) >=
           0;
}

int JS_RegExp_Search(const SJSPattern& pattern, const char* subject, int length)
{
    int vector[JS_REGEXP_SHORT_VECTOR];
    int rc = JS_RegExp_Match(pattern, subject, length, 0, vector, JS_REGEXP_SHORT_VECTOR, JS_REGEXP_UNKNOWN_SEARCH);
    return rc < 0 ? -1 : vector[0];
}

bool JS_RegExp_MatchAll(const SJSPattern& pattern, const char* subject, int length, std::vector<std::string>* texts)
{
    int lastIndex = 0;
    int previous = 0;
    SJSMatchRecord record;
    texts->clear();
    while (JS_RegExp_Exec(pattern, subject, length, true, lastIndex, &record, &lastIndex))
    {
        // An empty match at the previous end would be found again without end, so the position is
        // moved on by one. For a* on "aa" the first match ends at 2; the next is empty at 2 and
        // moves lastIndex to 3, past the length, so the loop stops with "aa" and an empty text.
        if (lastIndex == previous)
        {
            lastIndex++;
            previous = lastIndex;
        }
        else
        {
            previous = lastIndex;
        }
        texts->push_back(record.PairText(subject, 0));
    }
    return !texts->empty();
}
