/*
 * Builds R-trees of item pointers with integer rectangles and checks them from two sides. Insert
 * and Remove change a tree. CheckNode then walks it from the root to test its shape, while Search
 * and SearchSegment hand the entries they find to Collect, whose ids are compared with the
 * expected ones. The tree stores the addresses of the items, so each test sizes its items before
 * the first insert and never grows them.
 */
#include "Files/Run/SpatialIndexRTree.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace
{
struct SItem
{
    int id;
};
using TTree = RTree<SItem*, int, float, 6, 2>;
using TRect = TTree::Rect;

// The context must point to a vector of int. Answering true keeps the search going, so every match
// is collected.
bool Collect(SItem* item, void* context)
{
    static_cast<std::vector<int>*>(context)->push_back(item->id);
    return true;
}

// Checks the shape of every node: fill between the bounds (the root excepted), leaves at level 0, each level one
// below its parent, each branch rectangle the exact cover of its child. Returns the number of leaf entries.
int CheckNode(const TTree::Node* node, bool isRoot)
{
    EXPECT_LE(node->count, 6);
    // A root at level 0 may hold fewer than two entries, even none. A root above the leaves needs
    // two children like any other node, or it should have given way to its only child.
    if (!isRoot || node->level > 0)
    {
        EXPECT_GE(node->count, 2);
    }
    // The branches of a leaf hold items, not child nodes, so the walk must end here.
    if (node->level == 0) return node->count;
    int entries = 0;
    for (int i = 0; i < node->count; ++i)
    {
        const TTree::Node* child = node->branch[i].child;
        EXPECT_EQ(child->level, node->level - 1);
        // The cover starts from a real rectangle, because starting from zeros would stretch it to
        // the origin.
        TRect cover = child->branch[0].rect;
        for (int j = 1; j < child->count; ++j)
            cover = TTree::Combine(cover, child->branch[j].rect);
        // All four sides must match exactly: too small a rectangle hides entries from searches,
        // and one too large shows that a removal or split did not tighten it.
        EXPECT_EQ(cover.minX, node->branch[i].rect.minX);
        EXPECT_EQ(cover.minY, node->branch[i].rect.minY);
        EXPECT_EQ(cover.maxX, node->branch[i].rect.maxX);
        EXPECT_EQ(cover.maxY, node->branch[i].rect.maxY);
        entries += CheckNode(child, false);
    }
    return entries;
}

// With world 2000 and maxSize 60 the lower corner lies in -200 to 2000 and the upper one at most
// 60 beyond it. A size of 0 gives equal corners, which is still a rectangle of one pixel.
TRect RandomRect(std::mt19937& rng, int world, int maxSize)
{
    std::uniform_int_distribution<int> pos(-world / 10, world);
    std::uniform_int_distribution<int> size(0, maxSize);
    const int x = pos(rng), y = pos(rng);
    // Braces evaluate from left to right, so the width is drawn before the height and a seed gives
    // the same rectangles each run.
    return {x, y, x + size(rng), y + size(rng)};
}

// Searches report entries in tree order, so ids are sorted before they are compared.
std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

TEST(SpatialIndexRTree, SeventhEntrySplitsLeafIntoTwoGroupsOfAtLeastTwo)
{
    TTree tree;
    SItem items[7];
    for (int i = 0; i < 7; ++i)
    {
        items[i].id = i;
        // Two clusters far apart, so the split separates them.
        const int x = i < 3 ? i * 4 : 1000 + i * 4;
        tree.Insert({x, 0, x + 2, 2}, &items[i]);
        // Six entries fill the single leaf at level 0. The seventh overflows it, and the split
        // puts a new root at level 1 above the two halves.
        EXPECT_EQ(tree.RootLevel(), i < 6 ? 0 : 1);
    }
    const TTree::Node* root = tree.Root();
    ASSERT_EQ(root->count, 2);
    EXPECT_EQ(CheckNode(root, true), 7);
    std::set<int> groups[2];
    for (int g = 0; g < 2; ++g)
    {
        const TTree::Node* leaf = root->branch[g].child;
        EXPECT_GE(leaf->count, 2);
        for (int i = 0; i < leaf->count; ++i)
            groups[g].insert(leaf->branch[i].data->id);
    }
    // Ids 0 to 2 start at x 0 to 8 and ids 3 to 6 at x 1012 to 1024. Which half comes first is
    // left open, so both orders pass.
    EXPECT_TRUE((groups[0] == std::set<int>{0, 1, 2} && groups[1] == std::set<int>{3, 4, 5, 6}) ||
                (groups[1] == std::set<int>{0, 1, 2} && groups[0] == std::set<int>{3, 4, 5, 6}));
}

// Nodes come in blocks of 1024: a tree of several blocks keeps every one of them, finds every entry, and gives all
// its blocks back when it goes.
TEST(SpatialIndexRTree, ATreeOfManyBlocksKeepsAndGivesBackEveryBlock)
{
    // The count is taken before the inner scope opens, so the last check runs after the tree's
    // destructor.
    const int heapBlocks = MemoryManager::HeapBlockCount();
    {
        TTree tree;
        std::vector<SItem> items(9000);
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
        {
            items[i].id = i;
            // This lays out 100 columns by 90 rows without overlap: item 250 goes to x 500, y 20.
            const int x = i % 100 * 10, y = i / 100 * 10;
            tree.Insert({x, y, x + 5, y + 5}, &items[i]);
        }
        EXPECT_EQ(CheckNode(tree.Root(), true), 9000);
        std::vector<int> hits;
        int count = 0;
        tree.Search({-10, -10, 2000, 2000}, &count, Collect, &hits);
        EXPECT_EQ(count, 9000);
        EXPECT_EQ(Sorted(hits).back(), 8999);
        // With at most six entries a leaf, 9000 entries need at least 1500 leaves, more than one
        // block of 1024 nodes can hold.
        EXPECT_GE(MemoryManager::HeapBlockCount(), heapBlocks + 3) << "at least two blocks of nodes and their table";
    }
    EXPECT_EQ(MemoryManager::HeapBlockCount(), heapBlocks);
}

TEST(SpatialIndexRTree, RemovingDownToOneLeafCollapsesTheRoot)
{
    TTree tree;
    SItem items[7];
    for (int i = 0; i < 7; ++i)
    {
        items[i].id = i;
        tree.Insert({i * 10, 0, i * 10 + 5, 5}, &items[i]);
    }
    ASSERT_EQ(tree.RootLevel(), 1);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(tree.Remove({i * 10, 0, i * 10 + 5, 5}, &items[i]));
        // The shape is checked after each removal, because a leaf that drops below two entries has
        // to be dissolved at once.
        CheckNode(tree.Root(), true);
    }
    EXPECT_EQ(tree.RootLevel(), 0);
    EXPECT_EQ(tree.Root()->count, 2);
}

