/*
 * Reports success for any chunk without touching its bytes; clearing does nothing.
 */
#include "Files/Pending/Pending_Fonts.h"

bool Font_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Font_Clear() {}
