/*
 * Holds the legacy sounds in a table whose index is the sound's number. Sound_Init builds the
 * entries from the game file, Wave_Init then points them at their wave bytes, and Sound_Prepare
 * makes hardware slots for the preloaded ones, while the others get theirs in GetSoundId. Sounds
 * added at run time own a stream instead. The wave pointers lead into the game image, which must
 * stay in memory as long as those sounds can play.
 */
#include "Files/Sound/Sound_Main.h"

#include "Files/Base/Stream.h"
#include "Files/Base/StringValue.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/SoundImage.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <vector>

namespace
{
struct SSoundEntry
{
    CSound* sound = nullptr;
    char* name = nullptr;
};
std::vector<SSoundEntry> s_Sounds;

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    // Copied byte by byte because p need not be aligned for a 32-bit read.
    std::memcpy(&v, p, 4);
    return v;
}

void FreeEntry(SSoundEntry& e)
{
    delete e.sound;
    MemoryManager::Free(e.name);
    // Leaves an empty entry that can be freed again without harm.
    e = {};
}

} // namespace

CSound::~CSound()
{
    Reset();
}

void CSound::Reset()
{
    // The slot's buffer may point into the stream: the mixer must be done with it before the bytes go.
    if (m_slot >= 0) SND_ReleaseSlotData(m_slot);
    MemoryManager::Free(m_pExtension);
    MemoryManager::Free(m_pFileName);
    CStream::Delete(m_pWaveStream);
    m_pExtension = m_pFileName = nullptr;
    m_pWaveStream = nullptr;
    m_kind = -1;
    m_preload = 1;
    m_effects = 0;
    m_volume = 1.0;
    m_pan = 0.0;
    m_slot = -1;
}

// Reads from the second word on, since Sound_Init takes the first as the name. The entry must have
// all 36 bytes inside the image; the caller checks this.
void CSound::InitFromGameFile(const uint8_t* entry, const uint8_t* base, size_t imageSize)
{
    Reset();
    m_kind = static_cast<int32_t>(ReadU32(entry + 4));
    m_pExtension = SoundImage_Text(base, imageSize, ReadU32(entry + 8));
    m_pFileName = SoundImage_Text(base, imageSize, ReadU32(entry + 12));
    m_effects = static_cast<int32_t>(ReadU32(entry + 16));
    float volume, pan;
    std::memcpy(&volume, entry + 20, 4);
    std::memcpy(&pan, entry + 24, 4);
    m_volume = volume;
    m_pan = pan;
    m_preload = ReadU32(entry + 28) != 0;
    m_waveIndex = static_cast<int32_t>(ReadU32(entry + 32));
}

bool CSound::LoadFromFile(const char* path, int kind, bool preload)
{
    Reset();
    if (!File_Exists(path)) return false;
    m_pExtension = Filename_Ext(path);
    m_pFileName = Filename_Name(path);
    m_pWaveStream = new CStream();
    m_pWaveStream->ReadFile(path, 0);
    m_kind = kind;
    m_preload = preload;
    if (preload) Load();
    return true;
}

void CSound::Load()
{
    SND_SetBufferName(m_pFileName);
    int slot = -1;
    const bool mp3 = m_pExtension != nullptr && std::strncmp(m_pExtension, ".mp3", 4) == 0;
    // Music played by name needs a slot but no data. An .mp3 of kind 0 does not count as music
    // here and goes on to the wave branch.
    if ((m_kind != 0 && mp3) || m_kind == 3)
        slot = SND_AddFromMemory(nullptr, m_kind);
    else if (m_kind >= 0)
    {
        if (m_pWaveData != nullptr)
            slot = SND_AddFromMemory(m_pWaveData, m_kind);
        else if (m_pWaveStream != nullptr)
            slot = SND_AddFromStream(m_pWaveStream, m_kind);
    }
    // Without data or audio no slot is made, and GetSoundId tries again on its next call.
    if (slot < 0) return;
    m_slot = slot;
    SND_SetVolume(slot, 0, m_volume);
}

int CSound::GetSoundId()
{
    if (m_slot < 0) Load();
    return m_slot;
}

