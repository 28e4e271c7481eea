/*
 * Turns numeric event types and sub-types into readable text. Event_GetName picks the wording by
 * type and asks the key, mouse, other or async function for the sub-type part. The first three of
 * those search a table of fixed names and then format ranges of consecutive codes, while the async
 * one indexes its table directly; a code that fits nothing gives "<unknown>". Results are string
 * literals or static buffers, so callers do not free them and must copy a name they want to keep.
 */
#include "Files/Object/ObjectTable.h"
#include "Files/Code/EventNames.h"

#include <cstdio>

namespace
{
constexpr const char* kUnknown = "<unknown>";
// Kept apart from the two buffers below because Event_GetName formats their text into this one,
// and the source and destination of one snprintf must not overlap.
char g_EventName[512];
char g_KeyName[64];
// Used for both mouse and other names, so a formatted result of either function overwrites that of
// the other.
char g_SubTypeName[64];

struct SNamedCode
{
    int code;
    const char* name;
};

// Holds the keys whose names follow no pattern; letters, digits, keypad digits and function keys
// are formatted by Event_GetKeyName.
const SNamedCode kKeyNames[] = {
    {0, "<no key>"},   {1, "<any key>"},    {8, "<Backspace>"}, {9, "<Tab>"},      {13, "<Enter>"},
    {16, "<Shift>"},   {17, "<Ctrl>"},      {18, "<Alt>"},      {27, "<Escape>"},  {32, "<Space>"},
    {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"},      {36, "<Home>"},    {37, "<Left>"},
    {38, "<Up>"},      {39, "<Right>"},     {40, "<Down>"},     {45, "<Insert>"},  {46, "<Delete>"},
    {106, "Keypad *"}, {107, "Keypad +"},   {109, "Keypad -"},  {110, "Keypad ."}, {111, "Keypad /"},
};

const SNamedCode kMouseNames[] = {
    {0, "Left Button"},           {1, "Right Button"},         {2, "Middle Button"},       {3, "No Button"},
    {4, "Left Pressed"},          {5, "Right Pressed"},        {6, "Middle Pressed"},      {7, "Left Released"},
    {8, "Right Released"},        {9, "Middle Released"},      {10, "Mouse Enter"},        {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},      {17, "Joystick 1 Right"},    {18, "Joystick 1 Up"},      {19, "Joystick 1 Down"},
    {31, "Joystick 2 Left"},      {32, "Joystick 2 Right"},    {33, "Joystick 2 Up"},      {34, "Joystick 2 Down"},
    {50, "Glob Left Button"},     {51, "Glob Right Button"},   {52, "Glob Middle Button"}, {53, "Glob Left Pressed"},
    {54, "Glob Right Pressed"},   {55, "Glob Middle Pressed"}, {56, "Glob Left Released"}, {57, "Glob Right Released"},
    {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},      {61, "Mouse Wheel Down"},
};

// Code 58 lies just past the Boundary View range of 50 to 57, so no code has both a table name and
// a formatted one.
const SNamedCode kOtherNames[] = {
    {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
    {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
    {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"}, {58, "Animation Update"},
};

// Indexed by sub-type minus 60: 62 gives entry 2, "HTTP". The kUnknown entries hold the places of
// 64 and 65, so that the names after them keep their index.
const char* const kAsyncNames[] = {"Image Loaded", "Sound Loaded", "HTTP",      "Dialog",          kUnknown,
                                   kUnknown,       "IAP",          "Cloud",     "Networking",      "Steam",
                                   "Social",       "Push",         "Save-Load", "Audio Recording", "Audio Playback",
                                   "System Event"};

// The table size is deduced from the array, so rows can be added without updating a count. Null
// means there is no fixed name and sends the caller on to its ranges.
template <size_t N> const char* FindName(const SNamedCode (&table)[N], int code)
{
    for (const SNamedCode& entry : table)
        if (entry.code == code) return entry.name;
    return nullptr;
}
} // namespace

const char* Event_GetKeyName(int key)
{
    if (const char* name = FindName(kKeyNames, key)) return name;
    // Digit and letter key codes equal their ASCII characters, so 65 prints as "A-key". In the
    // ranges below, 97 gives "Keypad-1" and 116 gives "F5".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        std::snprintf(g_KeyName, sizeof(g_KeyName), "%c-key", key);
    else if (key >= 96 && key <= 105)
        std::snprintf(g_KeyName, sizeof(g_KeyName), "Keypad-%d", key - 96);
    else if (key >= 112 && key <= 123)
        std::snprintf(g_KeyName, sizeof(g_KeyName), "F%d", key - 111);
    else
        return kUnknown;
    return g_KeyName;
}

const char* Event_GetMouseName(int subType)
{
    if (const char* name = FindName(kMouseNames, subType)) return name;
    // Buttons are numbered from 1: 21 gives "Joystick 1 Button 1" and 43 gives "Joystick 2 Button
    // 8".
    if (subType >= 21 && subType <= 28)
        std::snprintf(g_SubTypeName, sizeof(g_SubTypeName), "Joystick 1 Button %d", subType - 20);
    else if (subType >= 36 && subType <= 43)
        std::snprintf(g_SubTypeName, sizeof(g_SubTypeName), "Joystick 2 Button %d", subType - 35);
    else
        return kUnknown;
    return g_SubTypeName;
}

const char* Event_GetOtherName(int subType)
{
    if (const char* name = FindName(kOtherNames, subType)) return name;
    // These numbers start at 0: 10 gives "User Defined 0" and 47 gives "Outside View 7".
    if (subType >= 10 && subType <= 25)
        std::snprintf(g_SubTypeName, sizeof(g_SubTypeName), "User Defined %d", subType - 10);
    else if (subType >= 40 && subType <= 47)
        std::snprintf(g_SubTypeName, sizeof(g_SubTypeName), "Outside View %d", subType - 40);
    else if (subType >= 50 && subType <= 57)
        std::snprintf(g_SubTypeName, sizeof(g_SubTypeName), "Boundary View %d", subType - 50);
    else
        return kUnknown;
    return g_SubTypeName;
}

const char* Event_GetAsyncName(int subType)
{
    // Keeps the index within the 16 table entries.
    if (subType < 60 || subType > 75) return kUnknown;
    return kAsyncNames[subType - 60];
}

const char* Event_GetName(int type, int subType)
{
    const size_t size = sizeof(g_EventName);
    switch (type)
    {
        case 0:
            std::snprintf(g_EventName, size, "Create Event");
            break;
        case 1:
            std::snprintf(g_EventName, size, "Destroy Event");
            break;
        case 2:
            std::snprintf(g_EventName, size, "Alarm Event for alarm %d", subType);
            break;
        case 3:
            std::snprintf(g_EventName, size, " Step Event%d", subType);
            break;
        case 4:
            std::snprintf(g_EventName, size, " Step Event%s", Object_GetName(subType));
            break;
        case 5:
            std::snprintf(g_EventName, size, "Keyboard Event for %s Key", Event_GetKeyName(subType));
            break;
        case 6:
            std::snprintf(g_EventName, size, "Mouse Event for %s", Event_GetMouseName(subType));
            break;
        case 7:
            // The async range is split off first, since Event_GetOtherName has no name for 60 to
            // 75 and would answer "<unknown>".
            if (subType >= 60 && subType <= 75)
                std::snprintf(g_EventName, size, "Async Event: %s", Event_GetAsyncName(subType));
            else
                std::snprintf(g_EventName, size, "Other Event: %s", Event_GetOtherName(subType));
            break;
        case 8:
            std::snprintf(g_EventName, size, "Draw Event");
            break;
        case 9:
            std::snprintf(g_EventName, size, "Key Press Event for %s Key", Event_GetKeyName(subType));
            break;
        case 10:
            std::snprintf(g_EventName, size, "Key Release Event for %s Key", Event_GetKeyName(subType));
            break;
        case 14:
            std::snprintf(g_EventName, size, "PreCreate Event");
            break;
        // Types without a case of their own, such as 12 (EVENT_CLEAN_UP), end here.
        default:
            std::snprintf(g_EventName, size, "<Unknown Event>");
            break;
    }
    return g_EventName;
}