TEST(SpatialIndexRTree, RemoveWithAStaleRectangleFallsBackToTheWholeTree)
{
    TTree tree;
    std::vector<SItem> items(50);
    for (int i = 0; i < 50; ++i)
    {
        items[i].id = i;
        tree.Insert({i * 20, i * 7, i * 20 + 8, i * 7 + 8}, &items[i]);
    }
    // The rectangle given is nowhere near the entry: the root-cover retry still finds it.
    EXPECT_TRUE(tree.Remove({-500, -500, -400, -400}, &items[25]));
    // This item was never inserted. Its rectangle overlaps all the stored ones, so only the
    // comparison of item pointers can make the removal fail.
    SItem missing{99};
    EXPECT_FALSE(tree.Remove({0, 0, 2000, 2000}, &missing));
    EXPECT_EQ(CheckNode(tree.Root(), true), 49);
    std::vector<int> hits;
    tree.Search({-10000, -10000, 10000, 10000}, nullptr, Collect, &hits);
    EXPECT_EQ(hits.size(), 49u);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 25), 0);
}

TEST(SpatialIndexRTree, VisitorAnsweringFalseStopsTheSearch)
{
    TTree tree;
    std::vector<SItem> items(40);
    for (int i = 0; i < 40; ++i)
    {
        items[i].id = i;
        tree.Insert({i, i, i + 3, i + 3}, &items[i]);
    }
    int visits = 0;
    // The visitor answers true for visits 1 and 2 and false for the third. The count of 3 below
    // shows that the entry that stopped the search is counted too.
    auto stopAtThird = [](SItem*, void* context) { return ++*static_cast<int*>(context) < 3; };
    int count = 0;
    EXPECT_FALSE(tree.Search({0, 0, 100, 100}, &count, stopAtThird, &visits));
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(count, 3);
    count = 0;
    // Without a visitor the search only counts the matches and runs to its end.
    EXPECT_TRUE(tree.Search({0, 0, 100, 100}, &count, nullptr, nullptr));
    EXPECT_EQ(count, 40);
}

