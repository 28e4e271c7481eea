// Items a call level leaves on the interpreter's stack when it ends without consuming them: an error stops the frame,
// an exception passes through or is caught below them, or the level returns from inside a with block or loop. The
// stack holds untyped bytes, so the verifier's run of the level's code tells which of them own memory.
#pragma once

#include <cstdint>

struct RValue;
struct SVMFrame;

// The offset of the instruction the running level stands at (the one running, or the call it waits in), or -1.
int32_t VM_LevelInstruction(const SVMFrame* frame);

// Releases the items the running level holds, from its bottom (the call record) up, as the verifier's run of its
// code types them before the instruction at `at` (the end when at is the code size). withoutOperands leaves that
// instruction's own operands to its handler; bytes >= 0 is the level's stack depth, which picks the way the code
// reached its end; keepTop items at the top are left as they are. The caller forgets the released items. Returns the
// bytes all the items take (kept ones too), or -1 when the code does not tell them (nothing is released then).
int32_t VM_ReleaseLevelItems(SVMFrame* frame, int32_t at, bool withoutOperands, int32_t bytes = -1, int keepTop = 0);

// A frame that stopped or that an exception passes through: every script level still running returns (its items,
// arguments and locals released) and the base level's items are released. sp is the innermost level's stack top:
// the result of a call that completed there goes to result (or is released in a script level).
void VM_ReleaseAbandonedLevels(SVMFrame* frame, uint8_t* sp, RValue* result);
