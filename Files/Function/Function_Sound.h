// The sound built-ins: the legacy sound and CD ones first, then the audio engine's.
#pragma once

#include "Files/Base/RValue.h"

class CInstance;

struct SSoundBuiltin
{
    const char* name;
    void (*function)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
    int argCount;
    bool flag;
};

void InitSoundFunctions();
void InitLegacySoundFunctions();
void InitAudioFunctions();
void InitAudioEmitterFunctions();
void InitAudioRuntimeFunctions();
