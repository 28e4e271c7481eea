// ECMAScript exceptions: a throw never unwinds the native stack. The thrown value waits in one pending slot, the
// runtime is marked as unwinding and the interpreter activation holding the nearest try handler is moved to it; every
// native routine in between sees the mark (result code 2) and returns, and the dispatch loops leave every activation
// that is not the catching one.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <cstdint>

class CInstance;
struct SVMFrame;

// The runtime-wide exception state (main thread only). The dispatch loops read the first four.
extern bool JS_ExceptionPending; // unwinding: set from the throw until the catching activation resumes
extern SVMFrame* JS_CatchFrame;  // the activation whose handler was chosen, or null
extern uint8_t* JS_CatchStack;   // the stack position at which the catching call level resumes
extern RValue JS_ThrownValue;    // the value last thrown (owns one reference)
extern bool JS_ExceptionThrown;  // set by every throw, cleared when a catch block has taken the exception

// JS_EXCEPTION while unwinding, else JS_OK.
int JS_PendingResult();

// Throws value: it becomes the pending exception and the nearest handler is searched for.
void JS_Throw(const RValue* value);
// The search for a handler from the running activation outward; an exception nobody handles is reported.
void JS_FindExceptionHandler();
// Raise a new SyntaxError / RangeError with the message.
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowRangeError(const char* message);
// Forgets the pending exception and every mark (shutdown, tests).
void JS_ClearExceptionState();

// Frees the handler records a call record still holds when its call level ends.
void JS_FreeHandlers(void* tryRecord);

// Support built-ins of compiled code.
TK_BUILTIN(F_JS_TryHook);
TK_BUILTIN(F_JS_TryUnhook);
TK_BUILTIN(F_JS_ThrowValue);
TK_BUILTIN(F_JS_FinishCatch);
TK_BUILTIN(F_JS_FinishFinally);
