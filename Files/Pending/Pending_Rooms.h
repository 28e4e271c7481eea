#pragma once
// Placeholder for the parts of rooms not built yet: the layer built-ins.
// No layer built-ins are registered until they are built.
void InitLayerFunctions();
