// Audio groups: group 0 holds the game file's sounds and is always loaded; every other group keeps its sounds' data
// in "audiogroup%d.dat", loaded on a thread of its own and unloaded once none of its sounds plays.
#pragma once

#include <cstdint>
#include <vector>

struct CThread;

// States of a group.
inline constexpr int AUDIOGROUP_UNLOADED = 0;
inline constexpr int AUDIOGROUP_LOADING = 1;
inline constexpr int AUDIOGROUP_LOADED = 2;
inline constexpr int AUDIOGROUP_UNLOADING = 3;

struct CAudioGroup
{
    int index = 0;
    char* name = nullptr;
    int state = AUDIOGROUP_UNLOADED;
    uint8_t* image = nullptr; // the group file while loaded
    int64_t imageSize = 0;
    int soundCount = 0;
    int loadedCount = 0;
    int progress = 0;
    CThread* thread = nullptr; // the loader, with its "TermMutex" guarding the progress
};

class CAudioGroupManager
{
public:
    void Init(int count);
    void SetName(int group, const char* name);
    int Count() const { return static_cast<int>(m_groups.size()); }
    // Group 0, and every group while the manager holds none, is always loaded.
    bool IsLoaded(int group) const;
    bool Load(int group);
    bool Unload(int group);
    int GetProgress(int group);
    const char* GetName(int group) const;
    // Counts each group's sounds (game preparation).
    void AssignSounds();
    // Finishes loads and unloads; once per tick.
    void Update();
    void Free();

private:
    bool Valid(int group) const { return group > 0 && group < Count(); }
    std::vector<CAudioGroup*> m_groups;
};

CAudioGroupManager& Audio_Groups();
void Audio_StopGroup(int group);
// No active voice plays a sound of the group.
bool Audio_GroupIsSilent(int group);
void Audio_SetGroupGain(int group, float gain, int milliseconds);
