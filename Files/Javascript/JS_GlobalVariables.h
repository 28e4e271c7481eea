// The built-in variables that belong to the game as a whole rather than to each instance: the realm's `ov` object gets
// accessor properties for these, and game instances get them for every other built-in variable.
#pragma once

constexpr int JS_GLOBAL_BUILTIN_VARIABLE_COUNT = 126;
extern const char* const g_JSGlobalBuiltinVariables[JS_GLOBAL_BUILTIN_VARIABLE_COUNT];

// True when the name is one of the list (exact byte comparison).
bool JS_IsGlobalBuiltinVariable(const char* name);
