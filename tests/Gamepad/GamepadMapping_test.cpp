/*
 * Checks how gamepad mapping lines become slots, how they are written back as text and how they
 * are found by GUID, first through the mapping functions and then through the script built-ins.
 * Mappings live in one global list whose newest entry is the head, and the tests never empty it.
 * They therefore look at the head or at the beginning of the listing, where rfind(text, 0) == 0
 * means "starts with", and tolerate whatever older entries follow. A console capture holds the
 * parser's complaints wherever a test compares them.
 */
#include "Gamepad/GamepadFixture.h"

#include "Files/IO/GamepadMapping.h"
#include "support/TempSaveArea.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// One mapping line and what it must produce. In the entries, kind 1 is an axis, 2 a button and 3 a
// hat, so {2, 1, -1} is button 1 without a hat mask.
struct SEntryCase
{
    const char* line;
    bool made;
    // Stays -1 when the line gives no platform; a platform name that is not recognised gives 0
    // instead, as the "Plan 9" line shows.
    int32_t platform;
    // slot -> {kind, index, mask, axis range, inverted}; slots not named stay empty
    std::vector<std::pair<int, SGamepadEntry>> entries;
};

void ExpectEntry(const SGamepadEntry& actual, const SGamepadEntry& expected, const char* where)
{
    EXPECT_EQ(actual.kind, expected.kind) << where;
    EXPECT_EQ(actual.index, expected.index) << where;
    EXPECT_EQ(actual.hatMask, expected.hatMask) << where;
    EXPECT_EQ(actual.axisRange, expected.axisRange) << where;
    EXPECT_EQ(actual.inverted, expected.inverted) << where;
}

TEST(GamepadMappingTest, LinesParseIntoSlots)
{
    // A line without a comma after its name makes no mapping, while one with that comma and no
    // fields does. Parsing stops at the first field without a colon: in "Stops" only a:b1 is kept,
    // and neither b:b2 nor the platform is read. For a half axis the sign becomes the range and
    // '~' sets inverted, so righttrigger:+a5~ gives {1, 5, -1, 1, 1}. In h0.8 the hat is 0 and the
    // mask 8.
    const SEntryCase cases[] = {
        {"0300aa,Only A Name", false, -1, {}},
        {"0300ab,Empty Fields,", true, -1, {}},
        {"0300ac,Stops,a:b1,nocolon,b:b2,platform:Mac OS X,", true, -1, {{0, {2, 1, -1}}}},
        {"0300ad,Capitals,A:b4,LeftX:a3~,guide:,platform:LINUX", true, 6, {{0, {2, 4, -1}}, {16, {1, 3, -1, 0, 1}}}},
        {"0300ae,Halves,dpup:-a1,dpdown:+a1,back:b6,righttrigger:+a5~,platform:Mac OS X,",
         true,
         1,
         {{12, {1, 1, -1, -1, 0}}, {13, {1, 1, -1, 1, 0}}, {20, {2, 6, -1}}, {7, {1, 5, -1, 1, 1}}}},
        {"0300af,Hats,dpleft:h0.8,dpup:h0,dpright:h1.2,platform:Windows,", true, 0, {{14, {3, 0, 8}}, {15, {3, 1, 2}}}},
        {"0300b0,Elsewhere,x:b9,platform:Plan 9,", true, 0, {{2, {2, 9, -1}}}},
        {"0300b1,Unknown Key,misc1:b3,y:b8,", true, -1, {{3, {2, 8, -1}}}},
        // A sign before a control that is no output axis changes nothing; signs and '~' leave buttons plain.
        {"0300b3,Signs,+a:b5,-start:+b2~,", true, -1, {{0, {2, 5, -1}}, {9, {2, 2, -1}}}},
    };
    CConsoleCapture console;
    for (const SEntryCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        SGamepadMapping* mapping = SGamepadMapping::CreateFromString(c.line);
        ASSERT_EQ(mapping != nullptr, c.made);
        if (mapping == nullptr) continue;
        // A new mapping must become the head of the list.
        EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries, mapping);
        EXPECT_EQ(mapping->m_platform, c.platform);
        // Walks the whole slot array, so a value that lands in a slot the case does not name fails
        // as well.
        for (int slot = 0; slot < GAMEPAD_MAPPING_SLOTS; ++slot)
        {
            SGamepadEntry expected;
            for (const auto& [s, entry] : c.entries)
                if (s == slot) expected = entry;
            ExpectEntry(mapping->m_entries[slot], expected, std::to_string(slot).c_str());
        }
    }
}

