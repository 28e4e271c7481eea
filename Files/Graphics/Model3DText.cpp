// The text form of 3D models: "100", the record count, then one line per record (the kind and ten numbers). Files
// write each number as " %10.4f"; buffers hold every line as a string value with single blanks between numbers.
#include "Files/Graphics/Model3D.h"

#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The next non-empty line of the text at *at; false at the end. Lines end at a 0 byte, line feed or carriage return,
// or at the end of the text.
bool NextLine(const char* data, int length, int* at, std::string* line)
{
    int i = *at;
    while (i < length && (data[i] == '\0' || data[i] == '\n' || data[i] == '\r'))
        ++i;
    if (i >= length)
    {
        *at = i;
        return false;
    }
    const int start = i;
    while (i < length && data[i] != '\0' && data[i] != '\n' && data[i] != '\r')
        ++i;
    line->assign(data + start, static_cast<size_t>(i - start));
    *at = i;
    return true;
}

// The record of a line; fields the line does not give are 0.
SModelRecord ParseRecord(const std::string& line)
{
    float v[10] = {};
    int kind = 0;
    std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &kind, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                &v[6], &v[7], &v[8], &v[9]);
    SModelRecord r = {};
    r.kind = kind;
    for (int s = 1; s <= 10; ++s)
    {
        if (Model_IsIntegerSlot(kind, s))
            r.slot[s - 1].i = static_cast<int32_t>(v[s - 1]);
        else
            r.slot[s - 1].f = v[s - 1];
    }
    return r;
}

double SlotValue(const SModelRecord& r, int s)
{
    return Model_IsIntegerSlot(r.kind, s) ? static_cast<double>(r.slot[s - 1].i) : static_cast<double>(r.slot[s - 1].f);
}

// The model's lines in the buffer form, or with fileFields in the file form.
std::string RecordLine(const SModelRecord& r, bool fileFields)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d", r.kind);
    std::string line = text;
    for (int s = 1; s <= 10; ++s)
    {
        std::snprintf(text, sizeof text, fileFields ? " %10.4f" : " %.4f", SlotValue(r, s));
        line += text;
    }
    return line + "\n";
}
} // namespace

bool C3DModel::ReadText(const char* data, int length)
{
    int at = 0;
    std::string line;
    if (!NextLine(data, length, &at, &line) || line != "100") return false;
    const int count = NextLine(data, length, &at, &line) ? std::atoi(line.c_str()) : 0;
    // Every record takes at least two bytes of text, so a larger count cannot be met.
    if (count > 0 && count <= length)
    {
        m_pRecords = static_cast<SModelRecord**>(std::malloc(sizeof(SModelRecord*) * static_cast<size_t>(count)));
        m_Capacity = count;
    }
    for (int i = 0; i < count && NextLine(data, length, &at, &line); ++i)
        AddRecord(ParseRecord(line));
    return true;
}

bool C3DModel::Load(const char* path)
{
    Clear();
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return false;
    std::string data;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.append(chunk, n);
    std::fclose(f);
    if (data.empty()) return false;
    return ReadText(data.data(), static_cast<int>(data.size()));
}

bool C3DModel::LoadFromBuffer(int buffer)
{
    Clear();
    IBuffer* b = Buffer_Get(buffer);
    if (!b || b->m_pData == nullptr || b->m_Size <= 0) return false;
    return ReadText(reinterpret_cast<const char*>(b->m_pData), b->m_Size);
}

bool C3DModel::Save(const char* path)
{
    FILE* f = path ? std::fopen(path, "w") : nullptr;
    if (!f) return false;
    std::fprintf(f, "%d\n%d\n", 100, m_Count);
    for (int i = 0; i < m_Count; ++i)
        std::fputs(RecordLine(*m_pRecords[i], true).c_str(), f);
    std::fclose(f);
    return true;
}

bool C3DModel::SaveToBuffer(int buffer)
{
    IBuffer* b = Buffer_Get(buffer);
    if (!b) return false;
    auto write = [b](const std::string& line)
    {
        RValue v;
        v.kind = KIND_UNDEFINED;
        v.flags = 0;
        v.v64 = 0;
        RValue_CreateString(&v, line.c_str());
        b->Write(BUFFER_STRING, &v);
        RValue_Release(&v);
    };
    write("100\n");
    write(std::to_string(m_Count) + "\n");
    for (int i = 0; i < m_Count; ++i)
        write(RecordLine(*m_pRecords[i], false));
    b->Seek(0, 0);
    return true;
}
