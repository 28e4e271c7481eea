#pragma once
// Placeholder for the input layer and language texts until they are built: the chunk is consumed and the options
// file's virtual-button keys are not read.
#include "MacCompat/MCEvent.h"

#include <cstdint>

struct IniFile;

bool Language_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void VirtualButtons_ReadOptions(IniFile* ini);

// The per-frame copy of the view's raw input state.
void ViewInput_UpdateEvents();
// Entry of the window's Mac-style input events.
void ViewInput_HandleEvent(const MCEvent& event);

// Start-up and shutdown of the input layer and the platform built-in families: nothing is opened or registered yet.
void IO_Init();
void IO_CloseRecording();
void IO_FreeHandlers();
void InitInteractionFunctions();
void InitGamepadFunctions();
void InitPushNotificationFunctions();
void InitTamrikFunctions();
