/*
 * Replaces text in two phases: matches are first collected as records of byte offsets, then the
 * result is built by copying the gaps and letting a callback append each substitute. Pattern
 * search and plain text search fill the same record type, so one builder serves both. The builder
 * needs the matches in ascending order without overlap, because each gap starts where the previous
 * match ended.
 */
#include "Files/Javascript/JS_RegExpReplace.h"

#include "Files/Support/UTF8.h"

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void JS_RegExp_ExpandTemplate(std::string& out, const char* replacement, const char* subject, int length,
                              const SJSMatchRecord& match, bool groupReferences)
{
    for (const char* p = replacement; *p != 0; p++)
    {
        // A dollar sign at the very end has no character after it to select a form, so it is
        // copied like ordinary text.
        if (*p != '$' || p[1] == 0)
        {
            out += *p;
            continue;
        }
        char next = p[1];
        if (next == '$')
        {
            out += '$';
        }
        else if (next == '&')
        {
            out.append(subject + match.start[0], static_cast<size_t>(match.end[0] - match.start[0]));
        }
        else if (next == '`')
        {
            out.append(subject, static_cast<size_t>(match.start[0]));
        }
        else if (next == '\'')
        {
            out.append(subject + match.end[0], static_cast<size_t>(length - match.end[0]));
        }
        else if (groupReferences && IsDigit(next))
        {
            int group = next - '0';
            // With 12 pairs, $11 means pair 11, and $15 uses up both digits but adds nothing. With
            // 3 pairs, $11 is pair 1 followed by a plain 1.
            if (match.pairCount >= 10 && IsDigit(p[2]))
            {
                group = group * 10 + (p[2] - '0');
                p++;
            }
            if (group < match.pairCount) out += match.PairText(subject, group);
        }
        else
        {
            // Without group references, $1 ends up here too and stays in the text as written.
            out += '$';
            out += next;
        }
        // Skips the character after the dollar sign; the loop's own step skips one more.
        p++;
    }
}

std::vector<SJSMatchRecord> JS_RegExp_FindForReplace(const SJSPattern& pattern, const char* subject, int length,
                                                     bool global)
{
    std::vector<SJSMatchRecord> matches;
    SJSMatchRecord record;
    int start = 0;
    while (start <= length && JS_RegExp_MatchRecord(pattern, subject, length, start, &record))
    {
        matches.push_back(record);
        if (!global) break;
        int next = record.end[0];
        if (next == start) next++; // an empty match where the search began: move on so it cannot repeat
        start = next;
    }
    return matches;
}

bool JS_Text_FindForReplace(const char* subject, const char* search, SJSMatchRecord* match)
{
    const char* found = UTF8_Find(subject, search);
    if (found == nullptr) return false;
    // The match covers as many characters of the subject as the search has.
    const char* end = found;
    // Searching for "é" in "aéb" finds offset 1, and one decoding step moves end to 3.
    for (const char* s = search; *s != 0 && *end != 0;)
    {
        UTF8_DecodeChar(&s);
        UTF8_DecodeChar(&end);
    }
    match->pairCount = 1;
    match->start[0] = static_cast<int>(found - subject);
    match->end[0] = static_cast<int>(end - subject);
    return true;
}

bool JS_RegExp_BuildReplaced(const char* subject, int length, const std::vector<SJSMatchRecord>& matches,
                             const JSReplacer& replacer, std::string* out)
{
    out->clear();
    if (matches.empty())
    {
        out->assign(subject, static_cast<size_t>(length));
        return true;
    }
    out->reserve(static_cast<size_t>(length));
    int kept = 0; // end of the text already copied
    // For "a-b-c" with matches 1..2 and 3..4 and the substitute "+", kept goes 0, 2, 4 and the
    // output grows as a, +, b, +, with c added after the loop.
    for (const SJSMatchRecord& match : matches)
    {
        out->append(subject + kept, static_cast<size_t>(match.start[0] - kept));
        if (!replacer(match, *out)) return false;
        kept = match.end[0];
    }
    out->append(subject + kept, static_cast<size_t>(length - kept));
    return true;
}
