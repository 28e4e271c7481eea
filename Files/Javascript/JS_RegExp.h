// The regular-expression engine of the ECMAScript runtime over PCRE 8: flags, compiling, matching with the runtime's
// lastIndex rules, and the match records that exec, match, replace and split read. Positions are byte offsets into the
// UTF-8 subject.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct real_pcre;
struct pcre_extra;

// A compiled pattern and its study data (either may be null), as a RegExp object keeps them.
struct SJSPattern
{
    real_pcre* code = nullptr;
    pcre_extra* study = nullptr;
};

struct SJSRegExpFlags
{
    bool global = false;
    bool ignoreCase = false;
    bool multiline = false;
};

// Match vector sizes: exec, match, replace and split pass 100 entries (33 pairs), test and search 30 (10 pairs).
constexpr int JS_REGEXP_VECTOR = 100;
constexpr int JS_REGEXP_SHORT_VECTOR = 30;
constexpr int JS_REGEXP_MAX_PAIRS = JS_REGEXP_VECTOR / 3;

// Bounds on one match, so that a pattern that backtracks without end (such as (a+)+b over a long run of a's) gives up
// instead of holding the frame or exhausting the stack. Reaching either counts as no match.
constexpr unsigned long JS_REGEXP_MATCH_LIMIT = 1000000;
// The recursion depth allowed for one match: a stack budget divided by the size of the matcher's frame.
unsigned long JS_RegExp_RecursionLimit();

// The error line texts for codes PCRE has no line of its own for; exec, test and replace print the first, search the
// second.
constexpr const char* JS_REGEXP_UNKNOWN_EXEC = "unkown error\n";
constexpr const char* JS_REGEXP_UNKNOWN_SEARCH = "unknown error\n";

// Reads a flags text: each of g, i and m at most once. False for a repeated or any other character.
bool JS_RegExp_ParseFlags(const char* text, SJSRegExpFlags* flags);
// "g", "i", "m" in that order for the flags that are set.
std::string JS_RegExp_FlagsText(bool global, bool ignoreCase, bool multiline);

// Compiles the pattern (caseless for i, multiline for m, always the JavaScript-compatible syntax, bytes rather than
// UTF-8) and studies it. On a syntax error the result has no code and errorText is PCRE's message.
SJSPattern JS_RegExp_Compile(const char* source, const SJSRegExpFlags& flags, const char** errorText);
// Releases the code and the study data.
void JS_RegExp_Free(SJSPattern* pattern);
// Number of capture groups of the pattern.
int JS_RegExp_CaptureCount(const SJSPattern& pattern);

// One pcre_exec from start over length bytes, with the match bounds applied. Returns the number of pairs filled (a
// vector too small for every pair counts as full), or -1 for no match. A failure other than no match writes its error
// line to the debug console (unknownText for codes without a line of their own) and counts as no match. A start
// beyond the subject finds nothing.
int JS_RegExp_Match(const SJSPattern& pattern, const char* subject, int length, int start, int* vector, int vectorSize,
                    const char* unknownText);

// One match: its pair count and each pair's start and end (-1 for a group that took no part).
struct SJSMatchRecord
{
    int pairCount = 0;
    int start[JS_REGEXP_MAX_PAIRS] = {};
    int end[JS_REGEXP_MAX_PAIRS] = {};

    // Pair i's text: empty for a group that took no part or a pair at or beyond the pair count.
    std::string PairText(const char* subject, int i) const;
};

// A match from start (vector of 100 entries) into record; false when there is none.
bool JS_RegExp_MatchRecord(const SJSPattern& pattern, const char* subject, int length, int start,
                           SJSMatchRecord* record);

// exec's matching: the search starts at lastIndex for a global pattern, else at 0; a start outside 0 .. length and a
// failed search give false and set newLastIndex to 0; a match sets newLastIndex to its end, global or not.
bool JS_RegExp_Exec(const SJSPattern& pattern, const char* subject, int length, bool global, int lastIndex,
                    SJSMatchRecord* record, int* newLastIndex);
// test: the same start rule; true when a match exists. lastIndex is not changed.
bool JS_RegExp_Test(const SJSPattern& pattern, const char* subject, int length, bool global, int lastIndex);
// search: the start of the first match from 0, or -1.
int JS_RegExp_Search(const SJSPattern& pattern, const char* subject, int length);
// match with a global pattern: the texts of every match, found by exec from lastIndex 0 on, stepping one byte past an
// empty match. False when there was none (the result is then null). lastIndex ends at 0.
bool JS_RegExp_MatchAll(const SJSPattern& pattern, const char* subject, int length, std::vector<std::string>* texts);
