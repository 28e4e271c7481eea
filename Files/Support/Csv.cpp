#include "Files/Support/Csv.h"

#include "Files/Support/Support_DS.h"
#include "Files/Base/CoreHooks.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Reads the field starting at cursor into field; returns where the next field starts, or null at the end of the
// line. A quote opens a quoted field only as the field's first character; inside one, a quote followed by a comma
// or the end of the line closes it, and any other quote is dropped and the character after it kept.
const char* Csv_NextField(const char* cursor, std::string& field)
{
    field.clear();
    bool quoted = *cursor == '"';
    if (quoted) ++cursor;
    while (*cursor != 0)
    {
        char c = *cursor;
        if (quoted && c == '"')
        {
            char next = cursor[1];
            if (next == ',' || next == 0)
            {
                quoted = false;
                ++cursor;
                continue;
            }
            field += next;
            cursor += 2;
            continue;
        }
        if (!quoted && c == ',') return cursor + 1;
        field += c;
        ++cursor;
    }
    return nullptr;
}

// Cuts the text into lines, terminators replaced by 0: every '\r' ends a line, and so does a '\n' that does not
// directly follow a '\r'. A last line without a terminator is not a line.
std::vector<char*> Csv_SplitLines(char* text, size_t length)
{
    std::vector<char*> lines;
    char* start = text;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '\r' && text[i] != '\n') continue;
        bool pair = text[i] == '\r' && i + 1 < length && text[i + 1] == '\n';
        text[i] = 0;
        if (pair) text[++i] = 0;
        lines.push_back(start);
        start = &text[i + 1];
    }
    return lines;
}

int32_t Csv_CountFields(const char* line)
{
    std::string field;
    int32_t count = 1;
    for (const char* cursor = Csv_NextField(line, field); cursor != nullptr; cursor = Csv_NextField(cursor, field))
        ++count;
    return count;
}

} // namespace

bool Csv_Parse(char* text, size_t length, const SCsvSink* sink)
{
    std::vector<char*> lines = Csv_SplitLines(text, length);
    if (lines.empty()) return false;
    int32_t width = Csv_CountFields(lines[0]);
    int32_t height = static_cast<int32_t>(lines.size());
    if (!sink->create(sink->user, width, height)) return false;

    std::string field;
    for (int32_t y = 0; y < height; ++y)
    {
        const char* cursor = lines[y];
        if (*cursor == 0) continue; // an empty line is a row without cells
        for (int32_t x = 0; cursor != nullptr; ++x)
        {
            cursor = Csv_NextField(cursor, field);
            if (x < width && !sink->setCell(sink->user, x, y, field.c_str())) return false;
        }
    }
    return true;
}

namespace
{

bool Csv_CreateGrid(void* user, int32_t width, int32_t height)
{
    auto* grid = static_cast<int32_t*>(user);
    *grid = DS_GridCreate(width, height);
    return *grid >= 0;
}

bool Csv_SetGridCell(void* user, int32_t x, int32_t y, const char* text)
{
    return DS_GridSetCellText(*static_cast<int32_t*>(user), x, y, text);
}

} // namespace

int32_t Support_LoadCSV(const char* name)
{
    int length = 0;
    char* text = nullptr;
    if (CoreHooks().LoadSave_SaveFileExists(name))
        text = reinterpret_cast<char*>(CoreHooks().LoadSave_ReadSaveFile(name, &length));
    else if (CoreHooks().LoadSave_BundleFileExists(name))
        text = reinterpret_cast<char*>(CoreHooks().LoadSave_ReadBundleFile(name, &length));
    if (text == nullptr) return -1;

    int32_t grid = -1;
    SCsvSink sink = {&grid, Csv_CreateGrid, Csv_SetGridCell};
    bool ok = Csv_Parse(text, static_cast<size_t>(length), &sink);
    MemoryManager::Free(text);
    if (!ok)
    {
        if (grid >= 0) DS_GridDestroy(grid);
        return -1;
    }
    return grid;
}
