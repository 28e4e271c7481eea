#pragma once
// The layer, tile-map and tile built-ins of new-format rooms.

// Registers the 153 layer, tile-map and tile built-ins (the last family of the start-up registration).
void InitLayerFunctions();
