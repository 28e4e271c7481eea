#include "Files/Pending/Pending_Sound.h"

bool Audio_Load(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
bool Sound_Init(uint8_t*, uint32_t, uint8_t*)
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
bool Wave_Init(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Sound_ResetTable() {}
void SoundHardware_ReadOptions(IniFile*) {}

int Sound_Find(const char*)
{
    return -1;
}

int Audio_FindSound(const char*)
{
    return -1;
}
void SoundHardware_Init() {}
void InitSoundFunctions() {}
bool Sound_Prepare()
{
    return true;
}
void Audio_Prepare() {}
void SoundHardware_Stop() {}
void Sound_FreeAll() {}

void SoundTick() {}
