/*
 * Cuts a subject into pieces in one forward scan, tracking where the current piece starts. Text
 * separators are compared as bytes and yield offsets and lengths, which can be turned into strings
 * later; pattern separators yield strings at once, because group texts join the same list. The
 * limit is checked after each piece or group text that a separator produces, and the rest of the
 * subject closes the list.
 */
#include "Files/Javascript/JS_RegExpSplit.h"

#include <cmath>
#include <cstring>

uint32_t JS_Split_Limit(double number)
{
    if (!std::isfinite(number) || number == 0) return 0;
    double low = std::fmod(std::trunc(number), 4294967296.0);
    // fmod keeps the sign of its argument, so negatives are shifted into range before the cast: -1
    // becomes 4294967295, while 4294967298.7 becomes 2.
    if (low < 0) low += 4294967296.0;
    return static_cast<uint32_t>(low);
}

// The first occurrence of separator at or after from whose end differs from pieceStart; -1 when there is none. An
// occurrence starts inside the subject. Candidates are found by the separator's first byte.
static int FindSeparator(const char* subject, int length, const char* separator, int separatorLength, int from,
                         int pieceStart)
{
    if (separatorLength == 0)
    {
        // An empty separator must not cut at the piece's own start, or the scan would stand still.
        // In "abc" the cuts fall at 1 and 2; position 3 is the end and gives -1.
        const int e = from == pieceStart ? from + 1 : from;
        return e < length ? e : -1;
    }
    // A separator longer than the subject makes this negative, so the loop does not run.
    const int lastStart = length - separatorLength;
    for (int e = from; e <= lastStart;)
    {
        const void* found = std::memchr(subject + e, separator[0], static_cast<size_t>(lastStart - e + 1));
        if (found == nullptr) return -1;
        e = static_cast<int>(static_cast<const char*>(found) - subject);
        // The first byte is already known to match, so only the rest is compared; lastStart keeps
        // that comparison inside the subject.
        if (e + separatorLength != pieceStart &&
            std::memcmp(subject + e + 1, separator + 1, static_cast<size_t>(separatorLength - 1)) == 0)
            return e;
        e++;
    }
    return -1;
}

std::vector<SJSSplitPiece> JS_Split_TextPieces(const char* subject, int length, const char* separator, uint32_t limit)
{
    std::vector<SJSSplitPiece> pieces;
    // A limit of 0 has to be handled up front, since the later check comes after a piece was
    // added.
    if (limit == 0) return pieces;
    int separatorLength = static_cast<int>(std::strlen(separator));
    if (length == 0)
    {
        if (separatorLength > 0) pieces.push_back({0, 0});
        return pieces;
    }
    int p = 0;
    for (;;)
    {
        int e = FindSeparator(subject, length, separator, separatorLength, p, p);
        if (e < 0)
        {
            pieces.push_back({p, length - p});
            return pieces;
        }
        pieces.push_back({p, e - p});
        // With limit 2, "a,b,c" stops here after "b" and the tail is not added.
        if (pieces.size() >= limit) return pieces;
        p = e + separatorLength;
        // A separator that ends the subject leaves an empty last piece: "a," gives "a" and "".
        if (p == length)
        {
            pieces.push_back({length, 0});
            return pieces;
        }
    }
}

std::vector<std::string> JS_Split_Text(const char* subject, int length, const char* separator, uint32_t limit)
{
    std::vector<std::string> texts;
    for (const SJSSplitPiece& piece : JS_Split_TextPieces(subject, length, separator, limit))
        texts.emplace_back(subject + piece.start, static_cast<size_t>(piece.length));
    return texts;
}

std::vector<std::string> JS_Split_RegExp(const SJSPattern& pattern, const char* subject, int length, uint32_t limit)
{
    std::vector<std::string> pieces;
    if (limit == 0) return pieces;
    SJSMatchRecord match;
    if (length == 0)
    {
        if (!JS_RegExp_MatchRecord(pattern, subject, 0, 0, &match)) pieces.emplace_back();
        return pieces;
    }
    int p = 0;
    // p is where the current piece starts and i where the next search starts; they differ only
    // after a skipped empty match.
    int i = 0;
    for (;;)
    {
        if (i >= length || !JS_RegExp_MatchRecord(pattern, subject, length, i, &match) || match.start[0] >= length)
        {
            pieces.emplace_back(subject + p, static_cast<size_t>(length - p));
            return pieces;
        }
        if (match.end[0] == p)
        {
            i++; // an empty match where the piece begins separates nothing
            continue;
        }
        pieces.emplace_back(subject + p, static_cast<size_t>(match.start[0] - p));
        if (pieces.size() >= limit) return pieces;
        // Group texts count toward the limit like pieces: /(,)/ on "a,b" gives "a", "," and "b",
        // and with limit 2 only the first two.
        for (int group = 1; group < match.pairCount; group++)
        {
            pieces.push_back(match.PairText(subject, group));
            if (pieces.size() >= limit) return pieces;
        }
        p = match.end[0];
        i = p;
        if (p == length)
        {
            pieces.emplace_back();
            return pieces;
        }
    }
}
