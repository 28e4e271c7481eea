#pragma once
#include "Files/Code/Builtins.h"

struct RValue;
class CInstance;

// The call-stack text recorded by script objects created while the object trace option is on. Nothing fills the
// text in this system, so it is empty; the buffer is shared and valid until the next call.
const char* VM_GetCallStack();

// debug_get_callstack: a new 1-D array with one text per stack-trace frame, innermost first ("name" when the line is
// unknown, else "name:line" with the line counted from 1), followed by a real 0.
TK_BUILTIN(F_DebugGetCallstack);
