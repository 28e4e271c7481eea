// Ini files: the parse rules, the newest-first lists, the written form, the flush command, the typed entries and the
// write at shutdown.
#include "File/FileFixture.h"

#include "Files/Base/IniFile.h"

#include <cstring>

namespace
{

using IniFiles = FileTest;

// A std::string, like the other text arguments passed to the built-ins by name; the functions
// ending in _Direct are given plain C text instead.
const std::string S = "s";

TEST(IniParse, ReadsValuesCommentsQuotesAndMarks)
{
    IniFile ini(nullptr, false);
    // The byte order mark stands in a literal of its own because a hex escape takes every hex
    // digit after it: joined to the next line, the d of "dropped" would become part of the escape.
    ASSERT_TRUE(ini.OpenText("\xEF\xBB\xBF"
                             "dropped=1\n"
                             "[a]\n"
                             "plain = value  ; comment\n"
                             "quoted = \"x ; y\"\n"
                             "single = 'in' trailing\n"
                             "empty =\n"
                             "next=2\n"
                             "; a comment line\r\n"
                             "after=3\r\n"
                             "[b c]\n"
                             "k=first\n"
                             "[a]\n"
                             "late=4\n"));
    // A key ahead of the first section header belongs to no section.
    EXPECT_EQ(ini.FindKey("a", "dropped"), nullptr);
    // The later of two sections of one name is found first; the earlier one keeps its keys.
    EXPECT_STREQ(ini.ReadString("a", "late", "-"), "4");
    // The lookup stops at the first section of that name, the later [a] holding only "late", so
    // "plain" in the earlier one is not reached and the default comes back.
    EXPECT_STREQ(ini.ReadString("a", "plain", "-"), "-");
    EXPECT_STREQ(ini.ReadString("b c", "k", "-"), "first");
    ASSERT_NE(ini.FindSection("a"), nullptr);
    // Sections are linked newest first: the later [a], then [b c], then the earlier [a], hence two
    // steps.
    const IniSection* first = ini.FindSection("a")->next->next;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->name, "a");
    std::vector<std::pair<std::string, std::string>> keys;
    for (const IniKey* k = first->keys; k != nullptr; k = k->next)
        keys.emplace_back(k->name, k->value);
    // Keys are newest first as well. "empty =" leaves no key and does not swallow the line after
    // it; an unquoted value loses its comment and the blanks before it, while a quoted one keeps
    // its semicolon and drops what follows the closing quote.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"after", "3"}, {"next", "2"}, {"single", "in"}, {"quoted", "x ; y"}, {"plain", "value"}};
    EXPECT_EQ(keys, expected);
}

TEST(IniParse, AnUnclosedSectionEndsTheParse)
{
    IniFile ini(nullptr, false);
    // The parse still reports success, and the keys read before the broken header stay.
    EXPECT_TRUE(ini.OpenText("[a]\nk=1\n[broken\nj=2\n"));
    EXPECT_STREQ(ini.ReadString("a", "k", "-"), "1");
    EXPECT_EQ(ini.FindSection("broken"), nullptr);
    EXPECT_EQ(ini.ReadInt("a", "k", 0), 1);
    EXPECT_FLOAT_EQ(ini.ReadFloat("a", "none", 2.5f), 2.5f);
}

