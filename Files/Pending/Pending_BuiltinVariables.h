#pragma once
// Placeholder for the built-in global and instance variables until they are built: no entries are registered, and
// the working directory is kept as the directory part of the game path.

// Register the instance built-ins and the global built-ins (the latter ending with the platform's variables) through
// Variable_BuiltIn_Add.
void Variable_BuiltIn_AddInstanceVariables();
void Variable_BuiltIn_AddGlobalVariables();
void Variable_InitWorkingDirectory(const char* gamePath);
