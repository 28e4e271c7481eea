#include "Files/Graphics_API/ImageDecode.h"

#include <cstdlib>

uint8_t* GR_AllocPixels(size_t bytes, bool clear)
{
    return static_cast<uint8_t*>(clear ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1));
}

void GR_FreePixels(void* pixels)
{
    std::free(pixels);
}
