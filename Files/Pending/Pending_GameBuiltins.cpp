/*
 * Implements sound, extension, mouse and base64 built-ins behind the common script-call signature.
 * The two Pending_Register functions publish them by name; each call then reads its arguments
 * through the Arg helpers and writes its answer into the result value. The sound functions share
 * one state object from Audio(): starting a sound adds a voice, and pausing, stopping and querying
 * find voices through ForVoices. No sound ends by itself, so a voice lasts until it is stopped or
 * the state is cleared.
 */
#include "Files/Pending/Pending_GameBuiltins.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/PlatformTestSeams.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace
{
void Real(RValue& result, double value)
{
    // Releases what the result held before its payload and kind are overwritten.
    RValue_Release(&result);
    result.val = value;
    result.kind = KIND_REAL;
}

double ArgReal(RValue* args, int argc, int i)
{
    // A missing argument, or one that is no number, reads as 0, so the string "5" gives 0 too.
    if (i >= argc) return 0;
    const RValue& v = args[i];
    switch (v.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return v.val;
        case KIND_INT32:
            return v.v32;
        case KIND_INT64:
            return static_cast<double>(v.v64);
        default:
            return 0;
    }
}

int ArgInt(RValue* args, int argc, int i)
{
    // Truncates toward zero: 2.9 gives 2 and -0.5 gives 0.
    return static_cast<int>(std::trunc(ArgReal(args, argc, i)));
}

const char* ArgText(RValue* args, int argc, int i)
{
    // Missing, non-string and null strings all read as "". Otherwise the pointer still belongs to
    // the argument, so it must not be freed or kept past the argument's life.
    if (i >= argc || args[i].Kind() != KIND_STRING || args[i].pString == nullptr) return "";
    return args[i].pString->m_pText;
}

// Audio: asset gains, and voices (ids from 400001) that are playing or paused.
constexpr int kFirstVoice = 400001;
// One started sound; its id is the key in the voices map.
struct SVoice
{
    int sound;
    bool paused;
};
struct SAudio
{
    // By sound index; a sound without an entry has gain 1.
    std::map<int, double> gains;
    std::map<int, SVoice> voices;
    // Stopping a voice does not give its id back, so an old id held by a script cannot reach a
    // newer voice.
    int nextVoice = kFirstVoice;
    double master = 1;
};
SAudio& Audio()
{
    static SAudio audio;
    return audio;
}

// The voices a sound index or a voice id addresses.
template <class F> void ForVoices(int target, F f)
{
    // Numbers below 400001 are sound indexes and the rest are voice ids: target 3 visits each
    // voice playing sound 3, while 400002 visits that one voice at most. The callback must not
    // erase voices, as the loop still stands on the current entry.
    for (auto& [id, voice] : Audio().voices)
        if (id == target || (target < kFirstVoice && voice.sound == target)) f(id, voice);
}

void F_AudioPlaySound(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    // Each start makes a new voice, even for a sound already playing. Only the sound index is
    // kept; the other arguments are not read.
    const int id = Audio().nextVoice++;
    Audio().voices[id] = {ArgInt(args, argc, 0), false};
    Real(r, id);
}
// Positional start: (sound, x, y, z, falloff ref, falloff max, falloff factor, loop, priority).
void F_AudioPlaySoundAt(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    const int id = Audio().nextVoice++;
    Audio().voices[id] = {ArgInt(args, argc, 0), false};
    Real(r, id);
}
void F_AudioStopSound(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    // The ids are gathered first and erased afterwards, because erasing inside ForVoices would
    // invalidate the iterator its loop advances.
    std::set<int> stopped;
    ForVoices(ArgInt(args, argc, 0), [&](int id, SVoice&) { stopped.insert(id); });
    for (int id : stopped)
        Audio().voices.erase(id);
    Real(r, 0);
}
void F_AudioPauseSound(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    ForVoices(ArgInt(args, argc, 0), [](int, SVoice& v) { v.paused = true; });
    Real(r, 0);
}
void F_AudioResumeSound(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    ForVoices(ArgInt(args, argc, 0), [](int, SVoice& v) { v.paused = false; });
    Real(r, 0);
}
void F_AudioIsPlaying(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    bool any = false;
    // For a sound index one unpaused voice is enough. With one voice paused and another running,
    // both this and F_AudioIsPaused answer 1; with no voice both answer 0.
    ForVoices(ArgInt(args, argc, 0), [&](int, SVoice& v) { any = any || !v.paused; });
    Real(r, any ? 1 : 0);
}
void F_AudioIsPaused(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    bool any = false;
    ForVoices(ArgInt(args, argc, 0), [&](int, SVoice& v) { any = any || v.paused; });
    Real(r, any ? 1 : 0);
}
void F_AudioPauseAll(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    for (auto& [id, voice] : Audio().voices)
        voice.paused = true;
    Real(r, 0);
}
void F_AudioResumeAll(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    for (auto& [id, voice] : Audio().voices)
        voice.paused = false;
    Real(r, 0);
}
void F_AudioStopAll(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Audio().voices.clear();
    Real(r, 0);
}
void F_AudioSoundGain(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    const int target = ArgInt(args, argc, 0);
    // A voice id changes no gain, and a negative gain is stored as 0.
    if (target < kFirstVoice) Audio().gains[target] = std::max(0.0, ArgReal(args, argc, 1));
    Real(r, 0);
}
void F_AudioMasterGain(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Audio().master = ArgReal(args, argc, 0);
    Real(r, 0);
}

// Platform services.
void F_ExtensionStubReal(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    // The default is written only when no answer was taken, so a taken answer stays in the result
    // with its own type.
    if (!Platform_TakeExtensionAnswer(r)) Real(r, 0);
}
void F_ExtensionStubString(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    if (!Platform_TakeExtensionAnswer(r)) RValue_SetString(&r, "");
}
void F_OsIsPaused(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, 0);
}
void F_DeviceMouseCheckButton(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    // The script passes device then button, and the call takes them the other way round.
    IO_MouseCheckButton(r, ArgInt(args, argc, 1), ArgInt(args, argc, 0));
}
void F_DeviceMouseX(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Real(r, GR_View_MouseRoomX(ArgInt(args, argc, 0)));
}
// The GUI layer's mapping belongs to the display services; until they land the GUI position is not known.
void F_DeviceMouseToGui(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, 0);
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void F_Base64Encode(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    const std::string in = ArgText(args, argc, 0);
    std::string out;
    // Takes three bytes as a 24-bit number and writes four 6-bit digits. "Ma" gives 0x4D6100,
    // digits 19, 22 and 4, and one '=' for the absent third byte: "TWE=".
    for (size_t i = 0; i < in.size(); i += 3)
    {
        // The unsigned cast keeps a byte above 127 from sign-extending into the other bits.
        uint32_t n = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<uint8_t>(in[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < in.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kBase64[n & 63] : '=';
    }
    RValue_SetString(&r, out.c_str());
}

// Decodes up to the first character outside the alphabet, the incomplete group in front of it included; the text
// ends at its first NUL byte.
void F_Base64Decode(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    const char* in = ArgText(args, argc, 0);
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char* p = in; *p != '\0'; ++p)
    {
        const char* at = std::strchr(kBase64, *p);
        // '=' is not in the alphabet, so padding ends the loop as well.
        if (at == nullptr) break;
        bits = (bits << 6) | static_cast<uint32_t>(at - kBase64);
        count += 6;
        // A byte leaves as soon as 8 bits are waiting. For "TWE=", W brings the count to 12, which
        // emits 'M' and keeps 4 bits; E makes 10, which emits 'a' and keeps 2 that are dropped at
        // the '='. Older bits shifted off the top of the number have already been written.
        if (count >= 8)
        {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    RValue_SetString(&r, out.c_str());
}
} // namespace

double PendingAudio_TestGain(int sound)
{
    // Uses find, since indexing the map would add a gain of 0 for an unset sound.
    auto it = Audio().gains.find(sound);
    return it != Audio().gains.end() ? it->second : 1.0;
}

void PendingAudio_TestClear()
{
    // Replacing the whole state also restarts voice ids at 400001, so ids from before the call can
    // come up again.
    Audio() = SAudio();
}

void Pending_RegisterSoundBuiltins()
{
    Builtin_Register("audio_play_sound", F_AudioPlaySound, 3, false);
    Builtin_Register("audio_play_sound_at", F_AudioPlaySoundAt, 9, false);
    Builtin_Register("audio_stop_sound", F_AudioStopSound, 1, false);
    Builtin_Register("audio_pause_sound", F_AudioPauseSound, 1, false);
    Builtin_Register("audio_resume_sound", F_AudioResumeSound, 1, false);
    Builtin_Register("audio_pause_all", F_AudioPauseAll, 0, false);
    Builtin_Register("audio_resume_all", F_AudioResumeAll, 0, false);
    Builtin_Register("audio_stop_all", F_AudioStopAll, 0, false);
    Builtin_Register("audio_is_playing", F_AudioIsPlaying, 1, false);
    Builtin_Register("audio_is_paused", F_AudioIsPaused, 1, false);
    Builtin_Register("audio_sound_gain", F_AudioSoundGain, 3, false);
    Builtin_Register("audio_master_gain", F_AudioMasterGain, 1, false);
}

void Pending_RegisterPlatformBuiltins()
{
    Builtin_Register("extension_stubfunc_real", F_ExtensionStubReal, -1, false);
    Builtin_Register("extension_stubfunc_string", F_ExtensionStubString, -1, false);
    Builtin_Register("os_is_paused", F_OsIsPaused, 0, false);
    Builtin_Register("device_mouse_check_button", F_DeviceMouseCheckButton, 2, false);
    Builtin_Register("device_mouse_x", F_DeviceMouseX, 1, false);
    // Both axes share one function, as the answer is 0 for either.
    Builtin_Register("device_mouse_x_to_gui", F_DeviceMouseToGui, 1, false);
    Builtin_Register("device_mouse_y_to_gui", F_DeviceMouseToGui, 1, false);
    Builtin_Register("base64_encode", F_Base64Encode, 1, false);
    Builtin_Register("base64_decode", F_Base64Decode, 1, false);
}
