// The hex text of the ds containers' little-endian streams: every byte as two upper-case hex digits.
#pragma once

#include <cstdint>

class CStream;
struct RValue;

// The version words of the texts the writers produce and the older ones the readers accept.
constexpr int32_t DS_TEXT_STACK = 102;
constexpr int32_t DS_TEXT_QUEUE = 202;
constexpr int32_t DS_TEXT_LIST = 302;
constexpr int32_t DS_TEXT_MAP = 402;
constexpr int32_t DS_TEXT_PRIORITY = 502;
constexpr int32_t DS_TEXT_GRID = 602;

// The stream's bytes before its position as a new tracked hex text ("" for an empty stream).
char* DSText_FromStream(CStream* stream);
// Fills the stream from a hex text (either case) and rewinds it; false, with the stream left empty, when the text is
// missing, of odd length or holds a character that is not a hex digit.
bool DSText_ToStream(const char* text, CStream* stream);
// Reads the version word and, when it is current (x02) or older (x01), gives the record mode of the records: legacy
// records when asked, else current or older. -1 for any other version.
int DSText_RecordMode(CStream* stream, int32_t currentVersion, bool legacy);
// The text of a version word, a count and that many value records.
char* DSText_WriteCounted(int32_t version, const RValue* slots, int32_t count);
// Decodes a text that begins with a version word and a count: the count (the stream then at the first record) and
// the record mode, or -1 when the text is not accepted.
int32_t DSText_OpenCounted(const char* text, int32_t version, bool legacy, CStream* stream, int* mode);
// Reads n records into the slots.
void DSText_ReadRecords(CStream* stream, RValue* slots, int32_t n, int mode);
// Reads an element count that the rest of the stream can hold (each element needs at least 4 bytes); -1 otherwise.
int32_t DSText_ReadCount(CStream* stream);
