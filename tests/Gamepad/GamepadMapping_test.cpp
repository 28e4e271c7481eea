#include "Gamepad/GamepadFixture.h"

#include "Files/IO/GamepadMapping.h"
#include "support/TempSaveArea.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

struct SEntryCase
{
    const char* line;
    bool made;
    int32_t platform;
    // slot -> {kind, index, mask}; slots not named stay empty
    std::vector<std::pair<int, SGamepadEntry>> entries;
};

TEST(GamepadMappingTest, LinesParseIntoSlots)
{
    const SEntryCase cases[] = {
        {"0300aa,Only A Name", false, -1, {}},
        {"0300ab,Empty Fields,", true, -1, {}},
        {"0300ac,Stops,a:b1,nocolon,b:b2,platform:Mac OS X,", true, -1, {{0, {2, 1, -1}}}},
        {"0300ad,Capitals,A:b4,LeftX:a3~,guide:,platform:LINUX", true, 6, {{0, {2, 4, -1}}, {16, {1, 3, -1}}}},
        {"0300ae,Halves,dpup:-a1,dpdown:+a1,back:b6,platform:Mac OS X,", true, 1, {{20, {2, 6, -1}}}},
        {"0300af,Hats,dpleft:h0.8,dpup:h0,dpright:h1.2,platform:Windows,", true, 0, {{14, {3, 0, 8}}, {15, {3, 1, 2}}}},
        {"0300b0,Elsewhere,x:b9,platform:Plan 9,", true, 0, {{2, {2, 9, -1}}}},
        {"0300b1,Unknown Key,misc1:b3,y:b8,", true, -1, {{3, {2, 8, -1}}}},
    };
    CConsoleCapture console;
    for (const SEntryCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        SGamepadMapping* mapping = SGamepadMapping::CreateFromString(c.line);
        ASSERT_EQ(mapping != nullptr, c.made);
        if (mapping == nullptr) continue;
        EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries, mapping);
        EXPECT_EQ(mapping->m_platform, c.platform);
        for (int slot = 0; slot < GAMEPAD_MAPPING_SLOTS; ++slot)
        {
            SGamepadEntry expected;
            for (const auto& [s, entry] : c.entries)
                if (s == slot) expected = entry;
            EXPECT_EQ(mapping->m_entries[slot].kind, expected.kind) << slot;
            EXPECT_EQ(mapping->m_entries[slot].index, expected.index) << slot;
            EXPECT_EQ(mapping->m_entries[slot].hatMask, expected.hatMask) << slot;
        }
    }
}

TEST(GamepadMappingTest, ValuesOutsideTheSubsetAreReported)
{
    CConsoleCapture console;
    SGamepadMapping::CreateFromString("0300b2,Reported,dpup:-a1,dpdown:+a1,dpleft:h0,a:b0,");
    EXPECT_EQ(console.m_text, "Unable to parse gamepad mapping value - -a1\n"
                              "Unable to parse gamepad mapping value - +a1\n"
                              "Unable to parse gamepad mapping value - h0\n");
    EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries->m_entries[0].kind, GAMEPAD_ENTRY_BUTTON);
}

TEST(GamepadMappingTest, ListingAndLookupNewestFirst)
{
    const uint8_t guid[16] = {0x05, 0, 0, 0, 0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0, 0x01, 0, 0, 0};
    SGamepadMapping::CreateFromString("0500000012340000567800000100000,Too Short,a:b0,platform:Mac OS X,");
    EXPECT_EQ(SGamepadMapping::FindFromGUID(guid), nullptr);
    SGamepadMapping::CreateFromString("05000000123400005678000001000000,Old,a:b0,platform:Mac OS X,");
    SGamepadMapping::CreateFromString("05000000123400005678000001000000,Linux One,a:b0,platform:Linux,");
    SGamepadMapping::CreateFromString("05000000123400005678000001000000,No Platform,a:b0,");
    SGamepadMapping* newer = SGamepadMapping::CreateFromString(
        "05000000123400005678000001000000,New,x:b5,dpup:h0.1,righty:a4,platform:Mac OS X");
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(SGamepadMapping::FindFromGUID(guid), newer);

    const std::string listing = GamepadMapping_ListText();
    EXPECT_EQ(listing.rfind("05000000123400005678000001000000,New,platform:Mac OS X,x:b5,dpup:h0.1,righty:a4,\n"
                            "05000000123400005678000001000000,No Platform,platform:Windows,a:b0,\n"
                            "05000000123400005678000001000000,Linux One,platform:linux,a:b0,\n",
                            0),
              0u);
}

