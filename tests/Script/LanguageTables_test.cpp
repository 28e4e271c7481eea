// The language tables as the LANG chunk's reader builds them: keys and texts by index, the bounds of both, damaged
// chunks, and the choice of a language by name and region.
#include "Files/Language/LanguageManager.h"
#include "Files/Support/MemoryManager.h"
#include "gamedata/LanguageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A game data image with a LANG chunk; Load hands the chunk (or the first size bytes of it) to the chunk reader.
class CLanguageImage
{
public:
    CLanguageImage(const std::vector<std::string>& keys, const std::vector<SGDLanguage>& languages)
    {
        GD_WriteLanguages(m_writer, keys, languages);
        m_image = m_writer.Build();
        m_at = m_writer.ChunkDataOffset("LANG");
        std::memcpy(&m_size, m_image.data() + m_at - 4, 4);
    }
    bool Load() { return Load(m_size); }
    bool Load(uint32_t size) { return LanguageManager_LoadChunk(Chunk(), size, m_image.data(), m_image.size()); }
    uint8_t* Chunk() { return m_image.data() + m_at; }
    std::vector<uint8_t>& Image() { return m_image; }
    uint32_t Size() const { return m_size; }

private:
    CGameDataWriter m_writer;
    std::vector<uint8_t> m_image;
    uint32_t m_at = 0, m_size = 0;
};

std::string Current()
{
    char *name = nullptr, *region = nullptr;
    LanguageManager_GetCurrent(&name, &region);
    std::string text = name == nullptr ? "<none>" : std::string(name) + "_" + (region != nullptr ? region : "<null>");
    MemoryManager::Free(name);
    MemoryManager::Free(region);
    return text;
}

const std::vector<SGDLanguage> kLanguages = {
    {"en", "US", {"hello", "bye"}}, {"fr", "FR", {"salut", "adieu"}}, {"fr", "CA", {"allo", "bye-bye"}}};

TEST(LanguageTables, EveryTextByLanguageAndEntryAndNothingOutsideTheTables)
{
    CLanguageImage image({"greeting", "farewell"}, kLanguages);
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(LanguageManager_LanguageCount(), 3);
    EXPECT_EQ(LanguageManager_EntryCount(), 2);
    EXPECT_EQ(LanguageManager_CurrentIndex(), 0);
    EXPECT_STREQ(LanguageManager_Key(0), "greeting");
    EXPECT_STREQ(LanguageManager_Key(1), "farewell");
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(std::string(LanguageManager_Text(j, i)), kLanguages[size_t(j)].texts[size_t(i)]) << j << i;
    EXPECT_EQ(LanguageManager_Key(-1), nullptr);
    EXPECT_EQ(LanguageManager_Key(2), nullptr);
    EXPECT_EQ(LanguageManager_Text(-1, 0), nullptr);
    EXPECT_EQ(LanguageManager_Text(3, 0), nullptr);
    EXPECT_EQ(LanguageManager_Text(0, -1), nullptr);
    EXPECT_EQ(LanguageManager_Text(0, 2), nullptr);
    EXPECT_EQ(Current(), "en_US");

    // A later chunk replaces the tables whole.
    CLanguageImage other({"only"}, {{"de", "", {"hallo"}}});
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(LanguageManager_LanguageCount(), 1);
    EXPECT_EQ(LanguageManager_EntryCount(), 1);
    EXPECT_STREQ(LanguageManager_Key(0), "only");
    EXPECT_STREQ(LanguageManager_Text(0, 0), "hallo");
    EXPECT_EQ(LanguageManager_Text(1, 0), nullptr);
    EXPECT_EQ(Current(), "de_");
}

