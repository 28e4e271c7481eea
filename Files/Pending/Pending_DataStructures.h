// Placeholder until the data structures land: the ds_grid operations the CSV reader needs. No grid can be made, so
// load_csv reports -1.
#pragma once

#include <cstdint>

// A new ds_grid of the given size; its index, or -1.
int32_t CsvGrid_Create(int32_t width, int32_t height);
// Sets cell (x, y), already checked to lie inside the grid, to a string value of the text.
bool CsvGrid_SetText(int32_t grid, int32_t x, int32_t y, const char* text);
void CsvGrid_Destroy(int32_t grid);
