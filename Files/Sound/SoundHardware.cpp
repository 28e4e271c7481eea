/*
 * Keeps the table of sound slots and routes each request either to an effect record in OpenAL or
 * to the single music player. Loading allocates a slot and, for an effect, attaches a record whose
 * one buffer is shared by four sources. SND_Play recognises music by the extension of the name and
 * otherwise plays the slot's record. Volume changes are set up as fades and carried out by
 * SoundTick, so they need it to run each frame. SND_Init empties the table and must come before
 * slots are handed out; SND_Quit frees the records before it closes the device.
 */
#include "Files/Sound/SoundHardware.h"

#include "Files/Base/Stream.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sound/ALBufferFromWave.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "Files/Support/Console.h"
#include "Files/Support/FrameTimer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SSoundSlot
{
    bool inUse = false;
    int32_t kind = 0; // 3 is stored as 1: both are music
    SEffectRecord* record = nullptr;
};

float s_MasterVolume = 1.0f;
bool s_Initialised = false;
std::string s_MusicName; // empty when no music plays
// The index is the slot number callers hold. Releasing a slot's data leaves the slot in place, so
// the other numbers stay valid until FreeSlots.
std::vector<SSoundSlot> s_Slots;
std::string s_BufferName;

// The format must take the error twice, once as hex and once as decimal. Reading the error also
// clears it, so the next report covers later calls only.
void ReportALError(const char* format)
{
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output(format, error, error);
}

// A buffer still held by a source cannot be deleted, so each source is stopped and detached first.
// The last alGetError drops any error from this clean-up, which would otherwise show up in the
// next report.
void FreeRecord(SEffectRecord* record)
{
    if (record == nullptr) return;
    for (ALuint source : record->sources)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    alDeleteSources(4, record->sources);
    if (record->buffer != 0) alDeleteBuffers(1, &record->buffer);
    alGetError();
    delete record;
}

void FreeSlots()
{
    for (SSoundSlot& slot : s_Slots)
        FreeRecord(slot.record);
    s_Slots.clear();
}

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < static_cast<int>(s_Slots.size());
}

bool EndsWith(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    // The length test comes first because n - m is unsigned and would wrap for a text shorter than
    // the suffix. The comparison is case-sensitive.
    return n >= m && std::memcmp(text + n - m, suffix, m) == 0;
}

// Frames per second that fades count in.
double FadeRate()
{
    // New-format data counts fades at the game-speed timer's rate, older data at the current
    // room's speed, with 30 as the value before a room exists.
    if (g_bNewFormatData) return FrameTimer_GetFPS(&g_GameSpeedTimer);
    if (g_CurrentRoom != nullptr) return g_CurrentRoom->m_speed;
    return 30.0;
}

// At 30 frames per second a tick is 33 ms, so 500 ms gives 15 ticks. A time of 0 gives 1 tick,
// which keeps the fade divisions away from zero and applies the volume on the next tick.
int FadeTicks(int milliseconds)
{
    const int perTick = std::max(1, static_cast<int>(1000.0 / FadeRate()));
    return std::max(1, milliseconds / perTick);
}
} // namespace

void SoundHardware::Init()
{
    StopMusic();
    s_Initialised = true;
    OpenALDevice_Open();
    ReportALError("AL Error : %08x(%d)\n");
}

SEffectRecord* SoundHardware::Load(const uint8_t* image, int32_t size)
{
    const ALuint buffer = CreateALBufferFromWave(image, size);
    if (buffer == 0)
    {
        DebugConsole->Output("error on loading sfx\n");
        return nullptr;
    }
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        DebugConsole->Output("AL error on load %08x(%d)\n", error, error);
        return nullptr;
    }
    SEffectRecord* record = new SEffectRecord;
    record->buffer = buffer;
    // Four sources on one buffer let the same effect overlap itself up to four times.
    alGenSources(4, record->sources);
    ReportALError("AL Error : %08x(%d)\n");
    for (ALuint source : record->sources)
    {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alBufferName(buffer, s_BufferName.c_str());
        ReportALError("AL Error : %08x(%d)\n");
    }
    return record;
}

