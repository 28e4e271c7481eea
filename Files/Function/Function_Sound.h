// The sound built-ins: the legacy sound and CD ones first, then the audio engine's.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

void InitSoundFunctions();
void InitLegacySoundFunctions();
void InitAudioFunctions();
void InitAudioEmitterFunctions();
void InitAudioRuntimeFunctions();
