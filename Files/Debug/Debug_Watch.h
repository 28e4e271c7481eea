#pragma once
// Watch expressions and breakpoint conditions: bytecode the debugger compiles against the game's names, patched with
// the runner's variable and function ids and run in a frame of its own with errors kept quiet.
#include <cstdint>

struct RValue;
class CDebugReader;

// Reads one expression from the request buffer at its position (text, code, variable and function patches, strings,
// end markers), checks it against the packet and evaluates it. result receives the value, or the string "Unable to
// evaluate" when the expression is malformed or its run raised an error; false in that case.
bool Debug_EvaluateExpression(CDebugReader& request, RValue* result);
// Evaluates breakpoint condition bytes (an expression without its id); failed is set when it could not be evaluated.
double Debug_EvaluateCondition(const uint8_t* bytes, uint32_t length, bool* failed);
// Frees the instance that stands for self and other in watches run outside code.
void Debug_FreeWatchInstance();
