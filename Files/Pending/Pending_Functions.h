#pragma once
// Placeholder for the general built-in families (math, actions, resources, misc, other platforms) until
// they are built: nothing is registered.
void InitActionFunctions();
