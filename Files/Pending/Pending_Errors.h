#pragma once
// Placeholder for run-time error reporting and the error window until they are built. VM_Error reports and ends
// the process with status 1 (or the game, when a game is chained), as the real routine does in normal play.
void Error_Show(const char* text, bool fatal);
__attribute__((format(printf, 1, 2))) void VM_Error(const char* format, ...);
void ShowMessageM(const char* text);
