#pragma once
// Placeholder for posting a finished asynchronous event until the request list's own poster lands with the file
// layer: a done record at the end of the list that delivers the map as the Other event of the sub-type.
#include <cstdint>

void LoadSave_PostAsyncEvent(int32_t map, int32_t subType);
