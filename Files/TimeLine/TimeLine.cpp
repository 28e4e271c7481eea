/*
 * Keeps the moments of a time line in three parallel vectors, where index i means the same moment
 * in each and the steps ascend. An entry is either an event that the time line owns or a script
 * index marked by its low bit. Loading appends records in the order given, so the binary searches
 * depend on the data being sorted already; later additions are inserted at their sorted place. Any
 * change to one vector must be made to all three.
 */
#include "Files/TimeLine/TimeLine.h"

#include "Files/Code/Code.h"
#include "Files/Code/Event.h"
#include "Files/Runner/GameImage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int TIMELINE_EVENT_TYPE = 100000;
}

CTimeLine::~CTimeLine()
{
    Clear();
}

int32_t CTimeLine::GetTime(int i) const
{
    return i >= 0 && i < GetCount() ? m_times[i] : 0;
}

uintptr_t CTimeLine::GetEvent(int i) const
{
    return i >= 0 && i < GetCount() ? m_moments[i] : 0;
}

void CTimeLine::DeleteEntry(uintptr_t entry)
{
    // Script entries are odd numbers and not addresses, so they must never reach delete.
    if (entry != 0 && !IsScriptEntry(entry)) delete reinterpret_cast<CEvent*>(entry);
}

void CTimeLine::Clear()
{
    for (uintptr_t entry : m_moments)
        DeleteEntry(entry);
    m_moments.clear();
    m_times.clear();
    m_addedScripts.clear();
}

namespace
{
// The event of a moment record {i32 time, u32 offset of its event description}; null when it cannot be read.
CEvent* MakeMomentEvent(const uint8_t* record)
{
    auto* event = new CEvent();
    if (!event->Load(GameImage_U32(record + 4)))
    {
        delete event;
        return nullptr;
    }
    return event;
}
} // namespace

void CTimeLine::LoadFromChunk(const uint8_t* records, int32_t count)
{
    Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* record = records + 8 * i;
        m_times.push_back(static_cast<int32_t>(GameImage_U32(record)));
        // An event that cannot be loaded is stored as 0 but keeps its moment, so the indices still
        // match the records.
        m_moments.push_back(reinterpret_cast<uintptr_t>(MakeMomentEvent(record)));
        m_addedScripts.emplace_back();
    }
}

bool CTimeLine::PrepareEvents()
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_moments[i] == 0 || IsScriptEntry(m_moments[i])) continue;
        // These globals tell the compile which moment it is working on, so they are set before
        // each call; nothing here restores them.
        g_CurrentEventType = TIMELINE_EVENT_TYPE;
        g_CurrentEventSubType = m_times[i];
        if (!reinterpret_cast<CEvent*>(m_moments[i])->Compile()) return false;
    }
    return true;
}

int CTimeLine::FindMoment(int32_t time) const
{
    const auto it = std::lower_bound(m_times.begin(), m_times.end(), time);
    return it != m_times.end() && *it == time ? static_cast<int>(it - m_times.begin()) : -1;
}

int CTimeLine::FirstAtOrAfter(float x) const
{
    // Every comparison with NaN is false, so without this test the search would return 0 and make
    // all moments count as later.
    if (std::isnan(x)) return GetCount();
    // Compared as double because a float cannot hold every int32: 16777217 would round to
    // 16777216. With steps 0, 5, 10 an x of 5.5 gives index 2.
    const auto it = std::lower_bound(m_times.begin(), m_times.end(), x,
                                     [](int32_t time, float v) { return static_cast<double>(time) < v; });
    return static_cast<int>(it - m_times.begin());
}

int CTimeLine::LastAtOrBefore(float x) const
{
    if (std::isnan(x)) return -1;
    // Finds the first moment after x and steps back one: with steps 0, 5, 10 an x of 5 finds index
    // 2 and returns 1, and an x of -1 returns -1.
    const auto it = std::upper_bound(m_times.begin(), m_times.end(), x,
                                     [](float v, int32_t time) { return v < static_cast<double>(time); });
    return static_cast<int>(it - m_times.begin()) - 1;
}

void CTimeLine::AddScriptMoment(int32_t time, int script)
{
    // Script 7 is stored as 15, and ScriptOfEntry shifts it back to 7.
    const uintptr_t entry = static_cast<uintptr_t>(script) * 2 + 1;
    const auto it = std::lower_bound(m_times.begin(), m_times.end(), time);
    const size_t i = static_cast<size_t>(it - m_times.begin());
    if (it != m_times.end() && *it == time)
    {
        // The replaced event would otherwise be lost without being freed.
        DeleteEntry(m_moments[i]);
        m_moments[i] = entry;
        // Replacing a moment also drops the scripts added to the old one.
        m_addedScripts[i].clear();
        return;
    }
    m_times.insert(it, time);
    m_moments.insert(m_moments.begin() + static_cast<std::ptrdiff_t>(i), entry);
    m_addedScripts.insert(m_addedScripts.begin() + static_cast<std::ptrdiff_t>(i), std::vector<int>());
}

void CTimeLine::AddScriptToMoment(int32_t time, int script)
{
    const int i = FindMoment(time);
    if (i < 0)
        AddMomentScript(time, script);
    else
        m_addedScripts[static_cast<size_t>(i)].push_back(script);
}

const std::vector<int>& CTimeLine::GetAddedScripts(int i) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<int> kNone;
    return i >= 0 && i < GetCount() ? m_addedScripts[static_cast<size_t>(i)] : kNone;
}

void CTimeLine::ClearMoment(int32_t time)
{
    const int i = FindMoment(time);
    if (i < 0) return;
    // Freed before the erase, which would only drop the number and lose the event. Later moments
    // then move down one index.
    DeleteEntry(m_moments[i]);
    m_moments.erase(m_moments.begin() + i);
    m_times.erase(m_times.begin() + i);
    m_addedScripts.erase(m_addedScripts.begin() + i);
}