TEST(IniParse, TheDecimalCommaConversionTakesOnlyTextsUpTo63Characters)
{
    // The comma becomes a point before the conversion, so "1,2,3" stops at its second separator
    // and gives 1.2. The last two cases straddle the limit: 62 zeros and a 9 are 63 characters and
    // give 9; one more zero makes 64 and gives 0.
    const struct
    {
        std::string text;
        double value;
    } cases[] = {
        {"1,5", 1.5},
        {"2.25", 2.25},
        {"-3,5e1", -35},
        {"1,2,3", 1.2},
        {"x", 0},
        {"", 0},
        {"7 apples", 7},
        {std::string(62, '0') + "9", 9},
        {std::string(63, '0') + "9", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(IniFile_TextToReal(c.text.c_str()), c.value) << c.text;
    EXPECT_EQ(IniFile_TextToReal(nullptr), 0);
}

// The ini's own number reads are plain atof: a decimal comma ends the number and a long text is read whole.
TEST_F(IniFiles, RealReadsArePlainConversionsOfTheValue)
{
    // 71 characters, beyond what IniFile_TextToReal accepts, so a result of 9 shows that these
    // reads do not go through it.
    const std::string longNumber = std::string(70, '0') + "9";
    const std::string text = "[s]\ncomma=1,5\npoint=2.25\nwords=7 apples\nnone=x\nlong=" + longNumber + "\n";
    IniFile ini(nullptr, false);
    ASSERT_TRUE(ini.OpenText(text.c_str()));
    // The same text becomes the current ini of the built-ins, so each case can compare them with
    // the object above.
    Run("ini_open_from_string", {text});
    const struct
    {
        const char* key;
        // A key whose value is no number gives 0; the default of -4 is only for a key that does
        // not exist.
        double value;
    } cases[] = {{"comma", 1}, {"point", 2.25}, {"words", 7}, {"none", 0}, {"long", 9}, {"missing", -4}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Real("ini_read_real", {S, std::string(c.key), -4.0}), c.value) << c.key;
        EXPECT_EQ(F_IniReadReal_Direct("s", c.key, -4), c.value) << c.key;
        EXPECT_FLOAT_EQ(ini.ReadFloat("s", c.key, -4), static_cast<float>(c.value)) << c.key;
    }
}

TEST(IniWrite, WritesNewestFirstQuotedAndKeepsDoubleQuotesInSingleOnes)
{
    IniFile ini(nullptr, false);
    ini.OpenText("[one]\nx=1\ny=2\n[two]\nz=3\n");
    ini.WriteString("one", "said", "he said \"hi\"");
    ini.WriteString("one", "both", "it's \"x\"");
    char* text = ini.GetText();
    // New keys go to the front of their section, so "both", written last, leads. A value holding
    // both kinds of quote is wrapped in double ones.
    EXPECT_STREQ(text,
                 "[two]\r\nz=\"3\"\r\n[one]\r\nboth=\"it's \"x\"\"\r\nsaid='he said \"hi\"'\r\ny=\"2\"\r\nx=\"1\"\r\n");
    // The length counts the terminator.
    EXPECT_EQ(ini.TextLength(), static_cast<int32_t>(std::strlen(text)) + 1);

    IniFile again(nullptr, false);
    again.OpenText(text);
    EXPECT_STREQ(again.ReadString("one", "said", "-"), "he said \"hi\"");
    // The text from GetText is the caller's to free, here only after the second ini has parsed it.
    MemoryManager::Free(text);
    EXPECT_TRUE(ini.DeleteKey("one", "said"));
    EXPECT_FALSE(ini.DeleteKey("one", "said"));
    EXPECT_TRUE(ini.DeleteSection("two"));
    EXPECT_FALSE(ini.DeleteSection("two"));
    // Nothing to delete in a section that is not there, nor under no key; the rest stays.
    EXPECT_FALSE(ini.DeleteKey("two", "z"));
    EXPECT_FALSE(ini.DeleteKey("one", nullptr));
    EXPECT_STREQ(ini.ReadString("one", "both", "-"), "it's \"x\"");
}

TEST_F(IniFiles, BuiltinsReadWriteAndWriteTheFileOnClose)
{
    // The file exists only in the game folder, so opening it must fall back from the save area.
    CTempSaveArea::Write(InGame("settings.ini"), "[s]\nvolume=0.75\nname=Ann\n");
    Run("ini_open", {std::string("settings.ini")});
    EXPECT_EQ(Real("ini_read_real", {S, std::string("volume"), 1.0}), 0.75);
    EXPECT_EQ(Text("ini_read_string", {S, std::string("name"), std::string("-")}), "Ann");
    // A real default comes back as text: a whole number without decimals, 0.5 with two.
    EXPECT_EQ(Text("ini_read_string", {S, std::string("none"), 5.0}), "5");
    EXPECT_EQ(Text("ini_read_string", {S, std::string("none"), 0.5}), "0.50");
    EXPECT_EQ(Real("ini_key_exists", {S, std::string("name")}), 1);
    EXPECT_EQ(Real("ini_section_exists", {std::string("t")}), 0);
    EXPECT_EQ(Real("ini_section_exists", {S}), 1);
    EXPECT_EQ(Real("ini_key_exists", {S, std::string("age")}), 0);
    // Rewriting an existing key keeps its place, so "volume" stays behind "name" in the text
    // below; the real is stored with six decimals.
    Run("ini_write_real", {S, std::string("volume"), 0.5});
    Run("ini_write_string", {std::string("t"), std::string("k"), std::string("v")});
    EXPECT_EQ(Text("ini_close"), "[t]\r\nk=\"v\"\r\n[s]\r\nname=\"Ann\"\r\nvolume=\"0.500000\"\r\n");
    // The changed file goes into the save area; the game folder's copy stays.
    EXPECT_EQ(CTempSaveArea::Read(InSave("settings.ini")),
              "[t]\r\nk=\"v\"\r\n[s]\r\nname=\"Ann\"\r\nvolume=\"0.500000\"\r\n");
    EXPECT_EQ(CTempSaveArea::Read(InGame("settings.ini")), "[s]\nvolume=0.75\nname=Ann\n");
    EXPECT_EQ(Text("ini_close"), "");
}

TEST_F(IniFiles, TheFlushCommandWritesAtOnceAndShutdownWritesAChangedIni)
{
    Run("ini_open", {std::string("options/game.ini")});
    Run("ini_write_string", {S, std::string("k"), std::string("1")});
    // This write is taken as a command and not stored: the file read next has no such section.
    Run("ini_write_string", {std::string("SYSTEM_COMMAND"), std::string("INI_FILE_FLUSH"), std::string("NOW")});
    EXPECT_EQ(CTempSaveArea::Read(InSave("options/game.ini")), "[s]\r\nk=\"1\"\r\n");
    Run("ini_write_string", {S, std::string("k"), std::string("2")});
    // No ini_close comes first, so the second value can reach the file only through this call.
    File_CloseAll();
    EXPECT_EQ(CTempSaveArea::Read(InSave("options/game.ini")), "[s]\r\nk=\"2\"\r\n");
}

TEST_F(IniFiles, AnIniFromATextIsNeverWrittenAndTheTypedEntriesWork)
{
    Run("ini_open_from_string", {std::string("[s]\nk=1.5\n")});
    EXPECT_EQ(F_IniReadReal_Direct("s", "k", 9), 1.5);
    EXPECT_EQ(F_IniReadReal_Direct("s", "none", 9), 9);
    F_IniWriteReal_Direct("s", "k", 2);
    char* text = F_IniClose_Direct();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "[s]\r\nk=\"2.000000\"\r\n");
    // The closing call hands its text over to the caller; with no ini open it returns null, as the
    // next line checks.
    MemoryManager::Free(text);
    EXPECT_EQ(F_IniClose_Direct(), nullptr);

    // With the ini closed, a read reports an error and still returns its default, and a change
    // reports one too; neither sets the abort flag.
    ErrorCapture errors;
    EXPECT_EQ(F_IniReadReal_Direct("s", "k", 7), 7);
    EXPECT_TRUE(errors.Contains("Trying to read from undefined INI file"));
    Run("ini_section_delete", {S});
    EXPECT_TRUE(errors.Contains("Trying to change undefined INI file"));
    EXPECT_FALSE(g_bErrorAbort);
}

} // namespace