TEST(GamepadMappingTest, BuiltinTextListsItsSeventySevenLines)
{
    SGamepadMapping* before = SGamepadMapping::s_pGPDatabaseEntries;
    const char* text = GamepadMapping_BuiltinText();
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(text, static_cast<int32_t>(std::strlen(text))), 77);

    // Only the new mappings: walk until the old head.
    std::string listing = GamepadMapping_ListText();
    std::istringstream lines(listing);
    std::string line;
    int count = 0;
    for (SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m != before; m = m->m_pNext)
    {
        ASSERT_TRUE(std::getline(lines, line));
        ++count;
        EXPECT_EQ(line.size() > 34 && line[32] == ',', true) << line;
        EXPECT_EQ(line.back(), ',');
        EXPECT_NE(line.find(",platform:Mac OS X,"), std::string::npos);
        for (const char* left : {":+", ":-", "~"}) // no half-axis or inverted value left
            EXPECT_EQ(line.find(left), std::string::npos) << line;
        EXPECT_EQ(line.find(":,"), std::string::npos);
        EXPECT_EQ(m->m_platform, GAMEPAD_PLATFORM_MACOS);
    }
    EXPECT_EQ(count, 77);
    // The newest is the last line of the text.
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->m_pName, "ZEROPLUS P4 Gamepad");
}

TEST(GamepadMappingTest, TextLinesEndAtAnyLineBreakAndTheLastNeedsNone)
{
    const std::string text =
        "# comment,with,commas\r\n\r\n0300c0,One,a:b0,\r0300c1,Two,b:b1,\n\nbroken line\n0300c2,Three,x:b2";
    CConsoleCapture console;
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(text.data(), static_cast<int32_t>(text.size())), 3);
    EXPECT_EQ(console.m_text, "Unable to parse mapping string - broken line\n");
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->m_pName, "Three");
    EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries->m_entries[2].index, 2);
    EXPECT_EQ(SGamepadMapping::CreateFromFileAsString(nullptr, 0), 0);
}

using GamepadMappingBuiltinTest = GamepadTest;

TEST_F(GamepadMappingBuiltinTest, BuiltinsAddAndListMappings)
{
    // Mapping files are read through the save area.
    CTempSaveArea area;
    std::filesystem::create_directories(area.SaveFolder());
    const std::string path = area.SaveFolder() + "tk_pads_mappings.txt";
    {
        std::ofstream file(path);
        file << "# three good lines\n0300d0,File One,a:b0,\n0300d1,File Two,a:b1,\n0300d2,File Three,a:b2,\n";
    }
    EXPECT_EQ(CallText("gamepad_add_hardware_mapping_from_file", {Text(path.c_str())}), "3");
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->m_pName, "File Three");
    std::remove(path.c_str());
    EXPECT_EQ(CallText("gamepad_add_hardware_mapping_from_file", {Text(path.c_str())}), "0");

    CallText("gamepad_add_hardware_mapping_from_string", {Text("0300d3000000,From Script,start:b9,platform:Mac OS X")});
    EXPECT_EQ(
        CallText("gamepad_get_hardware_mappings").rfind("0300d3000000,From Script,platform:Mac OS X,start:b9,\n", 0),
        0u);
}

} // namespace
