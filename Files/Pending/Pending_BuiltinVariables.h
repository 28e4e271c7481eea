#pragma once
// Placeholder for the built-in global variables until they are built: no entries are registered, and
// the working directory is kept as the directory part of the game path.

// Register the global built-ins (ending with the platform's variables) through Variable_BuiltIn_Add.
void Variable_BuiltIn_AddGlobalVariables();
void Variable_InitWorkingDirectory(const char* gamePath);
