/*
 * Hands out and takes back pixel memory through MemoryManager, passing the clear flag on
 * unchanged.
 */
#include "Files/Graphics_API/ImageDecode.h"

#include "Files/Support/MemoryManager.h"

uint8_t* GR_AllocPixels(size_t bytes, bool clear)
{
    return static_cast<uint8_t*>(MemoryManager::Alloc(bytes, "Files/Graphics_API/JPEG_Main", __LINE__, clear));
}

void GR_FreePixels(void* pixels)
{
    MemoryManager::Free(pixels);
}
