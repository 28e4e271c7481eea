/*
 * Accepts the options chunk unread and answers with fixed settings: new audio off and spatial
 * index off.
 */
#include "Files/Pending/Pending_Options.h"

bool Options_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Options_SetDefaults() {}
bool Options_UseNewAudio()
{
    return false;
}
void Options_ReadMacSection(IniFile*) {}

bool SpatialIndexEnabled = false;
