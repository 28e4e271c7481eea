#pragma once
// Placeholder for the collector until it is built.
#include <cstdint>

void GC_NumberGenerations();

// The collector's generations are not built yet: nothing to free.
void GC_FreeGenerations();
