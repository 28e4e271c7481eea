/*
 * Copies file names through unchanged and keeps ini files as a map from (section, key) to text.
 * IniFile_Create gives an empty object, IniFile_Read fills it from the bundle or the save area,
 * and IniFile_FindKey looks up exact names until IniFile_Destroy deletes it.
 */
#include "Files/Pending/Pending_Files.h"

#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

// Keys by (section, key), read with the plain "[Section]" / "key=value" form; blanks around names and values are
// dropped. Enough for the options file until the ini reader lands.
struct IniFile
{
    // Whether the last read got a file, even one without keys.
    bool read = false;
    std::map<std::pair<std::string, std::string>, std::string> keys;
};

namespace
{
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // The cast keeps UTF-8 bytes above 127 from comparing as negative and being trimmed as blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

void ParseIni(IniFile* ini, const char* text, int length)
{
    std::string section;
    std::string all(text, static_cast<size_t>(length));
    size_t pos = 0;
    while (pos < all.size())
    {
        size_t end = all.find('\n', pos);
        if (end == std::string::npos) end = all.size();
        // Trimming also drops the '\r' of Windows line ends.
        const std::string line = Trim(all.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[')
        {
            const size_t close = line.find(']');
            // Without a closing bracket the rest of the line is the section name.
            section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Splits at the first '=', so "a=b=c" stores "b=c" under "a". A repeated key keeps its
        // last value, and keys before any header go under the empty section.
        ini->keys[{section, Trim(line.substr(0, eq))}] = Trim(line.substr(eq + 1));
    }
}
} // namespace

void LoadSave_MapToBundle(char* out, int capacity, const char* name)
{
    std::snprintf(out, capacity, "%s", name);
}

void LoadSave_MapToSaveArea(char* out, int capacity, const char* name)
{
    std::snprintf(out, capacity, "%s", name);
}

IniFile* IniFile_Create()
{
    return new IniFile;
}

void IniFile_Destroy(IniFile* ini)
{
    delete ini;
}

bool IniFile_Read(IniFile* ini, const char* name, bool fromBundle)
{
    int32_t length = 0;
    void* text = fromBundle ? LoadSave_ReadBundleFile(name, &length) : LoadSave_ReadSaveFile(name, &length);
    ini->read = text != nullptr;
    // Cleared even when the read fails, so keys of an earlier file do not survive.
    ini->keys.clear();
    if (text != nullptr) ParseIni(ini, static_cast<const char*>(text), length);
    TK_FREE(text);
    return ini->read;
}

void File_InitHelpers() {}
void File_FreeHelpers() {}
const char* IniFile_FindKey(IniFile* ini, const char* section, const char* key)
{
    if (ini == nullptr) return nullptr;
    auto it = ini->keys.find({section, key});
    // The pointer belongs to the map and ends with the next read or with the object.
    return it == ini->keys.end() ? nullptr : it->second.c_str();
}
