/*
 * Loads and unloads groups of sounds in the background and tracks each group's state. Load reads
 * the group's file, attaches its sounds to the image in memory and starts a thread that prepares
 * them; Update later joins that thread, marks the group loaded and posts an event. Unload only
 * stops the voices, and Update frees the image once the group is silent, so Update has to be
 * called regularly. AssignSounds must have counted the sounds first, since Load refuses an empty
 * group. Group 0 counts as loaded throughout and is skipped by Update.
 */
#include "Files/Sound/Audio_Group.h"

#include "Files/Base/StringValue.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"
#include "Platform/Thread.h"

#include <cstdio>
#include <cstring>

namespace
{
CAudioGroupManager s_Groups;

// Indexed by the group's state value, so the order must match the AUDIOGROUP_ constants.
const char* const kStateNames[4] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

void SetState(CAudioGroup* group, int state)
{
    group->state = state;
    DebugConsole->Output("Audio group %d -> %s\n", group->index, kStateNames[state]);
}

// Runs on the loader thread and prepares the group's sounds one by one. It leaves the state alone;
// Update changes that after the thread has ended.
void* LoadThreadProc(CThread* thread)
{
    CAudioGroup* group = static_cast<CAudioGroup*>(thread->m_pUserData);
    for (CAudioSound* s : Audio_State().assets)
    {
        if (s == nullptr || s->m_group != group->index) continue;
        Audio_PrepareSound(s, group->index);
        ++group->loadedCount;
        // The lock covers only the progress write, which GetProgress reads under the same mutex.
        // Preparing a sound happens outside it, so a progress query does not wait for a whole
        // sound.
        CMutexHold hold(thread->m_pTermMutex);
        // Whole percent, rounded down: 3 of 8 sounds give 37.
        group->progress = group->soundCount > 0 ? group->loadedCount * 100 / group->soundCount : 100;
    }
    return nullptr;
}

// The pointer is cleared so that a later Free of the manager does not release the same image
// again.
void FreeImage(CAudioGroup* group)
{
    MemoryManager::Free(group->image);
    group->image = nullptr;
    group->imageSize = 0;
}
} // namespace

// No active voice plays a sound of the group.
bool Audio_GroupIsSilent(int group)
{
    for (CAudioVoice* v : Audio_State().voices)
    {
        // A voice that is still stopping counts as active, which keeps the image in memory until
        // it has ended.
        if (!v->m_active) continue;
        const CAudioSound* s = Audio_GetSound(v->m_soundId);
        if (s != nullptr && s->m_group == group) return false;
    }
    return true;
}

CAudioGroupManager& Audio_Groups()
{
    return s_Groups;
}

// Replaces any earlier groups. Each group's index equals its position in the list, and group 0
// gets a record too.
void CAudioGroupManager::Init(int count)
{
    Free();
    for (int i = 0; i < count; ++i)
    {
        CAudioGroup* g = new CAudioGroup();
        g->index = i;
        m_groups.push_back(g);
    }
}

void CAudioGroupManager::SetName(int group, const char* name)
{
    if (group < 0 || group >= Count()) return;
    MemoryManager::Free(m_groups[group]->name);
    m_groups[group]->name = name != nullptr ? String_Dup(name) : nullptr;
}

bool CAudioGroupManager::IsLoaded(int group) const
{
    if (group == 0) return true;
    // A group being unloaded already answers false, even while its voices are still ending.
    return group > 0 && group < Count() && m_groups[group]->state == AUDIOGROUP_LOADED;
}

const char* CAudioGroupManager::GetName(int group) const
{
    if (group < 0 || group >= Count() || m_groups[group]->name == nullptr) return "<undefined>";
    return m_groups[group]->name;
}

// Can reach 100 while the group is still loading, because the state changes only in the next
// Update.
int CAudioGroupManager::GetProgress(int group)
{
    if (group == 0) return 100;
    if (group < 0 || group >= Count()) return 0;
    CAudioGroup* g = m_groups[group];
    if (g->state == AUDIOGROUP_LOADED) return 100;
    if (g->state != AUDIOGROUP_LOADING || g->thread == nullptr) return 0;
    CMutexHold hold(g->thread->m_pTermMutex);
    return g->progress;
}

// Counts from zero each time, so it can be repeated; sounds with a group number outside the list
// are left out.
void CAudioGroupManager::AssignSounds()
{
    if (m_groups.empty()) return;
    for (CAudioGroup* g : m_groups)
        g->soundCount = 0;
    for (const CAudioSound* s : Audio_State().assets)
        if (s != nullptr && s->m_group >= 0 && s->m_group < Count()) ++m_groups[s->m_group]->soundCount;
}

