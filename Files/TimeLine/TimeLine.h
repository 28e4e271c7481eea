// A time line: moments (step numbers in ascending order), each with an event or a script, that run on the instances
// playing the time line as their position passes them.
#pragma once
#include <cstdint>
#include <vector>

class CEvent;

class CTimeLine
{
public:
    CTimeLine() = default;
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    int GetCount() const { return static_cast<int>(m_times.size()); }
    // Step of moment i, 0 when out of range.
    int32_t GetTime(int i) const;
    // Entry of moment i (an event pointer, or a script tagged as index * 2 + 1), 0 when out of range.
    uintptr_t GetEvent(int i) const;

    void Clear();
    // Clear, then one moment per record {i32 time, u32 event description offset} of a TMLN entry (records checked
    // by the caller).
    void LoadFromChunk(const uint8_t* records, int32_t count);
    // Prepares each moment's event with the current event set to (100000, moment time); false at the first failure.
    bool PrepareEvents();

    int FindMoment(int32_t time) const;
    // Index of the first moment at or after x; the count when none.
    int FirstAtOrAfter(float x) const;
    // Index of the last moment at or before x; -1 when none.
    int LastAtOrBefore(float x) const;

    void AddScriptMoment(int32_t time, int script);
    // A new moment running the script, inserted in step order (the moment at that step, if any, is replaced).
    void AddMomentScript(int32_t time, int script) { AddScriptMoment(time, script); }
    // Adds the script to what the moment at that step runs (after its own entry); a new moment when there is none.
    void AddScriptToMoment(int32_t time, int script);
    // Scripts added to moment i after its entry, in the order they were added.
    const std::vector<int>& GetAddedScripts(int i) const;
    void ClearMoment(int32_t time);

    static bool IsScriptEntry(uintptr_t entry) { return (entry & 1) != 0; }
    static int ScriptOfEntry(uintptr_t entry) { return static_cast<int>(entry >> 1); }

private:
    static void DeleteEntry(uintptr_t entry);

    CTimeLine* m_pSelf = this;
    std::vector<uintptr_t> m_moments;
    std::vector<int32_t> m_times;
    std::vector<std::vector<int>> m_addedScripts; // one list per moment
};
