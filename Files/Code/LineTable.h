#pragma once

#include <cstdint>

// One entry of a code object's line table: a code offset and the source position (in UTF-8 characters) of the
// statement that starts there. A line table is an i32 byte size followed by its entries in increasing code offset.
struct SLineTableEntry
{
    int32_t codeOffset;
    int32_t sourcePos;
};

// The last entry whose code offset is not above codeOffset; null without a table, with fewer than 8 bytes of
// entries, or when the first entry lies after codeOffset.
const SLineTableEntry* VM_FindLineEntry(const void* lineTable, int32_t codeOffset);

// The text of the source line holding the entry's position, in a shared buffer of 256 bytes (valid until the next
// call); "<unknown source line>" for a null entry.
const char* VM_GetSourceLineText(const SLineTableEntry* entry, const char* source);

// The line number (from 1) of the entry's position, following "#line name N" markers: the line after such a
// marker is line N. With nameOut given, a marker's name is returned as a malloc'd copy (else null) that the caller
// frees. -1 for a null entry.
int VM_GetLineNumber(const SLineTableEntry* entry, const char* source, char** nameOut);