void SoundHardware::Play(SEffectRecord* record, bool loop)
{
    if (record == nullptr) return;
    // Sources are taken in the order 0, 1, 2, 3, 0, so a fifth Play reuses the first source even
    // if it is still sounding.
    const ALuint source = record->sources[record->next];
    record->next = (record->next + 1) % 4;
    alSourcef(source, AL_GAIN, s_MasterVolume * record->volume);
    alSourcei(source, AL_LOOPING, loop ? 1 : 0);
    alSourcePlay(source);
    ReportALError("AL Error : %08x(%d)\n");
}

void SoundHardware::Stop(SEffectRecord* record)
{
    if (record == nullptr) return;
    for (ALuint source : record->sources)
        alSourceStop(source);
}

bool SoundHardware::IsPlaying(SEffectRecord* record)
{
    if (record == nullptr) return false;
    for (ALuint source : record->sources)
    {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

// A null record means the music. For an effect only the step is stored here and Tick applies it:
// from 1.0 to 0.25 over 15 ticks the step is -0.05. A new call replaces a fade in progress,
// starting from the volume reached so far.
void SoundHardware::SetVolume(SEffectRecord* record, int milliseconds, double volume)
{
    const int ticks = FadeTicks(milliseconds);
    if (record == nullptr)
    {
        Music_SetFade(static_cast<float>(volume), ticks);
        return;
    }
    record->fadeStep = static_cast<float>((volume - record->volume) / ticks);
    record->fadeTicks = ticks;
}

void SoundHardware::Tick(float masterVolume)
{
    // While audio is suspended the fades stand still and keep their remaining ticks.
    if (g_bNoAudio || Audio_IsSuspended()) return;
    Audio_CheckError("SoundHardware::Tick");
    for (SSoundSlot& slot : s_Slots)
    {
        SEffectRecord* r = slot.record;
        if (!slot.inUse || r == nullptr || r->fadeTicks <= 0) continue;
        r->volume = std::clamp(r->volume + r->fadeStep, 0.0f, 1.0f);
        r->fadeTicks--;
        for (ALuint source : r->sources)
        {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // Only playing sources need the new gain now; the others receive it from
            // record->volume at their next Play.
            if (state == AL_PLAYING) alSourcef(source, AL_GAIN, masterVolume * r->volume);
        }
    }
    Music_TickFade();
}

void SoundHardware::PlayMP3(const char* name, bool loop)
{
    Music_Play(name, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop)
{
    // MIDI music is played from an MP3 file of the same base name.
    std::string mp3 = name;
    // Searching for ".mid" covers both endings: "song.mid" and "song.midi" both become "song". The
    // name must contain ".mid", which SND_Play checks before calling.
    mp3.erase(mp3.rfind(".mid"));
    Music_Play((mp3 + ".mp3").c_str(), loop);
}

void SoundHardware::StopMusic()
{
    // With the name cleared, SND_Stop and SND_IsPlaying no longer match it and go by the slot
    // instead.
    s_MusicName.clear();
    Music_Stop();
}

void SND_Init()
{
    if (g_bNoAudio) return;
    s_MasterVolume = 1.0f;
    SoundHardware::Init();
    // Slot numbers given out earlier are void after this, so sounds have to be loaded after
    // SND_Init.
    FreeSlots();
    Audio_Init();
}

void SND_Quit()
{
    if (g_bNoAudio || !s_Initialised) return;
    Audio_Quit();
    SoundHardware::StopMusic();
    Music_Free();
    FreeSlots();
    OpenALDevice_Close();
    s_Initialised = false;
}

int SND_AllocSlot(int kind)
{
    auto free = std::find_if(s_Slots.begin(), s_Slots.end(), [](const SSoundSlot& s) { return !s.inUse; });
    // The insert may move the table, so the iterator it returns replaces the old one. For the same
    // reason callers get an index and not a pointer.
    if (free == s_Slots.end()) free = s_Slots.insert(s_Slots.end(), SSoundSlot{});
    *free = {true, kind == 3 ? 1 : kind, nullptr};
    return static_cast<int>(free - s_Slots.begin());
}

int SND_AddFromMemory(const uint8_t* waveEntry, int kind)
{
    if (g_bNoAudio) return -1;
    const int slot = SND_AllocSlot(kind);
    // A music slot gets no record, since music is played by name. If loading an effect fails, the
    // slot is still returned and its null record makes Play do nothing.
    if (s_Slots[slot].kind != 1 && waveEntry != nullptr)
    {
        uint32_t size;
        std::memcpy(&size, waveEntry, 4);
        s_Slots[slot].record = SoundHardware::Load(waveEntry + 4, static_cast<int32_t>(size));
    }
    return slot;
}

int SND_AddFromStream(CStream* stream, int kind)
{
    if (g_bNoAudio) return -1;
    const int slot = SND_AllocSlot(kind);
    // The record plays straight from the stream's memory, so the stream must outlive it;
    // CSound::Reset releases the slot before deleting the stream.
    s_Slots[slot].record = SoundHardware::Load(stream->GetMemory(), stream->GetSize());
    return slot;
}

void SND_Play(const char* name, int slot, bool loop)
{
    if (g_bNoAudio) return;
    if (name != nullptr && EndsWith(name, ".mp3"))
    {
        s_MusicName = name;
        SoundHardware::PlayMP3(name, loop);
    }
    else if (name != nullptr && (EndsWith(name, ".mid") || EndsWith(name, ".midi")))
    {
        s_MusicName = name;
        SoundHardware::PlayMIDI(name, loop);
    }
    else if (ValidSlot(slot))
        SoundHardware::Play(s_Slots[slot].record, loop);
}

void SND_Stop(const char* name, int slot)
{
    if (g_bNoAudio) return;
    // Music is matched by the exact string given to SND_Play; any other name falls through to the
    // slot.
    if (name != nullptr && !s_MusicName.empty() && s_MusicName == name)
        SoundHardware::StopMusic();
    else if (ValidSlot(slot))
        SoundHardware::Stop(s_Slots[slot].record);
}

bool SND_IsPlaying(const char* name, int slot)
{
    if (g_bNoAudio) return false;
    if (name != nullptr && !s_MusicName.empty() && s_MusicName == name) return Music_IsPlaying();
    return ValidSlot(slot) && SoundHardware::IsPlaying(s_Slots[slot].record);
}

void SND_StopAll()
{
    if (g_bNoAudio) return;
    for (SSoundSlot& slot : s_Slots)
        SoundHardware::Stop(slot.record);
    SoundHardware::StopMusic();
}

void SND_SetVolume(int slot, int milliseconds, double volume)
{
    if (g_bNoAudio || !ValidSlot(slot)) return;
    // Music slots share one player, so a volume set on one of them fades whatever music is
    // playing.
    if (s_Slots[slot].kind == 1)
        SoundHardware::SetVolume(nullptr, milliseconds, volume);
    else if (s_Slots[slot].record != nullptr)
        SoundHardware::SetVolume(s_Slots[slot].record, milliseconds, volume);
}

void SND_SetMasterVolume(double volume)
{
    // Stored only: an effect takes it up at its next Play or on a tick of its fade, and the music
    // player does not use it.
    s_MasterVolume = static_cast<float>(volume);
}

void SND_SetBufferName(const char* name)
{
    s_BufferName = name != nullptr ? name : "";
}

void SND_ReleaseSlotData(int slot)
{
    // After SND_Quit the table is empty, so a sound destroyed later can still pass its old slot
    // number here without effect.
    if (!ValidSlot(slot)) return;
    FreeRecord(s_Slots[slot].record);
    s_Slots[slot].record = nullptr;
}

SEffectRecord* SND_GetRecord(int slot)
{
    return ValidSlot(slot) ? s_Slots[slot].record : nullptr;
}

void SND_SetPan(int, double) {}
void SND_SetTempo(double) {}
void SND_SetSearchDirectory(const char*) {}
void SND_SetEffect(int, int) {}
void SND_Set3DPosition(int, double, double, double) {}
void SND_Set3DVelocity(int, double, double, double) {}
void SND_Set3DDistance(int, double, double) {}
void SND_Set3DCone(int, double, double, double, int, int, double) {}

void SoundTick()
{
    if (g_bNoAudio) return;
    if (s_Initialised) SoundHardware::Tick(s_MasterVolume);
    Audio_Tick();
}

void SoundHardware_Init() {}
void SoundHardware_ReadOptions(IniFile*) {}

void SoundHardware_Stop()
{
    SND_Quit();
}
