// The bounds a skeleton instance draws: the four sides of its box, then every edge of each bounding polygon, the
// last point joined back to the first.
#include "Graphics/DrawFixture.h"

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <vector>

namespace
{
using SkeletonBounds = DrawGL;
} // namespace

TEST_F(SkeletonBounds, BoxSidesThenPolygonEdges)
{
    CSkeletonInstance instance(nullptr);
    instance.m_pBounds = SkBounds_Create();
    SkBounds& b = *instance.m_pBounds;
    b.minX = 1;
    b.minY = 2;
    b.maxX = 30;
    b.maxY = 40;
    b.polygons.push_back(SkPolygon{{10, 11, 20, 12, 15, 25}});
    b.polygons.push_back(SkPolygon{{5}}); // too short to draw
    GR_Batch_Flush();
    instance.DrawBounds();
    ASSERT_EQ(g_VertexBatch.kind, PR_LINELIST);
    ASSERT_EQ(g_VertexBatch.count, 14);
    const auto* v = reinterpret_cast<const SVertexPC*>(g_VertexBatch.store);
    const float want[14][2] = {{1, 2}, {1, 40},  {1, 40},  {30, 40}, {30, 40}, {30, 2},  {30, 2},
                               {1, 2}, {10, 11}, {20, 12}, {20, 12}, {15, 25}, {15, 25}, {10, 11}};
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_NEAR(v[i].x, want[i][0] + 0.01f, 1e-4f) << i;
        EXPECT_NEAR(v[i].y, want[i][1] + 0.01f, 1e-4f) << i;
    }
    GR_Batch_Flush();
    SkBounds_Dispose(instance.m_pBounds);
    instance.m_pBounds = nullptr;
}
