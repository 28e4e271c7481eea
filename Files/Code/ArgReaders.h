// Argument readers: built-ins read argument #i (0-based) of their argument array through these, which convert it to
// the native type wanted and raise the standard run-time error (naming the current built-in, i + 1 and the kind)
// when the value cannot serve; the reader then returns its default.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

double TKGR(RValue* args, int index);          // default 0
float TKGF(RValue* args, int index);           // strings refused; default 0
int32_t TKGI32(RValue* args, int index);       // reals truncated through 64 bits; default 0
uint32_t TKGU32(RValue* args, int index);      // the TKGI32 bits read unsigned; default 0
int64_t TKGI64(RValue* args, int index);       // default 0
bool TKGB(RValue* args, int index);            // reals true above 0.5, integers above 0; default false
intptr_t TKGPtrOrInt(RValue* args, int index); // default -1
void* TKGPtr(RValue* args, int index);         // pointers only; default null
// The text of a string argument, or the text form of a number, object or bool argument; null when refused. A text
// made from a non-string argument lives until the built-in call that read it returns (ArgReaders_ReleaseTexts).
const char* TKGS(RValue* args, int index);

// Texts made by TKGS are kept in a list; a built-in call remembers the list's length on entry and releases the texts
// made during it on return.
int ArgReaders_TextMark();
void ArgReaders_ReleaseTexts(int mark);
