// The engine's side of sync groups: requests checked here, groups played by the streaming engine.
#include "Files/Base/StringValue.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Runtime.h"
#include "Files/Support/Console.h"

namespace
{
// Null stands for two cases, audio switched off or no streaming engine present, so callers test
// one pointer. With audio off, Audio_State() is not touched.
COggAudio* Ogg()
{
    return g_bNoAudio ? nullptr : Audio_State().ogg;
}
} // namespace

int Audio_CreateSyncGroup(bool loop)
{
    if (Ogg() == nullptr) return -1;
    const int group = Ogg()->CreateSyncGroup(loop);
    Audio_CheckError("Audio_CreateSyncGroup");
    return group;
}

void Audio_DestroySyncGroup(int group)
{
    if (COggAudio* ogg = Ogg()) ogg->DestroySyncGroup(group);
}

// Returns what the streaming engine gives for the new sound, or -1 when a check fails. The group
// number is passed on untested, so a bad one is left to the engine.
int Audio_PlayInSyncGroup(int group, int soundId)
{
    if (!Audio_EngineOn() || Ogg() == nullptr) return -1;
    CAudioSound* sound = Audio_GetSound(soundId);
    if (sound == nullptr)
    {
        DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    if (!sound->IsStreamLike())
    {
        DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    // The sound's own audio group must be loaded first; this is a different thing from the sync
    // group in the first parameter.
    if (!Audio_Groups().IsLoaded(sound->m_group))
    {
        DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->m_group);
        return -1;
    }
    // Done before PlaySound because the engine is handed this same sound object.
    Audio_ResolveStreamedPath(sound);
    return Ogg()->PlaySound(-1, sound, false, 1, group, 0.0f);
}

void Audio_StartSyncGroup(int group)
{
    if (COggAudio* ogg = Ogg()) ogg->PlaySyncGroup(group);
}

void Audio_StopSyncGroup(int group)
{
    if (COggAudio* ogg = Ogg()) ogg->StopSyncGroup(group);
}

void Audio_PauseSyncGroup(int group)
{
    if (COggAudio* ogg = Ogg()) ogg->PauseSyncGroup(group);
}

void Audio_ResumeSyncGroup(int group)
{
    if (COggAudio* ogg = Ogg()) ogg->ResumeSyncGroup(group);
}

double Audio_SyncGroupTrackPos(int group)
{
    // 0.0 is also the answer without an engine, so it does not prove that the group exists.
    return Ogg() != nullptr ? Ogg()->GetSyncGroupPosition(group) : 0.0;
}

bool Audio_SyncGroupIsPlaying(int group)
{
    if (!Audio_EngineOn() || Ogg() == nullptr) return false;
    return Ogg()->IsSyncGroupPlaying(group);
}

void Audio_SyncGroupDebug(int group)
{
    if (g_bNoAudio) return;
    // This assigns the whole flag word, so choosing a group, or clearing it with -1, also drops
    // other display flags that were set.
    g_DebugDisplayFlags = group != -1 ? 0x20u : 0u;
    if (Ogg() != nullptr) Ogg()->SetDebugGroup(group);
}

void Audio_DrawDebugOverlay()
{
    if (Ogg() != nullptr) Ogg()->DrawDebug();
}
