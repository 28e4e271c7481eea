// The sprite-name map and its hash: the published MurmurHash3 values for every tail length, the name key's hash, and
// the map through growth, replacement, removal with the following cells shifted back, and clearing.
#include "Files/Sprite/SpriteNameMap.h"

#include <gtest/gtest.h>

#include <string>

TEST(SpriteNameMap, MurmurHashKnownValues)
{
    const struct
    {
        const char* text;
        size_t length;
        uint32_t seed, hash;
    } cases[] = {
        {"", 0, 0, 0},
        {"", 0, 1, 0x514E28B7u},
        {"", 0, 0xFFFFFFFFu, 0x81F16F39u},
        {"\0\0\0\0", 4, 0, 0x2362F9DEu},
        {"a", 1, 0x9747B28Cu, 0x7FA09EA6u},
        {"ab", 2, 0x9747B28Cu, 0x74875592u},
        {"abc", 3, 0x9747B28Cu, 0xC84A62DDu},
        {"abcd", 4, 0x9747B28Cu, 0xF0478627u},
        {"aaa", 3, 0x9747B28Cu, 0x283E0130u},
        {"aaaa", 4, 0x9747B28Cu, 0x5A97808Au},
        {"Hello, world!", 13, 0x9747B28Cu, 0x24884CBAu},
        {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28Cu, 0x2FA826CDu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hash_Murmur3(c.text, c.length, c.seed), c.hash) << '"' << c.text << "\" seed " << c.seed;
}

TEST(SpriteNameMap, NameKeysDropTheTopBitAndNeverGiveZero)
{
    for (const char* name : {"spr_player", "spr_enemy", "a", "The quick brown fox jumps over the lazy dog"})
    {
        const uint32_t h = Hash_StringKey(name);
        EXPECT_EQ(h, Hash_Murmur3(name, std::char_traits<char>::length(name), 0) & 0x7FFFFFFFu) << name;
        EXPECT_NE(h, 0u);
    }
    // The empty name hashes to 0, which marks an empty cell: it is stored as 1.
    EXPECT_EQ(Hash_StringKey(""), 1u);
    EXPECT_TRUE(Hash_StringKeyEqual("abc", "abc"));
    EXPECT_FALSE(Hash_StringKeyEqual("abc", "abd"));
}

TEST(SpriteNameMap, InsertFindReplaceAndGrow)
{
    CSpriteNameMap map;
    EXPECT_EQ(map.Capacity(), 128);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Find("missing"), -1);
    // Growth doubles the cells once more than 60% would be full.
    for (int i = 0; i < 76; ++i)
        map.Insert(("spr_" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(map.Count(), 76);
    EXPECT_EQ(map.Capacity(), 128);
    map.Insert("spr_76", 76);
    EXPECT_EQ(map.Count(), 77);
    EXPECT_EQ(map.Capacity(), 256);
    for (int i = 77; i < 1000; ++i)
        map.Insert(("spr_" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(map.Count(), 1000);
    EXPECT_EQ(map.Capacity(), 2048);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(map.Find(("spr_" + std::to_string(i)).c_str()), i) << i;
    EXPECT_EQ(map.Find("spr_1000"), -1);
    EXPECT_EQ(map.Find("spr_"), -1);

    // An equal name replaces the value and adds no cell.
    map.Insert("spr_5", 500);
    EXPECT_EQ(map.Find("spr_5"), 500);
    EXPECT_EQ(map.Count(), 1000);

    // The map keeps its own copy of the key.
    std::string name = "spr_transient";
    map.Insert(name.c_str(), 42);
    name.assign("overwritten!!");
    EXPECT_EQ(map.Find("spr_transient"), 42);
}

TEST(SpriteNameMap, RemoveKeepsTheRestFindable)
{
    CSpriteNameMap map;
    for (int i = 0; i < 70; ++i)
        map.Insert(("n" + std::to_string(i)).c_str(), i);
    // Removing every third name shifts the runs back; every other name stays where a search finds it.
    for (int i = 0; i < 70; i += 3)
        map.Remove(("n" + std::to_string(i)).c_str());
    EXPECT_EQ(map.Count(), 70 - 24);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(map.Find(("n" + std::to_string(i)).c_str()), i % 3 == 0 ? -1 : i) << i;
    map.Remove("not there");
    map.Remove("n0");
    EXPECT_EQ(map.Count(), 46);
    // Removed names can come back.
    map.Insert("n0", 7);
    EXPECT_EQ(map.Find("n0"), 7);
    EXPECT_EQ(map.Count(), 47);
    for (int i = 1; i < 70; ++i)
        map.Remove(("n" + std::to_string(i)).c_str());
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Find("n0"), 7);
}

TEST(SpriteNameMap, ClearKeepsTheCapacity)
{
    CSpriteNameMap map;
    for (int i = 0; i < 200; ++i)
        map.Insert(("c" + std::to_string(i)).c_str(), i);
    const int capacity = map.Capacity();
    EXPECT_GT(capacity, 128);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Capacity(), capacity);
    EXPECT_EQ(map.Find("c1"), -1);
    map.Insert("c1", 3);
    EXPECT_EQ(map.Find("c1"), 3);
}
