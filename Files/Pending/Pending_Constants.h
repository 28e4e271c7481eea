#pragma once
// Placeholder for the built-in constants until they are built: no name is found.

struct RValue;

// The value of the last constant whose name equals name ignoring case, or null.
RValue* Code_Constant_Find(const char* name);
