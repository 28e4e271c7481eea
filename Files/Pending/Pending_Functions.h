#pragma once
// Placeholder for the general built-in families (game, math, actions, resources, misc) until they are built: nothing
// is registered.
void InitGameFunctions();
void InitMathFunctions();
void InitActionFunctions();
void InitResourceFunctions();
void InitMiscFunctions();
