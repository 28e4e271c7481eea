#include "Files/Base/HashMap.h"
#include "Files/Base/MurmurHash.h"
#include "Files/Base/RValue.h"
#include "Files/Base/VariableMap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

TEST(MurmurHash, KnownValues)
{
    EXPECT_EQ(MurmurHash3_x86_32("", 0, 0), 0u);
    EXPECT_EQ(MurmurHash3_x86_32("", 0, 1), 0x514E28B7u);
    EXPECT_EQ(MurmurHash3_x86_32("hello", 5, 0), 0x248BFA47u);
    EXPECT_EQ(MurmurHash3_x86_32("Hello, world!", 13, 1234), 0xFAF6CDB3u);
    EXPECT_EQ(MurmurHash3_x86_32("The quick brown fox jumps over the lazy dog", 43, 0), 0x2E4FF723u);
}

TEST(HashMap, GrowsOnlyPastThreshold)
{
    CHashMap<int, int> map(8);
    EXPECT_EQ(map.GetGrowThreshold(), 4);
    for (int id = 0; id < 5; id++)
        map.Insert(id, id * 10);
    EXPECT_EQ(map.GetCapacity(), 8);
    EXPECT_EQ(map.GetCount(), 5);
    map.Insert(5, 50);
    EXPECT_EQ(map.GetCapacity(), 16);
    EXPECT_EQ(map.GetCount(), 6);
    for (int id = 0; id < 6; id++)
    {
        ASSERT_NE(map.Find(id), nullptr) << id;
        EXPECT_EQ(*map.Find(id), id * 10);
    }
}

TEST(HashMap, InsertOfPresentKeyOnlyChangesValue)
{
    CHashMap<int, int> map(8);
    map.Insert(3, 1);
    map.Insert(3, 2);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(*map.Find(3), 2);
}

TEST(HashMap, CollidingIdsProbeAndStopAtEmptyCell)
{
    CHashMap<int, int> map(8);
    map.Insert(7, 70);   // hash 8, cell 0
    map.Insert(15, 150); // hash 16, cell 0: goes to cell 1
    EXPECT_EQ(map.GetElement(0).k, 7);
    EXPECT_EQ(map.GetElement(1).k, 15);
    EXPECT_EQ(*map.Find(15), 150);
    EXPECT_EQ(map.Find(23), nullptr); // hash 24, cell 0
    EXPECT_TRUE(map.Contains(7)) << "a key in cell 0 is there";
    EXPECT_TRUE(map.Contains(15));
    EXPECT_FALSE(map.Contains(23));

    // A key whose home is cell 1 displaces nothing nearer home and lands after the run.
    map.Insert(0, 1); // hash 1, cell 1
    EXPECT_EQ(map.GetElement(2).k, 0);
    EXPECT_EQ(*map.Find(0), 1);
}

TEST(HashMap, DeleteShiftsTheRunBack)
{
    CHashMap<int, int> map(8);
    map.Insert(7, 70);
    map.Insert(15, 150);
    map.Insert(23, 230); // cells 0, 1, 2 all with home 0
    map.Insert(1, 10);   // hash 2, home 2: pushed to cell 3
    EXPECT_TRUE(map.Delete(7));
    EXPECT_FALSE(map.Delete(7));
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.GetElement(0).k, 15);
    EXPECT_EQ(map.GetElement(1).k, 23);
    EXPECT_EQ(map.GetElement(2).k, 1);
    EXPECT_FALSE(map.IsUsed(3));
    EXPECT_EQ(*map.Find(23), 230);
    EXPECT_EQ(*map.Find(1), 10);
    EXPECT_EQ(map.Find(7), nullptr);
}

TEST(HashMap, PointerKeysSharingAHashStayApart)
{
    // Addresses within the same 256 bytes hash alike; lookups still tell them apart.
    alignas(256) static char block[256];
    CHashMap<char*, int> set(16);
    set.Insert(block, 1);
    set.Insert(block + 8, 2);
    EXPECT_EQ(CHashMapKeyTraits<char*>::Hash(block), CHashMapKeyTraits<char*>::Hash(block + 8));
    EXPECT_EQ(*set.Find(block), 1);
    EXPECT_EQ(*set.Find(block + 8), 2);
    EXPECT_EQ(set.Find(block + 16), nullptr);
    EXPECT_TRUE(set.Delete(block));
    EXPECT_EQ(*set.Find(block + 8), 2);
}