// A signed output axis is kept apart from the whole axis. The first index of m_halfAxes counts
// from leftx (slot 16), the second is 0 for '+' and 1 for '-', so +righty is m_halfAxes[3][0].
TEST(GamepadMappingTest, HalvesOfOutputAxesHaveTheirOwnEntries)
{
    CConsoleCapture console;
    SGamepadMapping* mapping =
        SGamepadMapping::CreateFromString("0300b4,Pad Halves,-leftx:b2,+leftx:b3,+righty:-a4~,lefty:a1,");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(console.m_Text, "");
    ExpectEntry(mapping->m_halfAxes[0][0], {2, 3, -1}, "+leftx");
    ExpectEntry(mapping->m_halfAxes[0][1], {2, 2, -1}, "-leftx");
    ExpectEntry(mapping->m_halfAxes[3][0], {1, 4, -1, -1, 1}, "+righty");
    // Naming both halves of leftx leaves its whole-axis slot empty.
    ExpectEntry(mapping->m_entries[16], {}, "leftx");
    ExpectEntry(mapping->m_entries[17], {1, 1, -1}, "lefty");
    // The listing writes every form back, and reads back to the same listing.
    const std::string listed = "0300b4,Pad Halves,platform:Windows,lefty:a1,+leftx:b3,-leftx:b2,+righty:-a4~,\n";
    ASSERT_EQ(GamepadMapping_ListText().rfind(listed, 0), 0u);
    // The final line break is cut off because this function takes a single line. The copy becomes
    // the new head, so the listing must then start with the same line twice.
    SGamepadMapping::CreateFromString(listed.substr(0, listed.size() - 1).c_str());
    EXPECT_EQ(GamepadMapping_ListText().rfind(listed + listed, 0), 0u);
}

TEST(GamepadMappingTest, ValuesOutsideTheFormatAreReported)
{
    CConsoleCapture console;
    // Each bad value is reported and leaves its slot empty, and parsing goes on, so the valid a:b0
    // at the end is still stored. A hat needs a mask after the dot, and h10.2 is refused for its
    // two-digit hat number.
    SGamepadMapping::CreateFromString("0300b2,Reported,dpup:~a1,dpdown:+x1,dpleft:h0,dpright:h10.2,x:a,a:b0,");
    EXPECT_EQ(console.m_Text, "Unable to parse gamepad mapping value - ~a1\n"
                              "Unable to parse gamepad mapping value - +x1\n"
                              "Unable to parse gamepad mapping value - h0\n"
                              "Unable to parse gamepad mapping value - h10.2\n"
                              "Unable to parse gamepad mapping value - a\n");
    const SGamepadMapping* mapping = SGamepadMapping::s_pGPDatabaseEntries;
    EXPECT_EQ(mapping->m_entries[0].kind, GAMEPAD_ENTRY_BUTTON);
    for (int slot : {2, 12, 13, 14, 15})
        EXPECT_EQ(mapping->m_entries[slot].kind, GAMEPAD_ENTRY_NONE) << slot;
}

TEST(GamepadMappingTest, ListingAndLookupNewestFirst)
{
    // These 16 bytes written as hex give the 32 digits used below. The first line has only 31, so
    // it enters the list but is not found.
    const uint8_t guid[16] = {0x05, 0, 0, 0, 0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0, 0x01, 0, 0, 0};
    SGamepadMapping::CreateFromString("0500000012340000567800000100000,Too Short,a:b0,platform:Mac OS X,");
    EXPECT_EQ(SGamepadMapping::FindFromGUID(guid), nullptr);
    SGamepadMapping::CreateFromString("05000000123400005678000001000000,Old,a:b0,platform:Mac OS X,");
    SGamepadMapping::CreateFromString("05000000123400005678000001000000,Linux One,a:b0,platform:Linux,");
    SGamepadMapping::CreateFromString("05000000123400005678000001000000,No Platform,a:b0,");
    SGamepadMapping* newer = SGamepadMapping::CreateFromString(
        "05000000123400005678000001000000,New,x:b5,dpup:h0.1,righty:a4,platform:Mac OS X");
    ASSERT_NE(newer, nullptr);
    // "Old" and "New" share the GUID and the platform; the newer one wins.
    EXPECT_EQ(SGamepadMapping::FindFromGUID(guid), newer);

    // The platform is written straight after the name, whatever its place in the line, and the
    // controls follow in slot order. A mapping without a platform is listed as Windows.
    const std::string listing = GamepadMapping_ListText();
    EXPECT_EQ(listing.rfind("05000000123400005678000001000000,New,platform:Mac OS X,x:b5,dpup:h0.1,righty:a4,\n"
                            "05000000123400005678000001000000,No Platform,platform:Windows,a:b0,\n"
                            "05000000123400005678000001000000,Linux One,platform:linux,a:b0,\n",
                            0),
              0u);
}

