// Tracked allocation for compiled code: the memory manager's operations under this module's source tag. Compiled
// units free string texts with Code_Free.
#pragma once

#include <cstddef>

void* Code_Alloc(size_t size);
void* Code_Realloc(void* block, size_t size);
void Code_Free(void* block);
