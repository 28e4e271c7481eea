/*
 * Holds the time lines and their names in two vectors of equal length that share one index.
 * Loading fills them from the game image, and the loaded names point into that image, so it must
 * outlive the table; time lines added later own their names. TimeLine_PrepareAll compiles the
 * events once loading is done. Deleting empties a slot without removing it, so code that walks the
 * table must expect null time lines.
 */
#include "Files/TimeLine/TimeLineTable.h"

#include "Files/Code/Code.h"
#include "Files/Code/Event.h"
#include "Files/Runner/GameImage.h"
#include "Files/TimeLine/TimeLine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Has no destructor on purpose of ownership: copies made when the vector grows free nothing, and
// FreeName must be called before an owned name is dropped.
struct SName
{
    const char* text = nullptr; // into the game image, or owned
    bool owned = false;
};

std::vector<CTimeLine*> g_TimeLines;
std::vector<SName> g_TimeLineNames;

void FreeName(SName& name)
{
    if (name.owned) delete[] name.text;
    name = SName{};
}

const char* CopyText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A NUL-terminated text starting at offset inside the image, or null.
const char* ImageText(const uint8_t* base, size_t imageSize, uint32_t offset)
{
    if (offset == 0 || offset >= imageSize) return nullptr;
    // The search stops at the end of the image, so a text without a terminator inside it is
    // refused.
    const void* end = std::memchr(base + offset, 0, imageSize - offset);
    return end != nullptr ? reinterpret_cast<const char*>(base + offset) : nullptr;
}
} // namespace

void TimeLine_Init()
{
    TimeLine_FreeAll();
}

bool TimeLine_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    // The old table goes first, so it is lost even when the new chunk is refused.
    TimeLine_FreeAll();
    if (size < 4) return false;
    const uint32_t count = GameImage_U32(data);
    // Dividing the size avoids the overflow that multiplying count could cause. A size of 20
    // allows at most 4 offsets.
    if (count > (size - 4) / 4) return false;
    // Both vectors get their full length at once, so empty slots keep their index and a failure
    // midway leaves a table that TimeLine_FreeAll can release.
    g_TimeLines.assign(count, nullptr);
    g_TimeLineNames.assign(count, SName{});
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = GameImage_U32(data + 4 + 4 * i);
        if (offset == 0) continue;
        // Subtracting only after the first test keeps the unsigned difference from wrapping; the 8
        // bytes are the name offset and moment count.
        if (offset > imageSize || imageSize - offset < 8) return false;
        const uint8_t* entry = base + offset;
        const int32_t moments = static_cast<int32_t>(GameImage_U32(entry + 4));
        // Multiplied in 64 bits so that a huge count cannot wrap. With an image of 100 bytes and
        // an offset of 60, 32 bytes remain, enough for 4 moments.
        if (moments < 0 || static_cast<uint64_t>(moments) * 8 > imageSize - offset - 8) return false;
        auto* timeLine = new CTimeLine();
        timeLine->LoadFromChunk(entry + 8, moments);
        g_TimeLines[i] = timeLine;
        g_TimeLineNames[i].text = ImageText(base, imageSize, GameImage_U32(entry));
    }
    return true;
}

bool TimeLine_PrepareAll()
{
    for (size_t i = 0; i < g_TimeLines.size(); ++i)
    {
        if (g_TimeLines[i] == nullptr) continue;
        // Completes the event type and subtype that PrepareEvents sets for each moment.
        g_CurrentEventObject = static_cast<int>(i);
        if (!g_TimeLines[i]->PrepareEvents()) return false;
    }
    return true;
}

void TimeLine_FreeAll()
{
    for (CTimeLine* timeLine : g_TimeLines)
        delete timeLine;
    for (SName& name : g_TimeLineNames)
        FreeName(name);
    g_TimeLines.clear();
    g_TimeLineNames.clear();
}

int TimeLine_Number()
{
    return static_cast<int>(g_TimeLines.size());
}

bool TimeLine_Exists(int index)
{
    return TimeLine_Data(index) != nullptr;
}

const char* TimeLine_GetName(int index)
{
    if (!TimeLine_Exists(index) || g_TimeLineNames[index].text == nullptr) return "<undefined>";
    return g_TimeLineNames[index].text;
}

int TimeLine_Find(const char* name)
{
    if (name == nullptr) return -1;
    for (size_t i = 0; i < g_TimeLines.size(); ++i)
        if (g_TimeLines[i] != nullptr && g_TimeLineNames[i].text != nullptr &&
            std::strcmp(g_TimeLineNames[i].text, name) == 0)
            return static_cast<int>(i);
    return -1;
}

CTimeLine* TimeLine_Data(int index)
{
    if (index < 0 || index >= TimeLine_Number()) return nullptr;
    return g_TimeLines[index];
}

int TimeLine_Add()
{
    // Deleted slots still count, so an index is not reused: with three slots, one of them empty,
    // the new one is 3.
    const int index = TimeLine_Number();
    g_TimeLines.push_back(new CTimeLine());
    g_TimeLineNames.push_back(SName{CopyText("__newtimeline" + std::to_string(index)), true});
    return index;
}

bool TimeLine_Delete(int index)
{
    if (!TimeLine_Exists(index)) return false;
    delete g_TimeLines[index];
    // The null makes TimeLine_Exists report false and keeps TimeLine_FreeAll from deleting the
    // object twice.
    g_TimeLines[index] = nullptr;
    FreeName(g_TimeLineNames[index]);
    return true;
}

bool TimeLine_GetMoment(int timeLine, int moment, intptr_t* entry, int* time)
{
    CTimeLine* data = TimeLine_Data(timeLine);
    // On false, entry and time are left untouched. On true an entry of 0 is still possible, for a
    // moment whose event failed to load.
    if (data == nullptr || moment < 0 || moment >= data->GetCount()) return false;
    *entry = static_cast<intptr_t>(data->GetEvent(moment));
    *time = data->GetTime(moment);
    return true;
}
