/*
 * Checks the event name functions against literal texts, with no computed expectations, so a wrong
 * numbering base cannot hide in the test itself. One test goes through the composed names that
 * Event_GetName builds from a type and a sub-type; the others ask the key, mouse, other and
 * asynchronous tables directly. The cases sit in local arrays walked by a loop, and each failure
 * prints the codes that caused it. The tests share no data of their own and rely on no order among
 * themselves.
 */
#include "Files/Code/EventNames.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One row of the composed-name table: the two arguments of Event_GetName and the full text
// expected. The text pointers refer to string literals, so rows need no cleanup.
struct SNameCase
{
    int type, subType;
    const char* name;
};

TEST(EventNames, LongNamesOfEventTypes)
{
    // The sub-types are picked to show the numbering bases: key 100 is keypad digit 4 because that
    // range starts at 96, mouse 23 is button 3 because button 1 is 21, and 25 is "User Defined 15"
    // because 10 is number 0. Sub-types 59, 62 and 64 under type 7 show that the prefix follows
    // the range, even where the name is unknown.
    const SNameCase cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 3, "Alarm Event for alarm 3"},
        {3, 1, " Step Event1"},
        {5, 65, "Keyboard Event for A-key Key"},
        {9, 112, "Key Press Event for F1 Key"},
        {10, 100, "Key Release Event for Keypad-4 Key"},
        {5, 200, "Keyboard Event for <unknown> Key"},
        {6, 23, "Mouse Event for Joystick 1 Button 3"},
        {6, 12, "Mouse Event for <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 64, "Async Event: <unknown>"},
        {7, 59, "Other Event: <unknown>"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 52, "Other Event: Boundary View 2"},
        {8, 0, "Draw Event"},
        {14, 0, "PreCreate Event"},
        {11, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    // The result becomes a string so that texts are compared and not addresses. Type and sub-type
    // are both printed, since neither alone identifies a row.
    for (const SNameCase& c : cases)
        EXPECT_EQ(std::string(Event_GetName(c.type, c.subType)), c.name) << c.type << "," << c.subType;
}

TEST(EventNames, KeysAndMouse)
{
    // The key code is the character code, so 48 is the digit 0. EXPECT_STREQ compares the
    // characters, and a null result would fail against any of these texts.
    EXPECT_STREQ(Event_GetKeyName(48), "0-key");
    // 108 lies between the named keypad codes 107 and 109 but has no name of its own.
    EXPECT_STREQ(Event_GetKeyName(108), "<unknown>");
    EXPECT_STREQ(Event_GetKeyName(123), "F12");
    EXPECT_STREQ(Event_GetMouseName(61), "Mouse Wheel Down");
    // 61 is the last named mouse code, so 62 is the first one past the end.
    EXPECT_STREQ(Event_GetMouseName(62), "<unknown>");
    // The last button of the second joystick: 43 less the base 35 is 8.
    EXPECT_STREQ(Event_GetMouseName(43), "Joystick 2 Button 8");
}

// Every named code of each table, and the first and last code of each numbered range with the codes just outside.
TEST(EventNames, EveryNamedCode)
{
    // Kept local to the test and shared by its three tables, which differ only in the function
    // they are checked against.
    struct SCode
    {
        int code;
        const char* name;
    };
    // After the named keys come the range edges in pairs: 57 and 58 around the end of the digits,
    // 64 and 65, then 90 and 91 around the letters, 95 and 96 at the start of the keypad digits.
    // 105 is followed directly by the named 106, so no unknown code separates them.
    const SCode keys[] = {
        {0, "<no key>"},   {1, "<any key>"},    {8, "<Backspace>"}, {9, "<Tab>"},      {13, "<Enter>"},
        {16, "<Shift>"},   {17, "<Ctrl>"},      {18, "<Alt>"},      {27, "<Escape>"},  {32, "<Space>"},
        {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"},      {36, "<Home>"},    {37, "<Left>"},
        {38, "<Up>"},      {39, "<Right>"},     {40, "<Down>"},     {45, "<Insert>"},  {46, "<Delete>"},
        {106, "Keypad *"}, {107, "Keypad +"},   {109, "Keypad -"},  {110, "Keypad ."}, {111, "Keypad /"},
        {47, "<unknown>"}, {57, "9-key"},       {58, "<unknown>"},  {64, "<unknown>"}, {65, "A-key"},
        {90, "Z-key"},     {91, "<unknown>"},   {95, "<unknown>"},  {96, "Keypad-0"},  {105, "Keypad-9"},
        {112, "F1"},       {124, "<unknown>"},  {2, "<unknown>"},   {-1, "<unknown>"},
    };
    for (const SCode& c : keys)
        EXPECT_STREQ(Event_GetKeyName(c.code), c.name) << c.code;
    // The trailing rows test the edges of the joystick buttons: 20 against 21, 28 against 29, 35
    // against 36, and 44 just after the last button. 59 is a single gap between the named 58 and
    // 60.
    const SCode mouse[] = {
        {0, "Left Button"},
        {1, "Right Button"},
        {2, "Middle Button"},
        {3, "No Button"},
        {4, "Left Pressed"},
        {5, "Right Pressed"},
        {6, "Middle Pressed"},
        {7, "Left Released"},
        {8, "Right Released"},
        {9, "Middle Released"},
        {10, "Mouse Enter"},
        {11, "Mouse Leave"},
        {16, "Joystick 1 Left"},
        {17, "Joystick 1 Right"},
        {18, "Joystick 1 Up"},
        {19, "Joystick 1 Down"},
        {31, "Joystick 2 Left"},
        {32, "Joystick 2 Right"},
        {33, "Joystick 2 Up"},
        {34, "Joystick 2 Down"},
        {50, "Glob Left Button"},
        {51, "Glob Right Button"},
        {52, "Glob Middle Button"},
        {53, "Glob Left Pressed"},
        {54, "Glob Right Pressed"},
        {55, "Glob Middle Pressed"},
        {56, "Glob Left Released"},
        {57, "Glob Right Released"},
        {58, "Glob Middle Released"},
        {60, "Mouse Wheel Up"},
        {61, "Mouse Wheel Down"},
        {20, "<unknown>"},
        {21, "Joystick 1 Button 1"},
        {28, "Joystick 1 Button 8"},
        {29, "<unknown>"},
        {35, "<unknown>"},
        {36, "Joystick 2 Button 1"},
        {44, "<unknown>"},
        {59, "<unknown>"},
    };
    for (const SCode& c : mouse)
        EXPECT_STREQ(Event_GetMouseName(c.code), c.name) << c.code;
    // 57 ends the boundary views and 58 is a named code right behind it, so the first unknown code
    // there is 59. Likewise 10 starts the user events straight after the named 9.
    const SCode other[] = {
        {0, "Outside Room"},    {1, "Intersect Boundary"}, {2, "Game Start"},       {3, "Game End"},
        {4, "Room Start"},      {5, "Room End"},           {6, "No More Lives"},    {7, "Animation End"},
        {8, "End Of Path"},     {9, "No More Health"},     {30, "Close Button"},    {58, "Animation Update"},
        {10, "User Defined 0"}, {26, "<unknown>"},         {39, "<unknown>"},       {40, "Outside View 0"},
        {47, "Outside View 7"}, {48, "<unknown>"},         {50, "Boundary View 0"}, {57, "Boundary View 7"},
        {59, "<unknown>"},      {-1, "<unknown>"},
    };
    for (const SCode& c : other)
        EXPECT_STREQ(Event_GetOtherName(c.code), c.name) << c.code;
    // Entry i stands for code 60 + i, so the order matters and the two unnamed codes, 64 and 65,
    // need entries too.
    const char* const async[] = {"Image Loaded", "Sound Loaded", "HTTP",      "Dialog",          "<unknown>",
                                 "<unknown>",    "IAP",          "Cloud",     "Networking",      "Steam",
                                 "Social",       "Push",         "Save-Load", "Audio Recording", "Audio Playback",
                                 "System Event"};
    // The bound 16 must match the number of entries above; it is written out and does not follow
    // the array when a name is added.
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(Event_GetAsyncName(60 + i), async[i]) << 60 + i;
    EXPECT_STREQ(Event_GetAsyncName(59), "<unknown>");
    EXPECT_STREQ(Event_GetAsyncName(76), "<unknown>");
    // The last asynchronous code and the one after it: crossing from 75 to 76 changes the prefix
    // as well as the name.
    EXPECT_EQ(std::string(Event_GetName(7, 75)), "Async Event: System Event");
    EXPECT_EQ(std::string(Event_GetName(7, 76)), "Other Event: <unknown>");
    EXPECT_EQ(std::string(Event_GetName(7, 60)), "Async Event: Image Loaded");
}
} // namespace
