/*
 * Answers each lookup with null, whatever text it is given.
 */
#include "Files/Pending/Pending_EmbeddedImages.h"

TKTPageEntry* EmbeddedImage_FindContaining(const char*)
{
    return nullptr;
}
