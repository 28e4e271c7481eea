/*
 * Keeps ten names and scores in memory, sorted from best to worst, and moves them to and from a
 * small binary file. Each entry owns its name, so names are duplicated on the way in and freed
 * when replaced. HighScore_Add raises s_Dirty, a load or a successful save lowers it, and
 * HighScore_Save does nothing while it is down. HighScore_Init has to run first, as clearing
 * copies the empty-entry name that it makes.
 */
#include "Files/Run/HighScore.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

SHighScoreTexts g_HighScoreTexts = {nullptr, nullptr, nullptr, nullptr};

namespace
{
constexpr const char* kFileName = "hiscore.dat";
constexpr uint32_t kLongestName = 256;
constexpr uint8_t kPadding = 0xF0;

struct SEntry
{
    char* name;
    int32_t score;
};

SEntry s_Entries[HIGHSCORE_ENTRIES] = {};
bool s_Dirty = false;
int s_LastPosition = 0;

// Lets go of the reference to the old record before storing the new one, so a text can be set
// repeatedly.
void SetText(CValueString*& record, const char* text)
{
    if (record != nullptr) record->Release();
    record = new CValueString(text);
}

void DropText(CValueString*& record)
{
    if (record != nullptr) record->Release();
    record = nullptr;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Puts the value together byte by byte, lowest first, matching PutU32 whatever the byte order or
// alignment of the machine.
uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

void HighScore_Init()
{
    SetText(g_HighScoreTexts.font, "Times New Roman");
    SetText(g_HighScoreTexts.title, "Top Ten Players");
    SetText(g_HighScoreTexts.nobody, "<nobody>");
    SetText(g_HighScoreTexts.escape, "press <Escape> to close");
    HighScore_Clear();
}

void HighScore_Clear()
{
    const CValueString* nobody = g_HighScoreTexts.nobody;
    // The text may be gone, as after HighScore_Free, and entries then get an empty name.
    const char* name = nobody != nullptr && nobody->m_pText != nullptr ? nobody->m_pText : "";
    for (SEntry& entry : s_Entries)
    {
        MemoryManager::Free(entry.name);
        entry.name = String_Dup(name);
        entry.score = 0;
    }
}

void HighScore_Add(const char* name, int32_t score)
{
    int at = 0;
    // Equal scores are passed over, so a newcomer ranks below them: adding 40 to 50, 40, 40, 10
    // gives position 3. In a cleared table a score of 0 finds no place. The search relies on the
    // descending order.
    while (at < HIGHSCORE_ENTRIES && s_Entries[at].score >= score)
        ++at;
    if (at == HIGHSCORE_ENTRIES) return;
    // The last name drops out and is freed before the shift overwrites its pointer. The shift
    // moves pointers without copying text, so the slot at the insertion point must be overwritten,
    // not freed.
    MemoryManager::Free(s_Entries[HIGHSCORE_ENTRIES - 1].name);
    for (int i = HIGHSCORE_ENTRIES - 1; i > at; --i)
        s_Entries[i] = s_Entries[i - 1];
    s_Entries[at] = {String_Dup(name), score};
    s_LastPosition = at;
    s_Dirty = true;
}

int32_t HighScore_Value(int n)
{
    return n >= 1 && n <= HIGHSCORE_ENTRIES ? s_Entries[n - 1].score : 0;
}

const char* HighScore_Name(int n)
{
    return n >= 1 && n <= HIGHSCORE_ENTRIES ? s_Entries[n - 1].name : nullptr;
}

int HighScore_LastPosition()
{
    return s_LastPosition;
}

bool HighScore_IsDirty()
{
    return s_Dirty;
}

void HighScore_Show() {}

void HighScore_Save()
{
    if (!s_Dirty) return;
    std::vector<uint8_t> bytes = {'H', 'I', 'S', 'C'};
    // Placeholder for the total size, header included, filled in once all entries are written. Ten
    // entries named "<nobody>" take 16 bytes each, giving 8 + 160 = 168.
    PutU32(bytes, 0);
    for (const SEntry& entry : s_Entries)
    {
        const uint32_t length = entry.name != nullptr ? static_cast<uint32_t>(std::strlen(entry.name)) : 0;
        PutU32(bytes, length);
        if (length > 0)
        {
            bytes.insert(bytes.end(), entry.name, entry.name + length);
            // The header and every other field are multiples of 4 bytes, so padding the name keeps
            // all numbers aligned: a name of 3 bytes gets one padding byte, a name of 4 none.
            while (bytes.size() % 4 != 0)
                bytes.push_back(kPadding);
        }
        PutU32(bytes, static_cast<uint32_t>(entry.score));
    }
    const uint32_t total = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<uint8_t>(total >> (8 * i));

    // A failed write, refused by the save area or by the system, is reported as every save-area write is; it keeps
    // the table dirty (and the old file), so the next save tries again.
    if (LoadSave_WriteSaveFile(kFileName, bytes.data(), static_cast<int32_t>(bytes.size()))) s_Dirty = false;
}

void HighScore_Load()
{
    int32_t length = 0;
    auto* data = static_cast<uint8_t*>(LoadSave_ReadSaveFile(kFileName, &length));
    const uint32_t size = data != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0;
    // A file shorter than its stated size is refused whole and the table stays as it was; extra
    // bytes at the end are accepted.
    if (size >= 8 && std::memcmp(data, "HISC", 4) == 0 && size >= GetU32(data + 4))
    {
        // Every read stays inside the bytes that were read, whatever the stated length says.
        uint32_t at = 8;
        for (SEntry& entry : s_Entries)
        {
            if (size - at < 4) break;
            MemoryManager::Free(entry.name);
            entry.name = nullptr;
            const uint32_t nameLength = GetU32(data + at);
            at += 4;
            // Checked before rounding up, so that the padded length cannot overflow.
            if (nameLength > kLongestName) break;
            const uint32_t padded = (nameLength + 3u) & ~3u;
            if (size - at < padded + 4) break;
            if (nameLength > 0)
            {
                entry.name = static_cast<char*>(MemoryManager::Alloc(nameLength + 1, __FILE__, __LINE__, false));
                std::memcpy(entry.name, data + at, nameLength);
                entry.name[nameLength] = 0;
            }
            at += padded;
            entry.score = static_cast<int32_t>(GetU32(data + at));
            at += 4;
        }
    }
    MemoryManager::Free(data);
    s_Dirty = false;
}

void HighScore_CreateForm() {}

void HighScore_Free()
{
    // Saving comes first because it reads the names freed below.
    HighScore_Save();
    for (SEntry& entry : s_Entries)
    {
        MemoryManager::Free(entry.name);
        entry = {nullptr, 0};
    }
    DropText(g_HighScoreTexts.font);
    DropText(g_HighScoreTexts.title);
    DropText(g_HighScoreTexts.nobody);
    DropText(g_HighScoreTexts.escape);
}
