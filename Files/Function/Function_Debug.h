// The debug built-ins of the Misc group (debug messages, debug commands, the call stack), the window handles, the
// compatibility built-ins that do nothing here, and the Windows 8 group of stubs.
#pragma once

void InitDebugFunctions();
void InitWin8Functions();

// The interpreter's bad-reference tolerance ("VMBadRefsIgnore" sets it, "VMBadRefsCrash" clears it): while set, a
// store through a value that is neither an object nor an array does nothing, and a call of a value that is not
// callable calls nothing.
extern bool BadReferenceSwitch;

// Records the text in the debugger's tag list when the game data allows it (new-format data whose header's debug
// byte is clear).
void Debug_TagIfAllowed(const char* text);
