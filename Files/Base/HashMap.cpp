/*
 * Hands out zeroed blocks, so each new cell reads as empty.
 */
#include "Files/Base/HashMap.h"

#include <cstdlib>

void* HashMap_AllocCells(size_t bytes)
{
    return calloc(1, bytes);
}

void HashMap_FreeCells(void* cells)
{
    free(cells);
}
