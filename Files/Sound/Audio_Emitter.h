// Positional sound: emitters that carry their voices along, plays at a fixed position, the falloff model, the one
// listener (index 0, "default", mask 1) and the master gain.
#pragma once

#include <vector>

struct CAudioVoice;

struct CAudioEmitter
{
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int listenerMask = 1;
    std::vector<CAudioVoice*> voices; // not owned; slots may be null
};

struct CAudioListener
{
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float lookAt[3] = {0, 0, -1};
    float up[3] = {0, 0, 1};
    float gain = 1.0f;
};

int Audio_CreateEmitter();
void Audio_FreeEmitter(int index);
// The active emitter of that index, else null.
CAudioEmitter* Audio_GetEmitter(int index);
int Audio_EmitterCount();
CAudioEmitter* Audio_EmitterAt(int index);
void Audio_EmitterPosition(int index, float x, float y, float z);
void Audio_EmitterVelocity(int index, float vx, float vy, float vz);
void Audio_EmitterGain(int index, float gain);
void Audio_EmitterPitch(int index, float pitch);
void Audio_EmitterFalloff(int index, float reference, float maximum, float factor);
void Audio_EmitterSetListenerMask(int index, int mask);
void Audio_EmitterAddVoice(CAudioEmitter* emitter, CAudioVoice* voice);
void Audio_EmitterRemoveVoice(CAudioVoice* voice);
// Empties every emitter's voice list (shutdown).
void Audio_ClearEmitterVoices();

int Audio_PlaySound(int emitter, int soundId, int loop, double priority);
int Audio_PlaySoundAt(int soundId, float x, float y, float z, float reference, float maximum, float factor, int loop,
                      double priority);
void Audio_SetFalloffModel(int model);
// The OpenAL distance model of the stored falloff model; -1 for a model outside 0..6.
int Audio_DistanceModel(int model);

// The listener; created by Audio_Init.
CAudioListener* Audio_Listener();
void Audio_ResetListener();
void Audio_UpdateListener();
void Audio_ListenerPosition(int listener, float x, float y, float z);
void Audio_ListenerVelocity(int listener, float vx, float vy, float vz);
void Audio_ListenerOrientation(int listener, float lx, float ly, float lz, float ux, float uy, float uz);
int Audio_ListenerData(int listener);
int Audio_ListenerInfo(int listener);
void Audio_SetMasterGain(int listener, float gain);
float Audio_GetMasterGain(int listener);
int Audio_SoundGetListenerMask(int voiceId);
void Audio_SoundSetListenerMask(int voiceId, int mask);
