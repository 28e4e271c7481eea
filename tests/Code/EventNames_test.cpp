#include "Files/Code/EventNames.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SNameCase
{
    int type, subType;
    const char* name;
};

TEST(EventNames, LongNamesOfEventTypes)
{
    const SNameCase cases[] = {
        {0, 0, "Create Event"},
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
    for (const SNameCase& c : cases)
        EXPECT_EQ(std::string(Event_GetName(c.type, c.subType)), c.name) << c.type << "," << c.subType;
}

TEST(EventNames, KeysAndMouse)
{
    EXPECT_STREQ(Event_GetKeyName(48), "0-key");
    EXPECT_STREQ(Event_GetKeyName(108), "<unknown>");
    EXPECT_STREQ(Event_GetKeyName(123), "F12");
    EXPECT_STREQ(Event_GetMouseName(61), "Mouse Wheel Down");
    EXPECT_STREQ(Event_GetMouseName(62), "<unknown>");
    EXPECT_STREQ(Event_GetMouseName(43), "Joystick 2 Button 8");
}
} // namespace
