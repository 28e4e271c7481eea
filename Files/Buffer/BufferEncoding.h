#pragma once
// The bytes a script value becomes for a buffer data type, shared by the typed writes, Poke and Fill.
#include "Files/Base/RValue.h"

#include <cstdint>

// Numbers are stored little-endian in number; texts point at the argument reader's text, which lives until the caller
// releases the argument texts (ArgReaders_ReleaseTexts).
struct SBufferEncoded
{
    uint8_t number[8];
    const uint8_t* bytes;
    int length;
};

// False for f16, numbers outside the type table and a value that yields no text.
bool Buffer_EncodeValue(int type, RValue* value, SBufferEncoded* out);
