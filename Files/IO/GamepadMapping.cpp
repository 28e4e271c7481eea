#include "Files/IO/GamepadMapping.h"

#include "Files/Base/StringValue.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/TextUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;

namespace
{

// The mapping lines' keys in slot order.
constexpr const char* kSlotKeys[GAMEPAD_MAPPING_SLOTS] = {
    "a",     "b",     "x",         "y",          "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide", "start", "leftstick", "rightstick", "dpup",         "dpdown",        "dpleft",      "dpright",
    "leftx", "lefty", "rightx",    "righty",     "back",
};

int SlotOfKey(const char* key)
{
    for (int slot = 0; slot < GAMEPAD_MAPPING_SLOTS; ++slot)
        if (strcasecmp(key, kSlotKeys[slot]) == 0) return slot;
    return -1;
}

int32_t PlatformOfName(const char* name)
{
    if (strcasecmp(name, "mac os x") == 0) return GAMEPAD_PLATFORM_MACOS;
    if (strcasecmp(name, "linux") == 0) return GAMEPAD_PLATFORM_LINUX;
    return GAMEPAD_PLATFORM_WINDOWS;
}

const char* PlatformText(int32_t platform)
{
    if (platform == GAMEPAD_PLATFORM_MACOS) return "Mac OS X";
    if (platform == GAMEPAD_PLATFORM_LINUX) return "linux";
    return "Windows";
}

int32_t NumberAfterLetter(const char* value)
{
    return static_cast<int32_t>(std::strtol(value + 1, nullptr, 10));
}

void ParseField(SGamepadMapping& mapping, const char* key, const char* value)
{
    if (strcasecmp(key, "platform") == 0)
    {
        mapping.m_platform = PlatformOfName(value);
        return;
    }
    const int slot = SlotOfKey(key);
    if (value[0] == 0 || slot < 0) return;
    mapping.m_entries[slot].FromString(value);
}

// The running platform's OS type code: mappings are looked up as the macOS build does.
constexpr int32_t kRunningPlatform = GAMEPAD_PLATFORM_MACOS;

} // namespace

void SGamepadEntry::FromString(const char* value)
{
    switch (value[0])
    {
        case 'a':
            *this = {GAMEPAD_ENTRY_AXIS, NumberAfterLetter(value), -1};
            return;
        case 'b':
            *this = {GAMEPAD_ENTRY_BUTTON, NumberAfterLetter(value), -1};
            return;
        case 'h':
            // The mask follows the '.'; a hat value without one names no direction.
            if (const char* dot = std::strchr(value, '.'))
            {
                *this = {GAMEPAD_ENTRY_HAT, NumberAfterLetter(value),
                         static_cast<int32_t>(std::strtol(dot + 1, nullptr, 10))};
                return;
            }
            break;
        default:
            break;
    }
    ErrorConsole->Output("Unable to parse gamepad mapping value - %s\n", value);
}

SGamepadMapping::SGamepadMapping(const char* guid, const char* name)
    : m_pGUID(String_Dup(guid)), m_pName(String_Dup(name))
{
}

SGamepadMapping* SGamepadMapping::CreateFromString(const char* line)
{
    if (line == nullptr) return nullptr;
    char* copy = String_Dup(line);
    char* firstComma = std::strchr(copy, ',');
    char* secondComma = firstComma != nullptr ? std::strchr(firstComma + 1, ',') : nullptr;
    if (secondComma == nullptr)
    {
        MemoryManager::Free(copy);
        return nullptr;
    }
    *firstComma = 0;
    *secondComma = 0;
    auto* mapping = new SGamepadMapping(copy, firstComma + 1);
    mapping->m_pNext = s_pGPDatabaseEntries;
    s_pGPDatabaseEntries = mapping;

    char* field = secondComma + 1;
    while (field != nullptr)
    {
        char* comma = std::strchr(field, ',');
        if (comma != nullptr) *comma = 0;
        char* colon = std::strchr(field, ':');
        if (colon == nullptr) break;
        *colon = 0;
        ParseField(*mapping, field, colon + 1);
        field = comma != nullptr ? comma + 1 : nullptr;
    }
    MemoryManager::Free(copy);
    return mapping;
}

int32_t SGamepadMapping::CreateFromFileAsString(const char* text, int32_t length)
{
    if (text == nullptr || length <= 0) return 0;
    std::string copy(text, static_cast<size_t>(length));
    int32_t count = 0;
    size_t start = 0;
    while (start < copy.size())
    {
        size_t end = copy.find_first_of("\r\n", start);
        if (end == std::string::npos) end = copy.size();
        const std::string line = copy.substr(start, end - start);
        start = copy.find_first_not_of("\r\n", end);
        if (start == std::string::npos) start = copy.size();
        if (line.empty() || line[0] == '#') continue;
        if (CreateFromString(line.c_str()) != nullptr)
            ++count;
        else
            ErrorConsole->Output("Unable to parse mapping string - %s\n", line.c_str());
    }
    return count;
}

int32_t SGamepadMapping::CreateFromFile(const char* fileName)
{
    if (fileName == nullptr) return 0;
    int32_t length = 0;
    void* data = nullptr;
    if (LoadSave_SaveFileExists(fileName))
        data = LoadSave_ReadSaveFile(fileName, &length);
    else if (LoadSave_BundleFileExists(fileName))
        data = LoadSave_ReadBundleFile(fileName, &length);
    if (data == nullptr) return 0;
    const int32_t count = CreateFromFileAsString(static_cast<const char*>(data), length);
    MemoryManager::Free(data);
    return count;
}

SGamepadMapping* SGamepadMapping::FindFromGUID(const uint8_t guid[16])
{
    char digits[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(digits + 2 * i, 3, "%02x", guid[i]);
    for (SGamepadMapping* mapping = s_pGPDatabaseEntries; mapping != nullptr; mapping = mapping->m_pNext)
        if (mapping->m_platform == kRunningPlatform && strcasecmp(mapping->m_pGUID, digits) == 0) return mapping;
    return nullptr;
}

std::string GamepadMapping_ListText()
{
    std::string text;
    for (const SGamepadMapping* mapping = SGamepadMapping::s_pGPDatabaseEntries; mapping != nullptr;
         mapping = mapping->m_pNext)
    {
        text += mapping->m_pGUID;
        text += ',';
        text += mapping->m_pName;
        text += ",platform:";
        text += PlatformText(mapping->m_platform);
        text += ',';
        for (int slot = 0; slot < GAMEPAD_MAPPING_SLOTS; ++slot)
        {
            const SGamepadEntry& entry = mapping->m_entries[slot];
            if (entry.kind == GAMEPAD_ENTRY_NONE) continue;
            text += kSlotKeys[slot];
            text += ':';
            if (entry.kind == GAMEPAD_ENTRY_AXIS)
                text += 'a' + std::to_string(entry.index);
            else if (entry.kind == GAMEPAD_ENTRY_BUTTON)
                text += 'b' + std::to_string(entry.index);
            else
                text += 'h' + std::to_string(entry.index) + '.' + std::to_string(entry.hatMask);
            text += ',';
        }
        text += '\n';
    }
    return text;
}

void GamepadMapping_Fill()
{
    const char* builtin = GamepadMapping_BuiltinText();
    SGamepadMapping::CreateFromFileAsString(builtin, static_cast<int32_t>(std::strlen(builtin)));
    SGamepadMapping::CreateFromFile("gamecontrollerdb.txt");
    if (char* config = String_GetEnvironment("SDL_GAMECONTROLLERCONFIG"))
    {
        SGamepadMapping::CreateFromString(config);
        MemoryManager::Free(config);
    }
}
