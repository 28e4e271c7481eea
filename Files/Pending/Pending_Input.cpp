#include "Files/Pending/Pending_Input.h"

bool Language_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void VirtualButtons_ReadOptions(IniFile*) {}

void ViewInput_UpdateEvents() {}

void ViewInput_HandleEvent(const MCEvent&) {}

void IO_Init() {}
void IO_CloseRecording() {}
void IO_FreeHandlers() {}
void InitInteractionFunctions() {}
void InitGamepadFunctions() {}
void InitPushNotificationFunctions() {}
void InitTamrikFunctions() {}
