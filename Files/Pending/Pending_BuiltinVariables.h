#pragma once
// Placeholder for the built-in instance variables until they are built: no entries are registered.

// Registers the instance built-ins through Variable_BuiltIn_Add.
void Variable_BuiltIn_AddInstanceVariables();
