#pragma once
// Placeholder for the general built-in families (game, math, actions, resources, misc, other platforms) until
// they are built: nothing is registered.
void InitGameFunctions();
void InitActionFunctions();
void InitResourceFunctions();
