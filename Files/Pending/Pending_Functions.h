#pragma once
// Placeholder for the general built-in families (actions, resources) until they are built: nothing is registered.
void InitActionFunctions();