TEST(HashMap, StringKeysUseMurmurWithTopBitCleared)
{
    CHashMap<const char*, int> names(8);
    EXPECT_EQ(CHashMapKeyTraits<const char*>::Hash("hello"), 0x248BFA47u & 0x7fffffffu);
    std::vector<std::string> keys;
    for (int i = 0; i < 40; i++)
        keys.push_back("name" + std::to_string(i));
    for (int i = 0; i < 40; i++)
        names.Insert(keys[i].c_str(), i);
    std::string probe = "name17";
    EXPECT_EQ(*names.Find(probe.c_str()), 17);
    EXPECT_EQ(names.Find("name40"), nullptr);
    EXPECT_EQ(names.GetCapacity(), 128);
}

TEST(HashMap, MatchesAReferenceMapUnderRandomOperations)
{
    CHashMap<int, int> map(8);
    std::unordered_map<int, int> reference;
    std::mt19937 random(12345);
    for (int step = 0; step < 20000; step++)
    {
        int key = static_cast<int>(random() % 300);
        if (random() % 3 == 0)
        {
            EXPECT_EQ(map.Delete(key), reference.erase(key) == 1);
        }
        else
        {
            map.Insert(key, step);
            reference[key] = step;
        }
        ASSERT_EQ(map.GetCount(), static_cast<int>(reference.size()));
    }
    for (int key = 0; key < 300; key++)
    {
        auto it = reference.find(key);
        int* found = map.Find(key);
        EXPECT_EQ(map.Contains(key), it != reference.end()) << key;
        if (it == reference.end())
            EXPECT_EQ(found, nullptr) << key;
        else
            ASSERT_TRUE(found != nullptr && *found == it->second) << key;
    }
}

namespace
{
// The ids of a variable map in walk order, checking each one's cell through the index on the way.
std::vector<int> WalkOrder(CVariableMap& map)
{
    std::vector<int> ids;
    map.ForEach(
        [&](int id, RValue* cell)
        {
            EXPECT_EQ(map.Find(id) != nullptr ? *map.Find(id) : nullptr, cell) << id;
            ids.push_back(id);
        });
    return ids;
}
} // namespace

TEST(VariableMap, WalksInInsertionOrderThroughGrowthRemovalAndSqueezing)
{
    // Cells are never read: distinct addresses stand in for them.
    static RValue cells[64];
    CVariableMap map(8);
    std::vector<int> expected;
    // Ids in an order unlike their hashes, past the first growth of both the index and the entries.
    for (int i = 0; i < 20; i++)
    {
        const int id = (i * 37) % 41;
        map.Insert(id, &cells[id]);
        expected.push_back(id);
    }
    EXPECT_EQ(WalkOrder(map), expected);

    // Replacing a present id keeps its place.
    map.Insert(expected[3], &cells[63]);
    EXPECT_EQ(*map.Find(expected[3]), &cells[63]);
    map.Insert(expected[3], &cells[expected[3]]);

    // Removed ids leave gaps; the walk skips them and the count drops. A removed id set again goes last.
    const int again = expected[0];
    for (int i = 0; i < 20; i += 2)
        EXPECT_EQ(map.Remove(expected[i]), &cells[expected[i]]);
    EXPECT_EQ(map.Remove(expected[0]), nullptr);
    EXPECT_EQ(map.Find(expected[2]), nullptr);
    std::vector<int> kept;
    for (int i = 1; i < 20; i += 2)
        kept.push_back(expected[i]);
    EXPECT_EQ(WalkOrder(map), kept);
    EXPECT_EQ(map.GetCount(), 10);

    // With few gaps a full entry array grows; a squeeze (the collector's, between frames) closes them. Neither changes
    // the order.
    map.Insert(again, &cells[again]);
    kept.push_back(again);
    for (int id = 41; id < 60; id++)
    {
        map.Insert(id, &cells[id]);
        kept.push_back(id);
    }
    EXPECT_EQ(WalkOrder(map), kept);
    EXPECT_GT(map.GetCapacity(), map.GetCount());
    map.SqueezeGaps();
    EXPECT_EQ(map.GetCapacity(), map.GetCount());
    EXPECT_EQ(WalkOrder(map), kept);
}

TEST(VariableMap, AnAppendSqueezesOnlyWhenGapsFillThreeQuartersOfTheArray)
{
    static RValue cells[16];
    CVariableMap map(16); // room for 8 entries
    for (int id = 0; id < 8; id++)
        map.Insert(id, &cells[id]);
    for (int id = 0; id < 6; id++)
        map.Remove(id);
    map.Insert(8, &cells[8]);
    EXPECT_EQ(map.GetCapacity(), 3);
    EXPECT_EQ(WalkOrder(map), (std::vector<int>{6, 7, 8}));
}
