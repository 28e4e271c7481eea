// Editing a path's points: insertion, change and deletion by index (out of range ignored), the transformations about
// the middle of the points' bounding box, reversal, appending and assignment, each followed by fresh nodes.
#include "Files/Path/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// The points as "x,y,speed" separated by spaces, each number rounded to two decimals.
std::string Points(const CPath& path)
{
    std::string text;
    for (int i = 0; i < path.GetNumber(); i++)
    {
        const SPathPoint p = path.GetPoint(i);
        char item[64];
        std::snprintf(item, sizeof item, "%s%.2f,%.2f,%.2f", i > 0 ? " " : "", p.x + 0.0f, p.y + 0.0f, p.speed);
        text += item;
    }
    return text;
}

// An open straight path through the points (speed 100 unless given).
CPath Open(std::initializer_list<SPathPoint> points)
{
    CPath path;
    path.SetClosed(false);
    for (const SPathPoint& p : points)
        path.AddPoint(p.x, p.y, p.speed);
    return path;
}
} // namespace

TEST(PathEdit, InsertChangeAndDeleteByIndex)
{
    CPath path = Open({{0, 0, 100}, {10, 0, 100}});
    path.InsertPoint(1, 5, 5, 50);
    EXPECT_EQ(Points(path), "0.00,0.00,100.00 5.00,5.00,50.00 10.00,0.00,100.00");
    path.InsertPoint(3, 20, 0, 10); // at the end
    path.InsertPoint(0, -5, 0, 20); // at the start
    EXPECT_EQ(Points(path), "-5.00,0.00,20.00 0.00,0.00,100.00 5.00,5.00,50.00 10.00,0.00,100.00 20.00,0.00,10.00");
    path.InsertPoint(6, 1, 1, 1); // past the end
    path.InsertPoint(-1, 1, 1, 1);
    EXPECT_EQ(path.GetNumber(), 5);

    path.ChangePoint(4, 30, 0, 40);
    path.ChangePoint(0, -10, 0, 20);
    path.ChangePoint(5, 1, 1, 1);
    path.ChangePoint(-1, 1, 1, 1);
    EXPECT_EQ(Points(path), "-10.00,0.00,20.00 0.00,0.00,100.00 5.00,5.00,50.00 10.00,0.00,100.00 30.00,0.00,40.00");

    path.DeletePoint(2);
    path.DeletePoint(5);
    path.DeletePoint(-1);
    path.DeletePoint(4); // one past the end
    path.DeletePoint(3); // the last
    EXPECT_EQ(Points(path), "-10.00,0.00,20.00 0.00,0.00,100.00 10.00,0.00,100.00");
    path.DeletePoint(0);
    EXPECT_EQ(Points(path), "0.00,0.00,100.00 10.00,0.00,100.00");
    // Every edit recomputes the nodes: the open straight length follows the points.
    EXPECT_FLOAT_EQ(path.GetLength(), 10.0f);
    path.InsertPoint(2, 10, 10, 100);
    EXPECT_FLOAT_EQ(path.GetLength(), 20.0f);
    path.ChangePoint(2, 10, 20, 100);
    EXPECT_FLOAT_EQ(path.GetLength(), 30.0f);
    path.DeletePoint(2);
    EXPECT_FLOAT_EQ(path.GetLength(), 10.0f);

    // Out of range a point reads as (0, 0) with speed 1.
    const SPathPoint none = path.GetPoint(2);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.speed, 1.0f);
    EXPECT_EQ(path.GetPoint(-1).speed, 1.0f);
    EXPECT_EQ(path.GetPoint(1).x, 10.0f);
}

