// The map's hash table walked both ways across buckets, and entries removed from every place in a bucket's chain.
#include "Code/ValueFixture.h"

#include "Files/Support/Support_DSMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<double> Forward(const CDS_Map& map)
{
    std::vector<double> keys;
    for (const SDSMapNode* n = map.First(); n != nullptr; n = map.Next(n))
        keys.push_back(n->key.val);
    return keys;
}

std::vector<double> Backward(const CDS_Map& map)
{
    std::vector<double> keys;
    for (const SDSMapNode* n = map.Last(); n != nullptr; n = map.Previous(n))
        keys.insert(keys.begin(), n->key.val);
    return keys;
}

// Four buckets and twelve keys: every bucket holds a chain, and some buckets are passed over empty as keys go.
TEST(DSMapTable, WalksBothWaysAndUnlinksFromEveryPlaceInAChain)
{
    CDS_Map map(4);
    ASSERT_EQ(map.BucketCount(), 4);
    for (int k = 0; k < 12; ++k)
    {
        RValue key = MakeReal(k);
        RValue value = MakeReal(100 + k);
        ASSERT_TRUE(map.Add(&key, &value));
    }
    std::vector<double> order = Forward(map);
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(Backward(map), order);

    // Remove, in turn, the first, a middle and the last entry of one chain, then whole chains.
    std::vector<uint32_t> chains[4];
    for (const SDSMapNode* n = map.First(); n != nullptr; n = map.Next(n))
        chains[n->hash & 3u].push_back(static_cast<uint32_t>(n->key.val));
    std::vector<uint32_t> chain = chains[0];
    for (const auto& c : chains)
        if (c.size() > chain.size()) chain = c;
    ASSERT_GE(chain.size(), 3u) << "twelve keys in four buckets leave one with three";
    for (int step = 0; step < 3; ++step)
    {
        // A middle entry, then the last, then the first of what is left.
        const size_t pick = step == 0 ? 1 : step == 1 ? chain.size() - 1 : 0;
        SCOPED_TRACE(pick);
        RValue key = MakeReal(chain[pick]);
        map.Delete(&key);
        EXPECT_EQ(map.Find(&key), nullptr);
        order = Forward(map);
        EXPECT_EQ(Backward(map), order);
        chain.erase(chain.begin() + static_cast<long>(pick));
        for (uint32_t left : chain)
        {
            RValue kept = MakeReal(left);
            ASSERT_NE(map.Find(&kept), nullptr) << left;
            EXPECT_EQ(map.Find(&kept)->value.val, 100 + left);
        }
    }
    EXPECT_EQ(map.Size(), 9);
    while (map.First() != nullptr)
    {
        RValue key = map.First()->key;
        map.Delete(&key);
        EXPECT_EQ(Backward(map), Forward(map));
    }
    EXPECT_EQ(map.Size(), 0);
    EXPECT_EQ(map.Last(), nullptr);
}

// A key with no value of its own hashes to 0 and is found like any other.
TEST(DSMapTable, UndefinedKeysHashToTheFirstBucket)
{
    RValue undefined = MakeKind(KIND_UNDEFINED, 12345);
    RValue unset = MakeKind(KIND_UNSET, 678);
    EXPECT_EQ(CDS_Map::Hash(&undefined), 0u);
    EXPECT_EQ(CDS_Map::Hash(&unset), 0u);
    CDS_Map map(8);
    RValue value = MakeReal(5);
    EXPECT_TRUE(map.Add(&undefined, &value));
    ASSERT_NE(map.Find(&undefined), nullptr);
    EXPECT_EQ(map.Find(&undefined)->hash, 0u);
    EXPECT_EQ(map.First(), map.Find(&undefined));
}
} // namespace
