// Every code of the key, mouse, other and asynchronous name tables, and their neighbours: the named codes, the
// numbered ranges with their first and last code, and "<unknown>" everywhere else.
#include "Files/Code/EventNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Joins a literal prefix, the number and an optional suffix; the number is already rebased by the
// caller, so code 112 arrives as 1 and becomes "F1".
std::string Numbered(const char* prefix, int number, const char* suffix = "")
{
    return prefix + std::to_string(number) + suffix;
}

// The name a table gives: the named codes first, then the ranges, else "<unknown>".
std::string Expected(const std::map<int, std::string>& named, int code,
                     std::initializer_list<std::pair<std::pair<int, int>, std::string (*)(int)>> ranges)
{
    // The named map is looked up before the ranges, so a code present in both would take its named
    // text. In the tables below no named code falls inside a range, which keeps the order
    // harmless.
    if (const auto found = named.find(code); found != named.end()) return found->second;
    // Both ends of a range are inclusive, and the first range holding the code wins. The callback
    // gets the raw code, not its offset in the range, so each lambda subtracts its own base.
    for (const auto& [range, name] : ranges)
        if (code >= range.first && code <= range.second) return name(code);
    // Gaps between ranges and codes below or above the table, negative ones included, end here.
    return "<unknown>";
}
} // namespace

