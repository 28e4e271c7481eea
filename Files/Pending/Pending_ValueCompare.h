#pragma once
// Stand-in for the containers' value comparison until the data-structure family builds it: numbers (real, bool,
// int32, int64) by their difference against epsilon, strings by their bytes, other values by kind and then payload.
// Gives -1, 0 or 1.

struct RValue;

int RValue_Compare(const RValue* first, const RValue* second, double epsilon);