// A chunk too short for its counts, or with no languages or no entries, leaves no tables and no current language;
// the reader still accepts the chunk.
TEST(LanguageTables, AChunkThatCannotHoldItsCountsGivesNoLanguages)
{
    CLanguageImage image({"greeting", "farewell"}, kLanguages);
    CLanguageImage noLanguages({"greeting"}, {});
    CLanguageImage noEntries({}, {{"en", "US", {}}});
    struct SCase
    {
        const char* what;
        CLanguageImage* image;
        uint32_t size;
    };
    const SCase cases[] = {
        {"a byte short of the last record", &image, image.Size() - 1},
        {"shorter than its counts", &image, 11},
        {"no languages", &noLanguages, noLanguages.Size()},
        {"no entries", &noEntries, noEntries.Size()},
    };
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(image.Load());
        ASSERT_EQ(LanguageManager_LanguageCount(), 3);
        EXPECT_TRUE(c.image->Load(c.size)) << c.what;
        EXPECT_EQ(LanguageManager_LanguageCount(), 0) << c.what;
        EXPECT_EQ(LanguageManager_EntryCount(), 0) << c.what;
        EXPECT_EQ(LanguageManager_CurrentIndex(), -1) << c.what;
        EXPECT_EQ(LanguageManager_Key(0), nullptr) << c.what;
        EXPECT_EQ(LanguageManager_Text(0, 0), nullptr) << c.what;
        EXPECT_EQ(Current(), "<none>") << c.what;
        // Choosing a language among none keeps none.
        LanguageManager_Select("en", "US");
        EXPECT_EQ(LanguageManager_CurrentIndex(), -1) << c.what;
    }
    // The whole chunk loads again after a refused one.
    ASSERT_TRUE(image.Load());
    EXPECT_STREQ(LanguageManager_Text(2, 1), "bye-bye");
}

// A text offset of 0, one past the image and one whose text runs to the image's end without a terminator are each
// a missing text; the other texts of the same table are kept.
TEST(LanguageTables, ATextThatDoesNotEndInsideTheImageIsMissing)
{
    CLanguageImage image({"a", "b", "c"}, {{"en", "US", {"one", "two", "three"}}});
    // One byte more at the image's end, not a terminator.
    image.Image().push_back('x');
    uint8_t* chunk = image.Chunk();
    const uint32_t zero = 0, past = static_cast<uint32_t>(image.Image().size()),
                   last = static_cast<uint32_t>(image.Image().size() - 1);
    // Keys at 12, 16 and 20; the language's name at 24, region at 28, texts at 32, 36 and 40.
    std::memcpy(chunk + 12, &zero, 4);
    std::memcpy(chunk + 20, &past, 4);
    std::memcpy(chunk + 28, &last, 4);
    std::memcpy(chunk + 36, &past, 4);
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(LanguageManager_Key(0), nullptr);
    EXPECT_STREQ(LanguageManager_Key(1), "b");
    EXPECT_EQ(LanguageManager_Key(2), nullptr);
    EXPECT_STREQ(LanguageManager_Text(0, 0), "one");
    EXPECT_EQ(LanguageManager_Text(0, 1), nullptr);
    EXPECT_STREQ(LanguageManager_Text(0, 2), "three");
    EXPECT_EQ(Current(), "en_<null>");
}

TEST(LanguageTables, SelectionTakesTheRegionThenAnEmptyRegionThenTheFirstOfTheName)
{
    CLanguageImage image({"k"}, {{"en", "US", {"1"}},
                                 {"fr", "FR", {"2"}},
                                 {"fr", "", {"3"}},
                                 {"fr", "BE", {"4"}},
                                 {"de", "AT", {"5"}},
                                 {"de", "DE", {"6"}},
                                 {"pt", "", {"7"}},
                                 {"pt", "BR", {"8"}}});
    ASSERT_TRUE(image.Load());
    struct SCase
    {
        const char* name;
        const char* region;
        int chosen;
    };
    const SCase cases[] = {
        {"fr", "BE", 3},                                   // the region
        {"fr", "CH", 2},                                   // the one with an empty region, after one with a region
        {"fr", "", 2},   {"de", "DE", 5}, {"de", "CH", 4}, // the first of the name when none has an empty region
        {"pt", "PT", 6},                                   // an empty region before one with a region
        {"pt", "BR", 7}, {"it", "IT", 0},                  // no such name: language 0
        {"en", "US", 0},
    };
    for (const SCase& c : cases)
    {
        LanguageManager_Select("de", "DE");
        LanguageManager_Select(c.name, c.region);
        EXPECT_EQ(LanguageManager_CurrentIndex(), c.chosen) << c.name << "_" << c.region;
        EXPECT_STREQ(LanguageManager_Text(LanguageManager_CurrentIndex(), 0), std::to_string(c.chosen + 1).c_str());
    }
    // A null name or region changes nothing.
    LanguageManager_Select("fr", "FR");
    LanguageManager_Select(nullptr, "US");
    LanguageManager_Select("en", nullptr);
    EXPECT_EQ(LanguageManager_CurrentIndex(), 1);
    EXPECT_EQ(Current(), "fr_FR");
    // Null destinations are passed over.
    LanguageManager_GetCurrent(nullptr, nullptr);
    char* name = nullptr;
    LanguageManager_GetCurrent(&name, nullptr);
    EXPECT_EQ(name, nullptr);
}
} // namespace