TEST(EventNameTables, KeyNames)
{
    // Code 108 is left out on purpose of the keypad run 106 to 111, so the sweep expects
    // "<unknown>" for it. A code entered twice would not fail to build: the map keeps just one of
    // the two texts.
    const std::map<int, std::string> named = {
        {0, "<no key>"},   {1, "<any key>"},    {8, "<Backspace>"}, {9, "<Tab>"},      {13, "<Enter>"},
        {16, "<Shift>"},   {17, "<Ctrl>"},      {18, "<Alt>"},      {27, "<Escape>"},  {32, "<Space>"},
        {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"},      {36, "<Home>"},    {37, "<Left>"},
        {38, "<Up>"},      {39, "<Right>"},     {40, "<Down>"},     {45, "<Insert>"},  {46, "<Delete>"},
        {106, "Keypad *"}, {107, "Keypad +"},   {109, "Keypad -"},  {110, "Keypad ."}, {111, "Keypad /"},
    };
    // The sweep starts below zero and runs past 123, the last function key, so both open ends of
    // the table are checked as well as the gaps inside it.
    for (int key = -2; key <= 140; key++)
    {
        // Digits and letters use the code itself as the character: 65 gives "A-key". Keypad digits
        // count from 0, so 100 gives "Keypad-4", while function keys count from 1, so 123 gives
        // "F12".
        const std::string expected =
            Expected(named, key,
                     {{{48, 57}, [](int k) { return std::string(1, static_cast<char>(k)) + "-key"; }},
                      {{65, 90}, [](int k) { return std::string(1, static_cast<char>(k)) + "-key"; }},
                      {{96, 105}, [](int k) { return Numbered("Keypad-", k - 96); }},
                      {{112, 123}, [](int k) { return Numbered("F", k - 111); }}});
        EXPECT_EQ(Event_GetKeyName(key), expected) << key;
        // Types 5, 9 and 10 put different words around the same key name. An unnamed key keeps the
        // frame, as in "Keyboard Event for <unknown> Key".
        EXPECT_EQ(std::string(Event_GetName(5, key)), "Keyboard Event for " + expected + " Key") << key;
        EXPECT_EQ(std::string(Event_GetName(9, key)), "Key Press Event for " + expected + " Key") << key;
        EXPECT_EQ(std::string(Event_GetName(10, key)), "Key Release Event for " + expected + " Key") << key;
    }
}

TEST(EventNameTables, MouseNames)
{
    // The codes missing between these entries and the two button ranges are 12 to 15, 20, 29, 30,
    // 35, 44 to 49 and 59; the sweep expects "<unknown>" for them.
    const std::map<int, std::string> named = {
        {0, "Left Button"},           {1, "Right Button"},
        {2, "Middle Button"},         {3, "No Button"},
        {4, "Left Pressed"},          {5, "Right Pressed"},
        {6, "Middle Pressed"},        {7, "Left Released"},
        {8, "Right Released"},        {9, "Middle Released"},
        {10, "Mouse Enter"},          {11, "Mouse Leave"},
        {16, "Joystick 1 Left"},      {17, "Joystick 1 Right"},
        {18, "Joystick 1 Up"},        {19, "Joystick 1 Down"},
        {31, "Joystick 2 Left"},      {32, "Joystick 2 Right"},
        {33, "Joystick 2 Up"},        {34, "Joystick 2 Down"},
        {50, "Glob Left Button"},     {51, "Glob Right Button"},
        {52, "Glob Middle Button"},   {53, "Glob Left Pressed"},
        {54, "Glob Right Pressed"},   {55, "Glob Middle Pressed"},
        {56, "Glob Left Released"},   {57, "Glob Right Released"},
        {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},
        {61, "Mouse Wheel Down"},
    };
    for (int sub = -2; sub <= 70; sub++)
    {
        // Each base is one below the first code of its range, so buttons count from 1: 21 gives
        // button 1 and 28 button 8 of joystick 1, 36 and 43 the same for joystick 2.
        const std::string expected =
            Expected(named, sub,
                     {{{21, 28}, [](int s) { return Numbered("Joystick 1 Button ", s - 20); }},
                      {{36, 43}, [](int s) { return Numbered("Joystick 2 Button ", s - 35); }}});
        EXPECT_EQ(Event_GetMouseName(sub), expected) << sub;
        EXPECT_EQ(std::string(Event_GetName(6, sub)), "Mouse Event for " + expected) << sub;
    }
}

TEST(EventNameTables, OtherAndAsynchronousNames)
{
    const std::map<int, std::string> named = {
        {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
        {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
        {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"}, {58, "Animation Update"},
    };
    // The position is the code minus 60. The two "<unknown>" entries, for codes 64 and 65, must
    // stay as place holders, or the later names would shift down.
    const char* const async[] = {"Image Loaded", "Sound Loaded", "HTTP",      "Dialog",          "<unknown>",
                                 "<unknown>",    "IAP",          "Cloud",     "Networking",      "Steam",
                                 "Social",       "Push",         "Save-Load", "Audio Recording", "Audio Playback",
                                 "System Event"};
    for (int sub = -2; sub <= 80; sub++)
    {
        // Here the bases equal the first code, so numbers start at 0: 10 gives "User Defined 0"
        // and 25 gives "User Defined 15".
        const std::string other = Expected(named, sub,
                                           {{{10, 25}, [](int s) { return Numbered("User Defined ", s - 10); }},
                                            {{40, 47}, [](int s) { return Numbered("Outside View ", s - 40); }},
                                            {{50, 57}, [](int s) { return Numbered("Boundary View ", s - 50); }}});
        EXPECT_EQ(Event_GetOtherName(sub), other) << sub;
        // The flag also guards the array index below: only 60 to 75 give a position from 0 to 15.
        const bool asynchronous = sub >= 60 && sub <= 75;
        const std::string asyncName = asynchronous ? async[sub - 60] : "<unknown>";
        EXPECT_EQ(Event_GetAsyncName(sub), asyncName) << sub;
        // Type 7 serves both tables, and the sub-type range alone picks the prefix. So 64 gives
        // "Async Event: <unknown>", though it has no name, while 76 gives "Other Event:
        // <unknown>".
        EXPECT_EQ(std::string(Event_GetName(7, sub)),
                  asynchronous ? "Async Event: " + asyncName : "Other Event: " + other)
            << sub;
    }
}

TEST(EventNameTables, EveryEventType)
{
    // Sub-type 2 goes to each type but the alarm, which gets 7. It shows up just in the step name,
    // whose leading space and missing space before the number are part of the expected text.
    const struct
    {
        int type;
        const char* name;
    } cases[] = {
        {0, "Create Event"},     {1, "Destroy Event"},    {2, "Alarm Event for alarm 7"}, {3, " Step Event2"},
        {8, "Draw Event"},       {11, "<Unknown Event>"}, {12, "<Unknown Event>"},        {13, "<Unknown Event>"},
        {14, "PreCreate Event"}, {15, "<Unknown Event>"}, {-1, "<Unknown Event>"},
    };
    // Wrapping the result in a string makes the comparison go by text; two plain char pointers
    // would be compared by address.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(Event_GetName(c.type, c.type == 2 ? 7 : 2)), c.name) << c.type;
}
