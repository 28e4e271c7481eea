#pragma once
// Placeholder for the collector until it is built.
#include <cstdint>

void GC_NumberGenerations();
