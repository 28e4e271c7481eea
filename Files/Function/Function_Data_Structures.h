// The ds container built-ins: their registration, the grid back ends that release mode chooses, and the typed grid
// entries of compiled code. The containers, their pools and lock and the native services are in
// Files/Support/Support_DS.h.
#pragma once

#include "Files/Support/Support_DS.h"

#include <cstdint>

// Registers every container built-in and installs the collector's walk over container contents.
void InitDSFunctions();
// Chooses the validating (true) or the release-mode back ends of ds_grid_set and ds_grid_get.
void DS_SetGridChecks(bool validating);
bool DS_GridChecksOn();
// Typed entries of compiled code: set like the validating ds_grid_set; get gives the stored cell, null after the
// missing-structure report, cell (0, 0) for a position outside (null for a grid without cells). In release mode
// positions outside the grid are ignored silently (set) or give null (get).
void F_DsGridSet_Direct(int32_t id, int32_t x, int32_t y, RValue* value);
RValue* F_DsGridGet_Direct(int32_t id, int32_t x, int32_t y);
