// The path table through the path built-ins: empty slots of the chunk, crafted precisions, adding, deleting,
// duplicating and assigning.
#include "Resource/ResourceFixture.h"

#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"
#include "Path/PathFixture.h"

namespace
{
class PathTable : public ResourceTest
{
protected:
    void TearDown() override
    {
        Path_FreeAll();
        ResourceTest::TearDown();
    }
};

SGDPath Smooth(const char* name, uint32_t precision)
{
    SGDPath path = StraightPath(name, {{0, 0, 100}, {1000, 0, 100}, {1000, 1000, 100}, {0, 1000, 100}}, true);
    path.kind = 1;
    path.precision = precision;
    return path;
}
} // namespace

TEST_F(PathTable, ChunkSlotsAndCraftedPrecisions)
{
    SGDPath absent;
    absent.present = false;
    // 0xFFFFFFFF reads as precision -1; 40 would subdivide 2^40 times without a depth limit.
    ASSERT_TRUE(LoadPaths({Smooth("a", 40), absent, Smooth("b", 0xFFFFFFFFu), StraightPath("", {{0, 0, 100}})}));
    EXPECT_EQ(Path_Count(), 4);
    EXPECT_EQ(Real("path_exists", {R(1)}), 0);
    EXPECT_EQ(Text("path_get_name", {R(1)}), "<undefined>");
    EXPECT_EQ(Text("path_get_name", {R(0)}), "a");
    EXPECT_EQ(Text("path_get_name", {R(3)}), "");
    EXPECT_EQ(Real("path_get_precision", {R(0)}), 40);
    EXPECT_EQ(Real("path_get_precision", {R(2)}), -1);
    // Depth 16 at most: each of the four pieces emits fewer than 2^16 nodes.
    EXPECT_GT(Path_Get(0)->GetNodeCount(), 4 * 255);
    EXPECT_LT(Path_Get(0)->GetNodeCount(), 4 * 65536 + 2);
    EXPECT_GT(Real("path_get_length", {R(0)}), 3000);
    // A negative depth subdivides nothing: a closed smooth path without nodes.
    EXPECT_EQ(Path_Get(2)->GetNodeCount(), 0);
    EXPECT_EQ(Real("path_get_length", {R(2)}), 0);
    EXPECT_EQ(Real("path_get_speed", {R(2), R(0.5)}), 100);
}

TEST_F(PathTable, AddDeleteDuplicateAndAssign)
{
    ASSERT_TRUE(LoadPaths({StraightPath("p0", {{0, 0, 100}, {10, 0, 100}}), StraightPath("p1", {{5, 5, 100}})}));
    const double added = Real("path_add");
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Text("path_get_name", {R(added)}), "__newpath2");
    EXPECT_TRUE(Path_Get(2)->GetClosed());
    EXPECT_EQ(Path_Get(2)->GetPrecision(), 4);

    EXPECT_EQ(Real("path_delete", {R(added)}), 1);
    EXPECT_EQ(Real("path_add"), 3); // the deleted index is never reused
    EXPECT_EQ(Real("path_exists", {R(2)}), 0);

    // Assigning onto the deleted slot recreates a path there; its name stays empty.
    m_errors.Clear();
    Real("path_assign", {R(2), R(0)});
    EXPECT_FALSE(m_errors.Contains("Error assigning a path."));
    EXPECT_EQ(Real("path_exists", {R(2)}), 1);
    EXPECT_EQ(Text("path_get_name", {R(2)}), "");
    EXPECT_FLOAT_EQ(static_cast<float>(Real("path_get_length", {R(2)})), 10.0f);
    EXPECT_FALSE(Path_Get(2)->GetClosed());

    // Self-assignment reports and changes nothing; a missing source or a target past the table fails.
    m_errors.Clear();
    Real("path_assign", {R(0), R(0)});
    EXPECT_TRUE(m_errors.Contains("ERROR: Can not assign a path to itself!"));
    EXPECT_TRUE(m_errors.Contains("Error assigning a path."));
    EXPECT_EQ(Path_Get(0)->GetNumber(), 2);
    m_errors.Clear();
    Real("path_assign", {R(9), R(0)});
    EXPECT_TRUE(m_errors.Contains("Error assigning a path."));
    EXPECT_EQ(Path_Count(), 4);

    const double copy = Real("path_duplicate", {R(1)});
    EXPECT_EQ(copy, 4);
    EXPECT_EQ(Text("path_get_name", {R(copy)}), "__newpath4");
    EXPECT_EQ(Real("path_get_point_x", {R(copy), R(0)}), 5);
    EXPECT_EQ(Path_Find("p1"), 1);
}
