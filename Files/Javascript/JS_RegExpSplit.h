// The split algorithms of String.prototype.split over UTF-8 bytes: by a separator text or by a pattern, up to a limit
// of pieces.
#pragma once

#include "Files/Javascript/JS_RegExp.h"

#include <cstdint>
#include <string>
#include <vector>

// The limit argument already converted with ToNumber: NaN, ±0 and the infinities give 0, other numbers are truncated
// to an unsigned 32-bit value.
uint32_t JS_Split_Limit(double number);

// A piece of a subject: its first byte and its length.
struct SJSSplitPiece
{
    int start;
    int length;
};

// Pieces of subject between occurrences of separator, compared byte by byte; an empty separator splits between every
// two bytes. An empty subject gives one empty piece, or none for an empty separator.
std::vector<SJSSplitPiece> JS_Split_TextPieces(const char* subject, int length, const char* separator, uint32_t limit);
// The same pieces as texts.
std::vector<std::string> JS_Split_Text(const char* subject, int length, const char* separator, uint32_t limit);

// Pieces of subject between matches of the pattern, each followed by the texts of the match's groups (empty for a
// group that took no part). An empty match where a piece begins is skipped. An empty subject gives one empty piece
// unless the pattern matches the empty text.
std::vector<std::string> JS_Split_RegExp(const SJSPattern& pattern, const char* subject, int length, uint32_t limit);
