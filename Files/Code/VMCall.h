// The interpreter's view of the scripts: the bytecode each script index runs. The script loader fills it when it
// prepares scripts whose code has no native function.
#pragma once

struct SVMCode;

// Number of script indices the table can hold; larger indices name no script.
constexpr int VM_SCRIPT_TABLE_SIZE = 400001;

void VM_SetScriptCode(int index, const SVMCode* code);
// The bytecode of script number index, or null when none was set.
const SVMCode* VM_GetScriptCode(int index);
// Forgets every script (shutdown, game restart).
void VM_ClearScriptCodes();
