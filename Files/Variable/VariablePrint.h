#pragma once

struct RValue;
struct tagIConsole;

// Writes the debug text of a value to a console (reals without a fraction as integers, strings quoted, arrays as
// nested braces cut after 30 rows and 30 elements).
void Variable_PrintValue(tagIConsole* console, RValue* value);
