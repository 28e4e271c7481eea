// The chained hash of the object table: keys in their buckets by the low bits, chains kept in insertion order,
// removal by key or by key and value, clearing, and nodes reused from the table's own blocks.
#include "Files/Object/ChainedHash.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using THashOfInts = CHash<int>;

// Every node in the order the table visits them.
std::vector<std::pair<int32_t, int*>> VisitHash(const THashOfInts& table)
{
    std::vector<std::pair<int32_t, int*>> seen;
    table.ForEach([&](int32_t key, int* value) { seen.emplace_back(key, value); });
    return seen;
}

// The keys of one bucket's chain, head to tail, and checks its back links lead from the tail to the head.
std::vector<int32_t> ChainKeys(const THashOfInts& table, int bucket)
{
    std::vector<int32_t> keys;
    const THashOfInts::Bucket& b = table.BucketAt(bucket);
    const THashOfInts::Node* last = nullptr;
    for (const THashOfInts::Node* n = b.head; n != nullptr; n = n->next)
    {
        EXPECT_EQ(n->prev, last);
        keys.push_back(n->key);
        last = n;
    }
    EXPECT_EQ(b.tail, last);
    return keys;
}
} // namespace

TEST(ChainedHash, KeysChainInTheirBucketInInsertionOrder)
{
    THashOfInts table(8);
    EXPECT_EQ(table.BucketCount(), 8);
    int a = 1, b = 2, c = 3, d = 4;
    table.Insert(3, &a);
    table.Insert(11, &b); // 11 & 7 == 3
    table.Insert(-5, &c); // -5 & 7 == 3
    table.Insert(4, &d);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(ChainKeys(table, 3), (std::vector<int32_t>{3, 11, -5}));
    EXPECT_EQ(ChainKeys(table, 4), (std::vector<int32_t>{4}));
    EXPECT_EQ(ChainKeys(table, 0), (std::vector<int32_t>{}));
    EXPECT_EQ(table.Find(3), &a);
    EXPECT_EQ(table.Find(11), &b);
    EXPECT_EQ(table.Find(-5), &c);
    EXPECT_EQ(table.Find(4), &d);
    EXPECT_EQ(table.Find(19), nullptr); // same bucket, not there
    EXPECT_EQ(table.Find(5), nullptr);  // empty bucket
    EXPECT_EQ(VisitHash(table), (std::vector<std::pair<int32_t, int*>>{{3, &a}, {11, &b}, {-5, &c}, {4, &d}}));
}

// Removing the head, a middle node and the tail keeps the chain linked both ways; a key or a pair that is not
// there removes nothing and says so.
TEST(ChainedHash, DeleteAndDeleteValueRemoveOneNodeEach)
{
    THashOfInts table(4);
    int v[6] = {};
    for (int i = 0; i < 5; ++i)
        table.Insert(1 + 4 * i, &v[i]); // 1, 5, 9, 13, 17 all in bucket 1
    table.Insert(5, &v[5]);             // a second node for key 5, at the tail
    ASSERT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{1, 5, 9, 13, 17, 5}));

    EXPECT_FALSE(table.Delete(21));
    EXPECT_FALSE(table.Delete(2));
    EXPECT_FALSE(table.DeleteValue(9, &v[0]));
    EXPECT_FALSE(table.DeleteValue(3, &v[0]));
    EXPECT_EQ(table.Count(), 6);
    EXPECT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{1, 5, 9, 13, 17, 5}));

    EXPECT_TRUE(table.Delete(9)); // middle
    EXPECT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{1, 5, 13, 17, 5}));
    EXPECT_TRUE(table.Delete(1)); // head
    EXPECT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{5, 13, 17, 5}));
    EXPECT_TRUE(table.DeleteValue(5, &v[5])); // the tail, not the first node of its key
    EXPECT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{5, 13, 17}));
    EXPECT_EQ(table.Find(5), &v[1]);
    EXPECT_TRUE(table.Delete(17)); // tail
    EXPECT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{5, 13}));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Find(9), nullptr);
    EXPECT_EQ(table.Find(13), &v[3]);

    EXPECT_TRUE(table.Delete(5));
    EXPECT_TRUE(table.Delete(13));
    EXPECT_FALSE(table.Delete(13));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(ChainKeys(table, 1), (std::vector<int32_t>{}));
}

// A visitor may remove the node it is given; clearing empties every bucket, and the freed nodes serve later inserts.
TEST(ChainedHash, VisitorsRemoveAndClearedTablesRefill)
{
    THashOfInts table(16);
    std::vector<int> values(1000);
    for (int i = 0; i < 1000; ++i)
        table.Insert(i, &values[i]);
    EXPECT_EQ(table.Count(), 1000);
    int removed = 0;
    table.ForEach([&](int32_t key, int*) { removed += key % 2 == 0 && table.Delete(key); });
    EXPECT_EQ(removed, 500);
    EXPECT_EQ(table.Count(), 500);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(table.Find(i), i % 2 == 0 ? nullptr : &values[i]) << i;

    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(VisitHash(table).empty());
    for (int i = 0; i < table.BucketCount(); ++i)
        EXPECT_TRUE(ChainKeys(table, i).empty()) << i;
    for (int i = 0; i < 1000; ++i)
        table.Insert(-i, &values[i]);
    EXPECT_EQ(table.Count(), 1000);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(table.Find(-i), &values[i]) << i;
    EXPECT_EQ(VisitHash(table).size(), 1000u);
}
