/*
 * Accepts the audio chunks without reading them and finds no sound by name. Registration is the
 * one call that does work, handing over to the shared game built-ins.
 */
#include "Files/Pending/Pending_Sound.h"

#include "Files/Pending/Pending_GameBuiltins.h"

bool Audio_Load(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
bool AudioGroup_Load(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
bool Audio_WAVs(uint8_t*, uint32_t, uint8_t*, int)
{
    return true;
}

int Audio_FindSound(const char*)
{
    return -1;
}
void InitSoundFunctions()
{
    Pending_RegisterSoundBuiltins();
}
void Audio_Prepare() {}
