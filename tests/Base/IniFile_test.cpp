// Ini texts parsed and written back without files: where names and values end, and edits anywhere in the lists.
#include "Files/Base/IniFile.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// One key read back from a small text: how names end, where values stop, quotes that do not close, and which
// empty values still make a key.
TEST(IniParse, WhereNamesAndValuesEnd)
{
    const struct
    {
        const char* text;
        const char* key;
        const char* value; // null: no such key
    } cases[] = {
        {"[s]\nk=\"open\nn=1\n", "k", "open"},
        {"[s]\nk=\"open\nn=1\n", "n", "1"},
        {"[s]\nk = 'a' # rest\n", "k", "a"},
        {"[s]\nk=\"a#b;c\"\"d\"\n", "k", "a#b;c"},
        {"[s]\n# a comment\nk=1\n", "k", "1"},
        {"[s]\nk=v\t \t\nj=2", "k", "v"},
        {"[s]\nk=v # x\nj=2", "j", "2"},
        {"[s]\nk;=1\n", "k", "1"},
        {"[s]\nk\t#=1\n", "k", "1"},
        {"[s]\nk=1;c\n", "k", "1"},
        {"[s]\nk=", "k", ""},
        {"[s]\nk=\nj=2", "k", nullptr},
        {"[s]\nk=\nj=2", "j", "2"},
        {"[s]\nk=\r\nj=2", "k", nullptr},
        {"junk [s]k=1", "k", "1"},
        {"[s]\r\n\r\nk=1\r\n", "k", "1"},
        {"[s]\nnoequals", "noequals", nullptr},
        {"[s]\n\"q\"=x\n", "\"q\"", "x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        IniFile ini(nullptr, false);
        ASSERT_TRUE(ini.OpenText(c.text));
        const IniKey* key = ini.FindKey("s", c.key);
        if (c.value == nullptr)
        {
            EXPECT_EQ(key, nullptr);
            continue;
        }
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->value, c.value);
    }
    IniFile none(nullptr, false);
    EXPECT_TRUE(none.OpenText(nullptr));
    EXPECT_EQ(none.FindSection("s"), nullptr);
    EXPECT_FALSE(IniFile(nullptr, false).Parse()) << "no text and no file";
}

// A write replaces a key's value in place; a write with no value stores an empty one; the system section is a
// command, never a section; a deletion unlinks a key or section from anywhere in its list.
TEST(IniWrite, ReplacesCommandsAndUnlinksFromAnyPlace)
{
    IniFile ini(nullptr, false);
    ini.OpenText("[a]\nx=1\n[b]\ny=2\nz=3\n[c]\nw=4\n");
    EXPECT_TRUE(ini.WriteString("b", "y", "new"));
    EXPECT_TRUE(ini.WriteString("b", "v", nullptr));
    EXPECT_TRUE(ini.WriteString("SYSTEM_COMMAND", "other", "NOW"));
    EXPECT_FALSE(ini.WriteString(nullptr, "k", "v"));
    EXPECT_FALSE(ini.WriteString("b", nullptr, "v"));
    EXPECT_EQ(ini.FindSection("SYSTEM_COMMAND"), nullptr);
    EXPECT_EQ(ini.FindKey("b", nullptr), nullptr);
    EXPECT_EQ(ini.FindSection(nullptr), nullptr);
    char* text = ini.GetText();
    EXPECT_STREQ(text, "[c]\r\nw=\"4\"\r\n[b]\r\nv=\"\"\r\nz=\"3\"\r\ny=\"new\"\r\n[a]\r\nx=\"1\"\r\n");
    EXPECT_EQ(ini.TextLength(), static_cast<int32_t>(std::strlen(text)) + 1);
    MemoryManager::Free(text);

    EXPECT_TRUE(ini.DeleteKey("b", "y")); // the last key of its section
    EXPECT_TRUE(ini.DeleteSection("b"));  // a section in the middle
    EXPECT_FALSE(ini.DeleteSection(nullptr));
    EXPECT_TRUE(ini.DeleteSection("a")); // the last section
    text = ini.GetText();
    EXPECT_STREQ(text, "[c]\r\nw=\"4\"\r\n");
    MemoryManager::Free(text);
}

} // namespace