bool CAudioGroupManager::Load(int group)
{
    if (!Valid(group)) return false;
    CAudioGroup* g = m_groups[group];
    if (g->soundCount == 0 || g->state != AUDIOGROUP_UNLOADED) return false;
    char name[128];
    std::snprintf(name, sizeof(name), "audiogroup%d.dat", group);
    int32_t length = 0;
    uint8_t* image = static_cast<uint8_t*>(LoadSave_ReadBundleFile(name, &length));
    if (image == nullptr)
    {
        DebugConsole->Output("Failed to load %s\n", name);
        return false;
    }
    uint32_t contentSize = 0;
    // The content size is in bytes 12 to 15, after the tag at byte 8, and is read only if the file
    // is long enough.
    if (length >= 16) std::memcpy(&contentSize, image + 12, 4);
    // The chunk must be an AUDO chunk with content that lies inside the file.
    if (length < 16 || std::memcmp(image + 8, "AUDO", 4) != 0 || contentSize == 0 ||
        contentSize > static_cast<uint32_t>(length - 16))
    {
        DebugConsole->Output("Format error loading %s\n", name);
        MemoryManager::Free(image);
        return false;
    }
    g->image = image;
    g->imageSize = length;
    SetState(g, AUDIOGROUP_LOADING);
    g->loadedCount = 0;
    g->progress = 0;
    // Must run before the thread starts, since the loader prepares the sounds set up here.
    Audio_WAVs(image + 16, contentSize, image, group, length);
    if (g->thread == nullptr) g->thread = new CThread();
    if (!Thread_Start(g->thread, LoadThreadProc, g, 0))
    {
        // Nothing was prepared: the group goes back to unloaded rather than reporting a load.
        DebugConsole->Output("Failed to start the loader of audio group %d\n", group);
        // Sounds let go of the image before it is freed.
        for (CAudioSound* s : Audio_State().assets)
            if (s != nullptr && s->m_group == group) Audio_UnprepareSound(s);
        FreeImage(g);
        SetState(g, AUDIOGROUP_UNLOADED);
        return false;
    }
    return true;
}

bool CAudioGroupManager::Unload(int group)
{
    if (!Valid(group) || m_groups[group]->state != AUDIOGROUP_LOADED) return false;
    // The state changes before the voices are stopped, so IsLoaded already answers false by then.
    SetState(m_groups[group], AUDIOGROUP_UNLOADING);
    Audio_StopGroup(group);
    return true;
}

void CAudioGroupManager::Update()
{
    for (int i = 1; i < Count(); ++i)
    {
        CAudioGroup* g = m_groups[i];
        if (g->state == AUDIOGROUP_LOADING && g->thread != nullptr && !g->thread->m_Running.load())
        {
            // The thread has finished its work, so the join is short; it must come before the
            // thread object can be started again by another Load.
            Thread_Join(g->thread);
            SetState(g, AUDIOGROUP_LOADED);
            const int map = DS_MapCreateFromPairs(2, "type", 0.0, "audiogroup_load", "group_id", double(i), nullptr);
            LoadSave_PostAsyncEvent(map, 72);
        }
        else if (g->state == AUDIOGROUP_UNLOADING && Audio_GroupIsSilent(i))
        {
            // The sounds lose their buffers and every pointer into the image before it is freed.
            for (CAudioSound* s : Audio_State().assets)
                if (s != nullptr && s->m_group == i) Audio_UnprepareSound(s);
            FreeImage(g);
            SetState(g, AUDIOGROUP_UNLOADED);
        }
    }
}

void CAudioGroupManager::Free()
{
    for (CAudioGroup* g : m_groups)
    {
        if (g->thread != nullptr)
        {
            // A loader still preparing the group's sounds is waited for before its record goes.
            if (g->state == AUDIOGROUP_LOADING) Thread_Join(g->thread);
            delete g->thread;
        }
        FreeImage(g);
        MemoryManager::Free(g->name);
        delete g;
    }
    m_groups.clear();
}

// Voices already stopping are left to finish rather than stopped a second time.
void Audio_StopGroup(int group)
{
    if (!Audio_EngineOn()) return;
    for (CAudioVoice* v : Audio_State().voices)
    {
        if (!v->m_active || v->m_stopping != 0) continue;
        const CAudioSound* s = Audio_GetSound(v->m_soundId);
        if (s != nullptr && s->m_group == group) Audio_StopVoice(v, false);
    }
}

void Audio_SetGroupGain(int group, float gain, int milliseconds)
{
    const std::vector<CAudioSound*>& assets = Audio_State().assets;
    // The position in the asset list is the sound id that Audio_SoundGain expects.
    for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i] != nullptr && assets[i]->m_group == group)
            Audio_SoundGain(static_cast<int>(i), gain, milliseconds);
}
