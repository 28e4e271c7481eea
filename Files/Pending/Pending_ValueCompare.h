// Stand-in for the value comparison of the data-structure family (RValue_Compare) until it lands: the compiled game
// compares value against value through it.
#pragma once

struct RValue;

// -1, 0 or 1. Reals and bools: equal within epsilon, else by the sign of the difference; strings: by strcmp (a side
// without text equals only an empty text, else 1); two undefined values are equal; any other pair: -1 when the first
// is a real, else 1.
int Pending_RValueCompare(const RValue* a, const RValue* b, double epsilon);
