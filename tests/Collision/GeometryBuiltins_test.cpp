// point_in_* and rectangle_in_*: tables of inside, edge and degenerate cases.
#include "Collision/GameBuiltinsFixture.h"
#include "support/BuiltinCall.h"
#include "support/RefusedArguments.h"

#include <vector>

namespace
{
// One row of the table test: a built-in's name, its arguments in call order and the number it must
// return. The point tests answer 0 or 1; the rectangle tests answer 0 for no hit, 1 when the first
// shape lies within the second and 2 for a partial overlap.
struct SCase
{
    const char* name;
    std::vector<double> args;
    double expected;
};

class GeometryBuiltins : public GameBuiltinsTest
{
protected:
    // Looks the built-in up by name, checks its registered argument count and flag, then calls it.
    // A failed check is reported but the call still goes ahead. An unknown name or a result that
    // is not a real gives -999, which no row expects.
    static double CallWith(const char* name, const std::vector<double>& arguments)
    {
        int id = -1;
        // Must return here, since id would still be -1 and the next lines use it as an index.
        if (!Builtin_FindByName(name, &id)) return -999;
        EXPECT_EQ(g_pBuiltins[id].argCount, static_cast<int>(arguments.size())) << name;
        EXPECT_EQ(g_pBuiltins[id].flag, 1) << name;
        RValue result = Test_CallBuiltinValue(name, std::vector<TTestArg>(arguments.begin(), arguments.end()));
        // The number is taken out before the release below, and a boolean result would count as a
        // failure.
        const double real = result.Kind() == KIND_REAL ? result.val : -999;
        RValue_Release(&result);
        return real;
    }
};
} // namespace

TEST_F(GeometryBuiltins, Table)
{
    // Edges count as inside: for (3, 4) and radius 5, 9 + 16 equals 25, while 4.01 gives 25.08 and
    // misses. The negative radius needs its own row because squaring -1 would let the centre in.
    // For rectangle_in_circle, corner (3, 3) is about 4.24 from the centre and (10, 10) is
    // outside, hence 2.
    const SCase cases[] = {
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0}, // reversed corners
        {"point_in_rectangle", {11, 5, 0, 0, 10, 10}, 0},
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
        {"point_in_circle", {0, 0, 0, 0, -1}, 0},             // negative radius
        {"point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1}, // the first vertex
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {6, 6, 0, 0, 10, 0, 0, 10}, 0},
        {"point_in_triangle", {-1, 1, 0, 0, 10, 0, 0, 10}, 0},
        {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0}, // all three points on one line
        // A triangle without a right angle: (0, 0), (10, 0), (5, 10).
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 5, 10}, 1},
        {"point_in_triangle", {9, 1, 0, 0, 10, 0, 5, 10}, 1},
        {"point_in_triangle", {2, 1, 0, 0, 10, 0, 5, 10}, 1},
        {"point_in_triangle", {1, 8, 0, 0, 10, 0, 5, 10}, 0},
        {"point_in_triangle", {9, 5, 0, 0, 10, 0, 5, 10}, 0},
        {"point_in_triangle", {8, 8, 0, 0, 10, 0, 5, 10}, 0},
        {"point_in_triangle", {0, 0, 0, 0, 5, 5, 10, 10}, 0},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1}, // itself
        {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}, 2}, // one shared edge
        {"rectangle_in_rectangle", {11, 0, 20, 10, 0, 0, 10, 10}, 0},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 2, 2, 4, 4}, 2},   // the destination inside the source
        {"rectangle_in_rectangle", {4, 2, 2, 4, 10, 10, 0, 0}, 1},   // corners in any order
        {"rectangle_in_rectangle", {-5, 4, 15, 6, 4, -5, 6, 15}, 2}, // a cross
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {0, 0, 100, 100, 40, 40, 60, 40, 50, 60}, 0}, // a small triangle inside
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
        {"rectangle_in_circle", {-10, -10, 10, 10, 0, 0, 5}, 2}, // enclosing the circle
        {"rectangle_in_circle", {3, 3, 10, 10, 0, 0, 5}, 2},
        {"rectangle_in_circle", {5, -1, 10, 1, 0, 0, 5}, 2}, // touching at (5, 0)
        {"rectangle_in_circle", {6, 6, 10, 10, 0, 0, 5}, 0},
    };
    for (const SCase& c : cases)
    {
        const double result = CallWith(c.name, c.args);
        // The row number counts from 0 and relies on c being a reference into cases; a copy would
        // have an unrelated address.
        EXPECT_EQ(result, c.expected) << c.name << " case " << (&c - cases);
    }
}

// Each test reads every argument once, from its own place.
TEST_F(GeometryBuiltins, EachArgumentIsReadFromItsPlace)
{
    // Each count is the sum of the two shapes' numbers: 2 for a point, 3 for a circle, 4 for a
    // rectangle, 6 for a triangle, so rectangle_in_triangle takes 4 + 6 = 10.
    const std::pair<const char*, int> tests[] = {
        {"point_in_rectangle", 6},     {"point_in_triangle", 8},      {"point_in_circle", 5},
        {"rectangle_in_rectangle", 8}, {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7},
    };
    for (const auto& [name, count] : tests)
        EXPECT_EQ(Test_RefusedArguments(name, count), Test_EachInItsPlace(count)) << name;
}
