// The audio engine's state, shared by its source files (core, sounds, emitters, groups).
#pragma once

#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"

#include <vector>

struct SAudioEngine
{
    int sourceCount = 128;
    int voiceLimit = 128;
    std::vector<ALuint> sources;
    std::vector<CAudioVoice*> voices; // voice i uses source slot i
    std::vector<CAudioSound*> assets;
    std::vector<char*> names;
    std::vector<CAudioSound*> bufferSounds;
    std::vector<CAudioSound*> queues;
    std::vector<CAudioSound*> streams;
    std::vector<CAudioEmitter*> emitters;
    CAudioListener* listener = nullptr;
    COggAudio* ogg = nullptr;
    int nextVoiceId = AUDIO_VOICE_BASE + 1;
    int defaultListenerMask = 1;
    int falloffModel = 0;
    bool suspended = false;
    bool initialised = false;
};

SAudioEngine& Audio_State();

inline constexpr float AUDIO_DEFAULT_MAX_DISTANCE = 100000.0f;
inline constexpr float AUDIO_STOPPING_PRIORITY = -1000000000.0f;

// Prints the text with the pending OpenAL error code when there is one.
void Audio_ReportError(const char* format);
// Resolves a sound id for a play and prints why it cannot be played: null for no sound or an unloaded group (every
// play form then answers -1, so a failed play never hands out an id that names another sound).
CAudioSound* Audio_SoundForPlay(int id);