// Thousands of random moves (remove at the old box, insert at the new one) and queries, each query compared with a
// scan of every live entry.
TEST(SpatialIndexRTree, MatchesBruteForceOverRandomMovesAndQueries)
{
    std::mt19937 rng(12345);
    TTree tree;
    const int n = 600;
    std::vector<SItem> items(n);
    std::vector<TRect> boxes(n);
    std::vector<bool> live(n, true);
    for (int i = 0; i < n; ++i)
    {
        items[i].id = i;
        boxes[i] = RandomRect(rng, 2000, 60);
        tree.Insert(boxes[i], &items[i]);
    }
    std::uniform_int_distribution<int> pick(0, n - 1), action(0, 9);
    for (int step = 0; step < 6000; ++step)
    {
        const int i = pick(rng);
        const int a = action(rng);
        // Actions 0 to 5 move an entry or bring a removed one back, 6 removes it, and 7 to 9 leave
        // the tree alone. Each step then runs both queries.
        if (a < 6)
        {
            if (live[i])
            {
                // Half of the removals pass a rectangle that no longer holds the entry.
                const TRect given = (a & 1) ? RandomRect(rng, 2000, 60) : boxes[i];
                ASSERT_TRUE(tree.Remove(given, &items[i]));
            }
            boxes[i] = RandomRect(rng, 2000, 60);
            tree.Insert(boxes[i], &items[i]);
            live[i] = true;
        }
        else if (a == 6 && live[i])
        {
            ASSERT_TRUE(tree.Remove(boxes[i], &items[i]));
            live[i] = false;
        }
        const TRect q = RandomRect(rng, 2000, 300);
        std::vector<int> hits, expected;
        int count = 0;
        tree.Search(q, &count, Collect, &hits);
        for (int j = 0; j < n; ++j)
            if (live[j] && TTree::Overlap(q, boxes[j])) expected.push_back(j);
        // The scan adds ids in ascending order, so only the hits need sorting. An entry reported
        // twice fails here as well.
        ASSERT_EQ(Sorted(hits), expected) << "step " << step;
        EXPECT_EQ(count, static_cast<int>(hits.size()));

        std::uniform_real_distribution<float> coord(-200.0f, 2100.0f), len(0.0f, 500.0f), dy(-500.0f, 500.0f);
        // A segment is its left end, a width that is never negative and a signed height.
        const float sx = coord(rng), sy = coord(rng), sw = len(rng), sh = dy(rng);
        hits.clear();
        expected.clear();
        tree.SearchSegment(sx, sy, sw, sh, nullptr, Collect, &hits);
        // The scan uses the tree's own segment test, so this checks that no subtree is skipped
        // wrongly; the test after this one checks the geometry.
        for (int j = 0; j < n; ++j)
            if (live[j] && TTree::SegmentOverlap(sx, sy, sw, sh, boxes[j])) expected.push_back(j);
        ASSERT_EQ(Sorted(hits), expected) << "segment at step " << step;
    }
    int liveCount = 0;
    for (bool l : live)
        liveCount += l;
    EXPECT_EQ(CheckNode(tree.Root(), true), liveCount);
}

// The segment test may accept rectangles the segment misses, but never rejects one that it crosses.
TEST(SpatialIndexRTree, SegmentTestAcceptsEveryRectangleTheSegmentCrosses)
{
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> coord(0.0f, 100.0f);
    for (int t = 0; t < 20000; ++t)
    {
        const TRect r = RandomRect(rng, 100, 30);
        const float x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        // The left end becomes the start, so the width is never negative. From (30,10) to (10,50)
        // the start is (10,50), the width 20 and the height -40.
        const float sx = std::min(x1, x2), sy = x1 <= x2 ? y1 : y2;
        const float w = std::fabs(x2 - x1), h = (x1 <= x2 ? y2 : y1) - sy;
        // Sample points along the segment; a sample inside the half-open pixel box means it crosses.
        bool crosses = false;
        for (int k = 0; k <= 400 && !crosses; ++k)
        {
            const float px = sx + w * k / 400.0f, py = sy + h * k / 400.0f;
            // The upper corner is a pixel inside the rectangle, hence the + 1: a box from 3 to 3
            // covers 3 up to, but not including, 4.
            crosses = px >= r.minX && px < r.maxX + 1 && py >= r.minY && py < r.maxY + 1;
        }
        if (crosses)
        {
            ASSERT_TRUE(TTree::SegmentOverlap(sx, sy, w, h, r))
                << t << " seg " << sx << "," << sy << " " << w << "," << h << " rect " << r.minX << "," << r.minY << ","
                << r.maxX << "," << r.maxY;
        }
    }
}