bool Sound_Init(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize)
{
    DebugConsole->Output("Sound_Init()\n");
    Sound_Clear();
    if (size < 4) return true;
    // The count is limited to the offsets that fit: a chunk of 20 bytes has room for (20 - 4) / 4
    // = 4, whatever its first word says.
    const uint32_t count = std::min<uint32_t>(ReadU32(data), (size - 4) / 4);
    s_Sounds.resize(count);
    MemoryManager::PushTag("Files/Sound/Sound_Main");
    for (uint32_t i = 0; i < count; ++i)
    {
        // An entry is nine words; one that does not lie whole inside the image is no sound.
        const uint32_t offset = ReadU32(data + 4 + 4 * i);
        // The sum is made in 64 bits so that a huge offset cannot wrap to a small one. A skipped
        // entry keeps its place, so later sounds keep their numbers.
        if (offset == 0 || uint64_t(offset) + 36 > imageSize) continue;
        s_Sounds[i].sound = new CSound();
        s_Sounds[i].sound->InitFromGameFile(base + offset, base, imageSize);
        s_Sounds[i].name = SoundImage_Text(base, imageSize, ReadU32(base + offset));
    }
    MemoryManager::PopTag();
    return true;
}

// Must run after Sound_Init, whose entries it completes, and before Sound_Prepare, which loads
// from the pointers set here.
bool Wave_Init(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize)
{
    DebugConsole->Output("Wave_Init()\n");
    const uint32_t count = size >= 4 ? std::min<uint32_t>(ReadU32(data), (size - 4) / 4) : 0;
    for (SSoundEntry& e : s_Sounds)
    {
        if (e.sound == nullptr) continue;
        const int32_t index = e.sound->m_waveIndex;
        // An index outside the table, such as -1, becomes offset 0, for which SoundImage_Wave
        // returns null.
        const uint32_t offset = (index >= 0 && uint32_t(index) < count) ? ReadU32(data + 4 + 4 * index) : 0;
        e.sound->m_pWaveData = SoundImage_Wave(base, imageSize, offset);
    }
    return true;
}

bool Sound_Prepare()
{
    for (SSoundEntry& e : s_Sounds)
        if (e.sound != nullptr && e.sound->m_preload) e.sound->Load();
    return true;
}

int Sound_Count()
{
    return static_cast<int>(s_Sounds.size());
}

bool Sound_Exists(int index)
{
    return index >= 0 && index < Sound_Count() && s_Sounds[index].sound != nullptr;
}

const char* Sound_GetName(int index)
{
    if (index < 0 || index >= Sound_Count() || s_Sounds[index].name == nullptr) return "<undefined>";
    return s_Sounds[index].name;
}

int Sound_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < Sound_Count(); ++i)
        if (s_Sounds[i].name != nullptr && std::strcmp(s_Sounds[i].name, name) == 0) return i;
    return -1;
}

CSound* Sound_Data(int index)
{
    return (index >= 0 && index < Sound_Count()) ? s_Sounds[index].sound : nullptr;
}

int Sound_Add(const char* path, int kind, bool preload)
{
    // The path as given becomes the table name, so Sound_Find finds an added sound by its path.
    s_Sounds.push_back({new CSound(), String_Dup(path)});
    if (!s_Sounds.back().sound->LoadFromFile(path, kind, preload)) return -1;
    return Sound_Count() - 1;
}

bool Sound_Replace(int index, const char* path, int kind, bool preload)
{
    if (index < 0 || index >= Sound_Count()) return false;
    // Deleting the old sound also releases its slot data. The entry keeps its name and index; if
    // the new file does not exist, it holds a sound of kind -1.
    delete s_Sounds[index].sound;
    s_Sounds[index].sound = new CSound();
    return s_Sounds[index].sound->LoadFromFile(path, kind, preload);
}

bool Sound_Delete(int index)
{
    if (index < 0 || index >= Sound_Count()) return false;
    // The entry is emptied and not erased, so the sounds after it keep their indices.
    FreeEntry(s_Sounds[index]);
    return true;
}

void Sound_Clear()
{
    for (SSoundEntry& e : s_Sounds)
        FreeEntry(e);
    s_Sounds.clear();
}

void Sound_ResetTable()
{
    Sound_Clear();
}

void Sound_FreeAll()
{
    Sound_Clear();
}
