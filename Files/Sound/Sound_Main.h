// The legacy sound resources: sounds read from the game file's SOND and AUDO chunks or added from files at run time,
// each loaded into a slot of the sound hardware (SoundHardware.h) on first use or at preparation.
#pragma once

#include <cstddef>
#include <cstdint>

class CStream;

class CSound
{
public:
    CSound() = default;
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Frees the texts and the stream (its slot's sources are stopped and its buffer deleted first), kind -1.
    void Reset();
    // Fills from a SOND entry (offsets from the game file's start).
    void InitFromGameFile(const uint8_t* entry, const uint8_t* base, size_t imageSize);
    // Fills from a sound file; false when the file does not exist.
    bool LoadFromFile(const char* path, int kind, bool preload);
    // Makes the hardware slot of the sound from its wave data or stream.
    void Load();
    // The hardware slot, loading the sound first when it has none.
    int GetSoundId();
    // Forgets the slot (the slot itself stays in the hardware table).
    void Discard() { m_slot = -1; }

    int32_t m_kind = 0; // 0 normal, 1 background music, 2 three-dimensional, 3 multimedia player; -1 after a reset
    char* m_pExtension = nullptr;
    char* m_pFileName = nullptr;
    CStream* m_pWaveStream = nullptr;
    uint8_t m_preload = 1;
    int32_t m_effects = 0;
    double m_volume = 1.0;
    double m_pan = 0.0;
    int32_t m_slot = -1;
    const uint8_t* m_pWaveData = nullptr; // the AUDO entry: uint32 size, then a RIFF WAVE image
    int32_t m_waveIndex = 0;
};

// Chunk readers of the game file (content, content size, start of the game file image).
bool Sound_Init(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize);
bool Wave_Init(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize);
// Loads every preloaded sound (the runner's game preparation).
bool Sound_Prepare();

int Sound_Count();
bool Sound_Exists(int index);
const char* Sound_GetName(int index);
int Sound_Find(const char* name);
CSound* Sound_Data(int index);
int Sound_Add(const char* path, int kind, bool preload);
bool Sound_Replace(int index, const char* path, int kind, bool preload);
bool Sound_Delete(int index);
// Frees every sound and empties the table.
void Sound_Clear();
// The table is emptied before a game file is read, and freed at shutdown.
void Sound_ResetTable();
void Sound_FreeAll();
