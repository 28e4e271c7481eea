#pragma once
// Stand-ins for the containers' value comparison until the data-structure family builds it.

struct RValue;

// Numbers (real, bool, int32, int64) by their difference against epsilon, strings by their bytes, other values by
// kind and then payload. Gives -1, 0 or 1.
int RValue_Compare(const RValue* first, const RValue* second, double epsilon);

// The compiled game's value-against-value test: -1, 0 or 1. Reals and bools: equal within epsilon, else by the sign
// of the difference; strings: by strcmp (a side without text equals only an empty text, else 1); two undefined
// values are equal; any other pair: -1 when the first is a real, else 1.
int Pending_RValueCompare(const RValue* a, const RValue* b, double epsilon);
