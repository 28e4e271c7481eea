// The database of controller mappings: lines of the controller-mapping text format (a GUID, a name, then
// key:value fields), read by the runner's own parser, newest first. The runner stores, lists and finds them; a
// gamepad plug-in applies them. The record layouts are fixed: a plug-in works on the same records.
#pragma once

#include <cstdint>
#include <string>

constexpr int GAMEPAD_MAPPING_SLOTS = 21;

enum EGamepadEntryKind : int32_t
{
    GAMEPAD_ENTRY_NONE = 0,
    GAMEPAD_ENTRY_AXIS = 1,
    GAMEPAD_ENTRY_BUTTON = 2,
    GAMEPAD_ENTRY_HAT = 3,
};

// The platform numbers of a mapping line (the OS type codes).
constexpr int32_t GAMEPAD_PLATFORM_NONE = -1;
constexpr int32_t GAMEPAD_PLATFORM_WINDOWS = 0;
constexpr int32_t GAMEPAD_PLATFORM_MACOS = 1;
constexpr int32_t GAMEPAD_PLATFORM_LINUX = 6;

struct SGamepadEntry
{
    int32_t kind = GAMEPAD_ENTRY_NONE;
    int32_t index = -1;
    int32_t hatMask = -1;

    // Parses one element value ("b3", "a1", "h0.4"); any other value is reported and leaves the entry unchanged.
    void FromString(const char* value);
};

struct SGamepadMapping
{
    // A fresh mapping with copies of both texts, not linked into the database.
    SGamepadMapping(const char* guid, const char* name);

    // Parses one line and links its mapping at the head of the database; null when the line has no GUID and name.
    static SGamepadMapping* CreateFromString(const char* line);
    // Parses a text of lines ('#' starts a comment line); the number of lines that made a mapping.
    static int32_t CreateFromFileAsString(const char* text, int32_t length);
    // Reads the file from the save area, else from the bundle, and parses it; 0 when there is no such file.
    static int32_t CreateFromFile(const char* fileName);
    // The newest mapping for the running platform whose GUID is these 16 bytes; null when there is none.
    static SGamepadMapping* FindFromGUID(const uint8_t guid[16]);

    static SGamepadMapping* s_pGPDatabaseEntries;

    SGamepadMapping* m_pNext = nullptr;
    char* m_pGUID = nullptr;
    char* m_pName = nullptr;
    int32_t m_platform = GAMEPAD_PLATFORM_NONE;
    SGamepadEntry m_entries[GAMEPAD_MAPPING_SLOTS];
};

// The whole database as mapping lines, newest first.
std::string GamepadMapping_ListText();
// Start-up fill: the built-in text, then "gamecontrollerdb.txt", then the environment variable.
void GamepadMapping_Fill();
// The built-in mapping text.
const char* GamepadMapping_BuiltinText();
