/*
 * Keeps a database of controller mappings, parsed from comma-separated text lines into a linked
 * list. Text enters through CreateFromFile or CreateFromFileAsString, which split it into lines,
 * and CreateFromString, which turns one line into a mapping and puts it at the head of the list.
 * Lookups walk from the head, so the newest mapping for a GUID wins. GamepadMapping_Fill loads the
 * start-up sources once, and the functions that read or extend the list call it first.
 * GamepadMapping_ListText writes the list back out in the same line format.
 */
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

// Head of the list, newest mapping first; the mappings are linked through m_pNext.
SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;

namespace
{
// The start-up texts are read into the database once per process, when something first needs it.
bool s_filled = false;

// The mapping lines' keys in slot order.
constexpr const char* kSlotKeys[GAMEPAD_MAPPING_SLOTS] = {
    "a",     "b",     "x",         "y",          "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide", "start", "leftstick", "rightstick", "dpup",         "dpdown",        "dpleft",      "dpright",
    "leftx", "lefty", "rightx",    "righty",     "back",
};

int SlotOfKey(const char* key)
{
    // The keys are lower case: a first letter of another key rules it out before the whole comparison.
    const char first = key[0] >= 'A' && key[0] <= 'Z' ? static_cast<char>(key[0] - 'A' + 'a') : key[0];
    // An unknown or empty key matches no slot and gives -1, which makes ParseField drop the field.
    for (int slot = 0; slot < GAMEPAD_MAPPING_SLOTS; ++slot)
        if (kSlotKeys[slot][0] == first && strcasecmp(key, kSlotKeys[slot]) == 0) return slot;
    return -1;
}

int32_t PlatformOfName(const char* name)
{
    if (strcasecmp(name, "mac os x") == 0) return GAMEPAD_PLATFORM_MACOS;
    if (strcasecmp(name, "linux") == 0) return GAMEPAD_PLATFORM_LINUX;
    // Any name other than the two above counts as Windows.
    return GAMEPAD_PLATFORM_WINDOWS;
}

const char* PlatformText(int32_t platform)
{
    if (platform == GAMEPAD_PLATFORM_MACOS) return "Mac OS X";
    if (platform == GAMEPAD_PLATFORM_LINUX) return "linux";
    return "Windows";
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int32_t NumberAt(const char* text)
{
    // strtol stops at the first character that is not a digit, so "2~" gives 2 and "0.4" gives 0.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Stores one "key:value" field. A key given twice keeps the later value that parses, and unknown
// keys are dropped without a report so that lines with further fields still load.
void ParseField(SGamepadMapping& mapping, const char* key, const char* value)
{
    if (strcasecmp(key, "platform") == 0)
    {
        mapping.m_platform = PlatformOfName(value);
        return;
    }
    // "+leftx" and "-leftx" name one half of an output axis; a sign before any other control changes nothing.
    const char sign = key[0] == '+' || key[0] == '-' ? key[0] : 0;
    const int slot = SlotOfKey(sign != 0 ? key + 1 : key);
    if (value[0] == 0 || slot < 0) return;
    const bool halfAxis =
        sign != 0 && slot >= GAMEPAD_FIRST_AXIS_SLOT && slot < GAMEPAD_FIRST_AXIS_SLOT + GAMEPAD_AXIS_SLOTS;
    // Index 0 of the pair is the plus half and 1 the minus half, the order GamepadMapping_ListText
    // relies on.
    if (halfAxis)
        mapping.m_halfAxes[slot - GAMEPAD_FIRST_AXIS_SLOT][sign == '+' ? 0 : 1].FromString(value);
    else
        mapping.m_entries[slot].FromString(value);
}

void AppendEntry(std::string& text, const char* prefix, const char* key, const SGamepadEntry& entry)
{
    // Controls that were not mapped leave no trace in the text.
    if (entry.kind == GAMEPAD_ENTRY_NONE) return;
    text += prefix;
    text += key;
    text += ':';
    text += entry.ToString();
    text += ',';
}

// The running platform's OS type code: mappings are looked up as the macOS build does.
constexpr int32_t kRunningPlatform = GAMEPAD_PLATFORM_MACOS;

} // namespace

// Parses one element: "-a2~" becomes axis 2, negative half, inverted, and "h0.4" becomes hat 0
// with mask 4. A value that fits no form is reported and leaves the entry as it was.
void SGamepadEntry::FromString(const char* value)
{
    // A sign before the element takes one half of an axis; a '~' at the end turns the axis round.
    const char* element = value;
    int32_t range = GAMEPAD_AXIS_WHOLE;
    if (*element == '+' || *element == '-')
        range = *element++ == '+' ? GAMEPAD_AXIS_POSITIVE_HALF : GAMEPAD_AXIS_NEGATIVE_HALF;
    const size_t length = std::strlen(element);
    const int32_t invert = length > 0 && element[length - 1] == '~' ? 1 : 0;
    // Each test looks at the next character only after the one before it matched, so a short value
    // is never read past its terminator.
    if (element[0] == 'a' && IsDigit(element[1]))
    {
        *this = {GAMEPAD_ENTRY_AXIS, NumberAt(element + 1), -1, range, invert};
        return;
    }
    // A sign in front of a button or hat is skipped and not stored: "+b3" is plain button 3.
    if (element[0] == 'b' && IsDigit(element[1]))
    {
        *this = {GAMEPAD_ENTRY_BUTTON, NumberAt(element + 1), -1};
        return;
    }
    // The hat number is a single digit, as the dot must follow directly; the mask may have more
    // digits.
    if (element[0] == 'h' && IsDigit(element[1]) && element[2] == '.' && IsDigit(element[3]))
    {
        *this = {GAMEPAD_ENTRY_HAT, NumberAt(element + 1), NumberAt(element + 3)};
        return;
    }
    ErrorConsole->Output("Unable to parse gamepad mapping value - %s\n", value);
}

// The reverse of FromString: axis 2, negative half, inverted gives "-a2~". An empty entry gives an
// empty text.
std::string SGamepadEntry::ToString() const
{
    switch (kind)
    {
        case GAMEPAD_ENTRY_AXIS:
        {
            std::string text = axisRange == GAMEPAD_AXIS_POSITIVE_HALF   ? "+a"
                               : axisRange == GAMEPAD_AXIS_NEGATIVE_HALF ? "-a"
                                                                         : "a";
            text += std::to_string(index);
            if (inverted != 0) text += '~';
            return text;
        }
        case GAMEPAD_ENTRY_BUTTON:
            return 'b' + std::to_string(index);
        case GAMEPAD_ENTRY_HAT:
            return 'h' + std::to_string(index) + '.' + std::to_string(hatMask);
        default:
            return {};
    }
}

// Duplicates both texts because CreateFromString passes pointers into a working copy that it frees
// afterwards.
SGamepadMapping::SGamepadMapping(const char* guid, const char* name)
    : m_pGUID(String_Dup(guid)), m_pName(String_Dup(name))
{
}

// Parses "guid,name,key:value,..." and returns the new mapping, which stays in the list, so the
// caller must not delete it. A null line or one with fewer than two commas gives null and adds
// nothing.
SGamepadMapping* SGamepadMapping::CreateFromString(const char* line)
{
    if (line == nullptr) return nullptr;
    // The start-up texts go in first, so that what is added now stays the newest.
    GamepadMapping_Fill();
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
    // Linked in at the head before its fields are parsed, so a line with bad fields still leaves a
    // mapping with those that were understood.
    mapping->m_pNext = s_pGPDatabaseEntries;
    s_pGPDatabaseEntries = mapping;

    char* field = secondComma + 1;
    while (field != nullptr)
    {
        char* comma = std::strchr(field, ',');
        if (comma != nullptr) *comma = 0;
        char* colon = std::strchr(field, ':');
        // A field without a colon ends the parsing and the rest of the line is ignored. The empty
        // field after a trailing comma ends here too.
        if (colon == nullptr) break;
        *colon = 0;
        ParseField(*mapping, field, colon + 1);
        field = comma != nullptr ? comma + 1 : nullptr;
    }
    MemoryManager::Free(copy);
    return mapping;
}

// Returns the number of lines that became mappings; empty lines and lines starting with '#' are
// neither counted nor reported.
int32_t SGamepadMapping::CreateFromFileAsString(const char* text, int32_t length)
{
    if (text == nullptr || length <= 0) return 0;
    // Lines end at CR or LF; each is cut off in a copy of the text where it stands.
    std::string copy(text, static_cast<size_t>(length));
    char* at = copy.data();
    char* const end = at + copy.size();
    int32_t count = 0;
    while (at < end)
    {
        char* lineEnd = at;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        char* next = lineEnd;
        while (next < end && (*next == '\r' || *next == '\n'))
            ++next;
        *lineEnd = '\0';
        // For a last line without a line break lineEnd equals end, and the zero falls on the
        // string's own terminator, so no extra room is needed.
        const char* line = at;
        // Has to be worked out before at moves on, because an empty line shows as lineEnd still
        // being equal to at.
        const bool skipped = lineEnd == at || line[0] == '#';
        at = next;
        if (skipped) continue;
        if (CreateFromString(line) != nullptr)
            ++count;
        else
            ErrorConsole->Output("Unable to parse mapping string - %s\n", line);
    }
    return count;
}

int32_t SGamepadMapping::CreateFromFile(const char* fileName)
{
    if (fileName == nullptr) return 0;
    int32_t length = 0;
    void* data = nullptr;
    // A file in the save area takes precedence over one of the same name in the bundle.
    if (LoadSave_SaveFileExists(fileName))
        data = LoadSave_ReadSaveFile(fileName, &length);
    else if (LoadSave_BundleFileExists(fileName))
        data = LoadSave_ReadBundleFile(fileName, &length);
    if (data == nullptr) return 0;
    const int32_t count = CreateFromFileAsString(static_cast<const char*>(data), length);
    // The mappings hold their own texts, so the file's data can go once it is parsed.
    MemoryManager::Free(data);
    return count;
}

SGamepadMapping* SGamepadMapping::FindFromGUID(const uint8_t guid[16])
{
    GamepadMapping_Fill();
    // 16 bytes give 32 hex digits plus the terminator. Each snprintf writes two digits and a zero
    // that the next pair overwrites: bytes 0x03 and 0x5e give "035e".
    char digits[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(digits + 2 * i, 3, "%02x", guid[i]);
    // A mapping for another platform is passed over even when its GUID matches; null means that no
    // mapping fits.
    for (SGamepadMapping* mapping = s_pGPDatabaseEntries; mapping != nullptr; mapping = mapping->m_pNext)
        if (mapping->m_platform == kRunningPlatform && strcasecmp(mapping->m_pGUID, digits) == 0) return mapping;
    return nullptr;
}

// Lists the mappings newest first, one per line, with the half axes after the whole controls.
// Loading this text again would reverse the order, since each line goes in at the head.
std::string GamepadMapping_ListText()
{
    GamepadMapping_Fill();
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
            AppendEntry(text, "", kSlotKeys[slot], mapping->m_entries[slot]);
        for (int axis = 0; axis < GAMEPAD_AXIS_SLOTS; ++axis)
        {
            AppendEntry(text, "+", kSlotKeys[GAMEPAD_FIRST_AXIS_SLOT + axis], mapping->m_halfAxes[axis][0]);
            AppendEntry(text, "-", kSlotKeys[GAMEPAD_FIRST_AXIS_SLOT + axis], mapping->m_halfAxes[axis][1]);
        }
        text += '\n';
    }
    return text;
}

void GamepadMapping_Fill()
{
    if (s_filled) return;
    // Set before the loading starts, because CreateFromString calls back into this function and
    // would otherwise recurse without end.
    s_filled = true;
    // The order sets the precedence: later sources land nearer the head, so gamecontrollerdb.txt
    // overrides the built-in text and the environment variable overrides both.
    const char* builtin = GamepadMapping_BuiltinText();
    SGamepadMapping::CreateFromFileAsString(builtin, static_cast<int32_t>(std::strlen(builtin)));
    SGamepadMapping::CreateFromFile("gamecontrollerdb.txt");
    if (char* config = String_GetEnvironment("SDL_GAMECONTROLLERCONFIG"))
    {
        SGamepadMapping::CreateFromString(config);
        MemoryManager::Free(config);
    }
}
