// The debug built-ins of the Misc group (debug messages, debug commands, the call stack), the window handles, the
// compatibility built-ins that do nothing here, and the Windows 8 group of stubs.
#pragma once

void InitDebugFunctions();
void InitWin8Functions();

// Records the text in the debugger's tag list (category 1) when the game data allows debugger features (new-format
// data whose header's first byte is clear).
void Debug_TagIfAllowed(const char* text);
