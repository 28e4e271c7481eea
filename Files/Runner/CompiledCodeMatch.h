#pragma once
// A program with compiled code runs only game files whose code is its own: the compiled code table is bound to the
// file's code by index, and a unit reached through the wrong calling convention is undefined behaviour.
#include <string>

struct SCompiledGameInfo;

// True when the loaded game file may run on the descriptor's code table: the program has no code table, the file has
// no code chunk (the program's own files carry none: their code is the table), or every entry of the file's code
// chunk names the unit at its index, and the file binds script units only to its scripts and every other unit only
// to code run with (self, other). Otherwise false with the first mismatch in *reason. Call after the main pass.
bool CompiledGameInfo_MatchesFile(const SCompiledGameInfo* info, std::string* reason);
