// Running a code object, whether it is a compiled unit or bytecode.
#pragma once

class CCode;
class CInstance;
struct RValue;

// The "relative" switch of drag-and-drop actions.
extern bool g_bActionRelative;
void Action_SetRelative(int n);
bool Action_GetRelative();

// Runs code with self and other: a compiled unit, the interpreter for bytecode, or a copy of a constant into result.
// Always true; errors are reported by the code itself.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, bool argumentFlag);