TEST(GamepadMappingTest, BuiltinTextParsesQuietlyAndListsItsSeventySevenLines)
{
    // Filling first fixes the old head, so the walk below covers only the 77 mappings made from
    // the text here. Mappings that are already in the list are added again, not merged.
    GamepadMapping_Fill();
    SGamepadMapping* before = SGamepadMapping::s_pGPDatabaseEntries;
    const char* text = GamepadMapping_BuiltinText();
    CConsoleCapture console;
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(text, static_cast<int32_t>(std::strlen(text))), 77);
    EXPECT_EQ(console.m_Text, "");

    // Only the new mappings: walk until the old head.
    std::string listing = GamepadMapping_ListText();
    std::istringstream lines(listing);
    std::string line;
    int count = 0, positive = 0, negative = 0, inverted = 0;
    // The listing has one line for each mapping in list order, so lines and mappings are walked in
    // step.
    for (SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m != before; m = m->m_pNext)
    {
        ASSERT_TRUE(std::getline(lines, line));
        ++count;
        // A full GUID is 32 characters, which puts the first comma at index 32.
        EXPECT_EQ(line.size() > 34 && line[32] == ',', true) << line;
        EXPECT_EQ(line.back(), ',');
        EXPECT_NE(line.find(",platform:Mac OS X,"), std::string::npos);
        // An empty slot must be left out, not written as a key without a value.
        EXPECT_EQ(line.find(":,"), std::string::npos);
        EXPECT_EQ(m->m_platform, GAMEPAD_PLATFORM_MACOS);
        for (size_t at = line.find(":+a"); at != std::string::npos; at = line.find(":+a", at + 1))
            ++positive;
        for (size_t at = line.find(":-a"); at != std::string::npos; at = line.find(":-a", at + 1))
            ++negative;
        for (size_t at = line.find("~,"); at != std::string::npos; at = line.find("~,", at + 1))
            ++inverted;
    }
    EXPECT_EQ(count, 77);
    // Every half-axis and inverted value of the text is kept.
    EXPECT_EQ(positive, 13);
    EXPECT_EQ(negative, 13);
    EXPECT_EQ(inverted, 9);
    EXPECT_NE(
        listing.find(
            "8Bitdo Zero GamePad,platform:Mac OS X,a:b0,b:b1,x:b3,y:b4,leftshoulder:b6,rightshoulder:b7,start:b11,"
            "dpup:-a1,dpdown:+a1,dpleft:-a0,dpright:+a0,back:b10,"),
        std::string::npos);
    EXPECT_NE(listing.find("righty:a3~,"), std::string::npos);
    // The newest is the last line of the text.
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->m_pName, "ZEROPLUS P4 Gamepad");
}

TEST(GamepadMappingTest, StartUpMappingsAreReadOnceAndStayOlderThanWhatIsAdded)
{
    SGamepadMapping* added = SGamepadMapping::CreateFromString("0300e0,Added Later,a:b0,");
    ASSERT_NE(added, nullptr);
    // A second fill (a restart of the game) adds nothing.
    GamepadMapping_Fill();
    // A fill that added its mappings again at the head would have displaced this one.
    EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries, added);
    const std::string listing = GamepadMapping_ListText();
    EXPECT_EQ(listing.rfind("0300e0,Added Later,platform:Windows,a:b0,\n", 0), 0u);
    EXPECT_NE(listing.find(",8Bitdo NES30 Pro,platform:Mac OS X,"), std::string::npos);
}

TEST(GamepadMappingTest, TextLinesEndAtAnyLineBreakAndTheLastNeedsNone)
{
    // Covers CRLF, a lone CR, a lone LF and blank lines. The comment line has enough commas to
    // pass for a mapping, so it must be skipped for its '#'. The broken line is reported and not
    // counted, which leaves three.
    const std::string text =
        "# comment,with,commas\r\n\r\n0300c0,One,a:b0,\r0300c1,Two,b:b1,\n\nbroken line\n0300c2,Three,x:b2";
    CConsoleCapture console;
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(text.data(), static_cast<int32_t>(text.size())), 3);
    EXPECT_EQ(console.m_Text, "Unable to parse mapping string - broken line\n");
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->m_pName, "Three");
    EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries->m_entries[2].index, 2);
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(nullptr, 0), 0);
}

using GamepadMappingBuiltinTest = GamepadTest;

TEST_F(GamepadMappingBuiltinTest, BuiltinsAddAndListMappings)
{
    // Mapping files are read through the save area.
    CTempSaveArea area;
    // An ofstream creates no folders, so the save folder must exist before the file is opened.
    std::filesystem::create_directories(area.SaveFolder());
    const std::string path = area.SaveFolder() + "tk_pads_mappings.txt";
    {
        // The inner scope closes the file, so its text is on disk before the built-in reads it.
        std::ofstream file(path);
        file << "# three good lines\n0300d0,File One,a:b0,\n0300d1,File Two,a:b1,\n0300d2,File Three,a:b2,\n";
    }
    EXPECT_EQ(CallText("gamepad_add_hardware_mapping_from_file", {Text(path.c_str())}), "3");
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->m_pName, "File Three");
    std::remove(path.c_str());
    // With the file gone the same call must return 0.
    EXPECT_EQ(CallText("gamepad_add_hardware_mapping_from_file", {Text(path.c_str())}), "0");

    // The GUID here has only 12 digits: its length is not checked when a mapping is added, only a
    // lookup would miss it.
    CallText("gamepad_add_hardware_mapping_from_string", {Text("0300d3000000,From Script,start:b9,platform:Mac OS X")});
    EXPECT_EQ(
        CallText("gamepad_get_hardware_mappings").rfind("0300d3000000,From Script,platform:Mac OS X,start:b9,\n", 0),
        0u);
}

} // namespace
