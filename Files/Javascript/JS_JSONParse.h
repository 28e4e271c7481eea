// JSON.parse's reader: the text straight into script values (objects, Arrays, strings, numbers), with the runner's
// JSON reader's grammar, its bound on nesting and its positions of failure.
#pragma once

#include "Files/Base/RValue.h"

#include <cstddef>

// Reads the zero-terminated text of length bytes into out (which holds nothing counted). True when it read a value;
// otherwise false with *stoppedAt the offset it stopped at (length when the text ran out first).
bool JS_JSONParseText(const char* text, size_t length, RValue* out, size_t* stoppedAt);
