// The database of controller mappings: lines of the controller-mapping text format (a GUID, a name, then
// key:value fields), read by the runner's own parser, newest first. The runner stores, lists and finds them; a
// gamepad plug-in applies them, working on these same records (so a plug-in is built against this header).
//
// An element value names a device button ("b3"), a hat direction ("h0.4") or an axis ("a1"); an axis may be one half
// only ("+a1" from the centre to its positive end, "-a1" to its negative end) and may be inverted ("a3~"). A key may
// name one half of an output axis ("+leftx:b3", "-leftx:b2"): what drives that half alone.
#pragma once

#include "Files/IO/PluginExport.h"

#include <cstdint>
#include <string>

constexpr int GAMEPAD_MAPPING_SLOTS = 21;
// The slots of the output axes leftx, lefty, rightx, righty, whose halves may be mapped on their own.
constexpr int GAMEPAD_FIRST_AXIS_SLOT = 16;
constexpr int GAMEPAD_AXIS_SLOTS = 4;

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

// The part of an axis an entry reads.
enum EGamepadAxisRange : int32_t
{
    GAMEPAD_AXIS_WHOLE = 0,
    GAMEPAD_AXIS_POSITIVE_HALF = 1,
    GAMEPAD_AXIS_NEGATIVE_HALF = -1,
};

struct TK_PLUGIN_API SGamepadEntry
{
    int32_t kind = GAMEPAD_ENTRY_NONE;
    int32_t index = -1;
    int32_t hatMask = -1;
    // For an axis: the half it reads, and whether its direction is turned round.
    int32_t axisRange = GAMEPAD_AXIS_WHOLE;
    int32_t inverted = 0;

    // Parses one element value ("b3", "h0.4", "a1", "+a1", "-a0", "a3~"); any other value is reported and leaves the
    // entry unchanged.
    void FromString(const char* value);
    // The value as a mapping line writes it; empty for an entry of no kind.
    std::string ToString() const;
};

struct TK_PLUGIN_API SGamepadMapping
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
    // The halves of the output axes mapped on their own: [axis slot - 16][0 positive, 1 negative].
    SGamepadEntry m_halfAxes[GAMEPAD_AXIS_SLOTS][2];
};

// The whole database as mapping lines, newest first.
std::string GamepadMapping_ListText();
// The start-up fill, done once per process on the first call: the built-in text, then "gamecontrollerdb.txt", then
// the environment variable. Adding, finding and listing mappings call it first, and so does the start of a gamepad
// plug-in, which reads the database itself; nothing else needs the database, so a game that never asks for it never
// parses it.
void GamepadMapping_Fill();
// The built-in mapping text.
const char* GamepadMapping_BuiltinText();