TEST(PathEdit, TransformationsTurnAboutTheBoxMiddle)
{
    // Bounding box (0, 0) - (20, 10): the middle is (10, 5).
    const struct
    {
        const char* name;
        void (*edit)(CPath&);
        const char* points;
        bool keepsLength;
    } cases[] = {
        {"shift", [](CPath& p) { p.Shift(3, -2); }, "3.00,-2.00,100.00 23.00,-2.00,50.00 13.00,8.00,10.00", true},
        {"mirror", [](CPath& p) { p.Mirror(); }, "20.00,0.00,100.00 0.00,0.00,50.00 10.00,10.00,10.00", true},
        {"flip", [](CPath& p) { p.Flip(); }, "0.00,10.00,100.00 20.00,10.00,50.00 10.00,0.00,10.00", true},
        {"rotate 90", [](CPath& p) { p.Rotate(90); }, "5.00,15.00,100.00 5.00,-5.00,50.00 15.00,5.00,10.00", true},
        {"rotate 180", [](CPath& p) { p.Rotate(180); }, "20.00,10.00,100.00 0.00,10.00,50.00 10.00,0.00,10.00", true},
        {"scale", [](CPath& p) { p.Scale(2, 3); }, "-10.00,-10.00,100.00 30.00,-10.00,50.00 10.00,20.00,10.00", false},
        {"reverse", [](CPath& p) { p.Reverse(); }, "10.00,10.00,10.00 20.00,0.00,50.00 0.00,0.00,100.00", true},
    };
    for (const auto& c : cases)
    {
        CPath path = Open({{0, 0, 100}, {20, 0, 50}, {10, 10, 10}});
        const float before = path.GetLength();
        c.edit(path);
        EXPECT_EQ(Points(path), c.points) << c.name;
        // The nodes were computed again from the moved points.
        EXPECT_FLOAT_EQ(path.GetNode(0).x, path.GetPoint(0).x) << c.name;
        EXPECT_FLOAT_EQ(path.GetNode(0).y, path.GetPoint(0).y) << c.name;
        if (c.keepsLength)
        {
            EXPECT_NEAR(path.GetLength(), before, 1e-3) << c.name;
        }
    }
    CPath scaled = Open({{0, 0, 100}, {20, 0, 50}});
    scaled.Scale(2, 1);
    EXPECT_FLOAT_EQ(scaled.GetLength(), 40.0f);
    // The box of points away from the origin: its own middle, not the origin.
    CPath far = Open({{100, 200, 100}, {110, 220, 100}});
    far.Mirror();
    EXPECT_EQ(Points(far), "110.00,200.00,100.00 100.00,220.00,100.00");
    far.Flip();
    EXPECT_EQ(Points(far), "110.00,220.00,100.00 100.00,200.00,100.00");
    // One point or none does not reverse; an empty path transforms to nothing.
    CPath one = Open({{1, 2, 3}});
    one.Reverse();
    EXPECT_EQ(Points(one), "1.00,2.00,3.00");
    CPath empty = Open({});
    empty.Rotate(45);
    empty.Mirror();
    EXPECT_EQ(empty.GetNumber(), 0);
    EXPECT_EQ(empty.GetLength(), 0.0f);
}

TEST(PathEdit, AppendAndAssign)
{
    CPath path = Open({{0, 0, 100}, {10, 0, 100}});
    CPath other = Open({{10, 10, 50}});
    path.Append(&other);
    EXPECT_EQ(Points(path), "0.00,0.00,100.00 10.00,0.00,100.00 10.00,10.00,50.00");
    EXPECT_FLOAT_EQ(path.GetLength(), 20.0f);
    path.Append(nullptr);
    CPath empty = Open({});
    path.Append(&empty);
    EXPECT_EQ(path.GetNumber(), 3);
    path.Append(&path); // itself: its points twice
    EXPECT_EQ(Points(path), "0.00,0.00,100.00 10.00,0.00,100.00 10.00,10.00,50.00 0.00,0.00,100.00 "
                            "10.00,0.00,100.00 10.00,10.00,50.00");

    CPath smooth;
    smooth.SetKind(1);
    smooth.SetClosed(true);
    smooth.SetPrecision(2);
    smooth.AddPoint(0, 0, 100);
    smooth.AddPoint(50, 50, 20);
    smooth.AddPoint(100, 0, 100);
    CPath copy = Open({{5, 5, 5}});
    copy.Assign(smooth);
    EXPECT_EQ(copy.GetKind(), 1);
    EXPECT_TRUE(copy.GetClosed());
    EXPECT_EQ(copy.GetPrecision(), 2);
    EXPECT_EQ(Points(copy), Points(smooth));
    EXPECT_EQ(copy.GetNodeCount(), smooth.GetNodeCount());
    EXPECT_FLOAT_EQ(copy.GetLength(), smooth.GetLength());
    copy.Assign(copy);
    EXPECT_EQ(Points(copy), Points(smooth));
    // The copy is its own: editing it leaves the source.
    copy.DeletePoint(0);
    EXPECT_EQ(smooth.GetNumber(), 3);
    // Clear takes the points and nodes and keeps the settings.
    copy.Clear();
    EXPECT_EQ(copy.GetNumber(), 0);
    EXPECT_EQ(copy.GetNodeCount(), 0);
    EXPECT_EQ(copy.GetLength(), 0.0f);
    EXPECT_EQ(copy.GetKind(), 1);
    EXPECT_EQ(copy.GetPrecision(), 2);
}
