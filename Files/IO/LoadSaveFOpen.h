// File handles of the file_bin_* and file_text_* built-ins: a handle holds the whole file in a growing buffer while it
// is open and writes it back into the save area when it is closed.
#pragma once

#include <cstdint>

class IBuffer;

struct SFileHandle
{
    IBuffer* buffer;   // the bytes; its position is the file position and its size the file size
    uint8_t text;      // opened with 't'
    char* path;        // written back to on close, or null
    uint8_t writeBack; // set for the writing modes
};

// Opens by a stdio-style mode: 'r' and 'a' read the file (the bundle, else the save area; 't' skips a UTF-8 byte-order
// mark), 'w', 'a' and '+' write it back on close ('a' starts at the end). Null when nothing was read and the mode
// does not write.
SFileHandle* LoadSave_FOpen(const char* path, const char* mode);
// Writes a writable handle back into the save area, then frees it.
void LoadSave_FClose(SFileHandle* handle);
int32_t LoadSave_FTell(SFileHandle* handle);
// Whence 0 from the start, 1 from the position, 2 from the end; any other whence does not move. The new position.
int32_t LoadSave_FSeek(SFileHandle* handle, int32_t offset, int32_t whence);
bool LoadSave_FEof(SFileHandle* handle);
// At the end, or at a carriage return or line feed; does not move.
bool LoadSave_FEoln(SFileHandle* handle);
// The byte at the position as a signed char, moving on by one; -1 (still moving on) at or past the end.
int32_t LoadSave_FGetC(SFileHandle* handle);
// Skips white space and reads the longest number strtod accepts; the characters used (0: value 0).
int32_t LoadSave_FReadReal(SFileHandle* handle, double* value);
int32_t LoadSave_FRead(void* destination, int32_t size, int32_t count, SFileHandle* handle);
// Writes the text with every line feed that does not follow a carriage return written as carriage return + line
// feed; the bytes written.
int32_t LoadSave_FWriteText(SFileHandle* handle, const char* text);
int32_t LoadSave_FWrite(const void* source, int32_t size, int32_t count, SFileHandle* handle);
// A handle over a copy of the bytes that is never written back.
SFileHandle* LoadSave_FOpenBytes(const void* bytes, int32_t length);
