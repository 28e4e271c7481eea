// matrix_build_lookat: the view matrix of an eye looking at a target with an up direction, as 16 reals row by row
// (the axes in the columns, the eye's place moved into the last row).
#include "Code/ValueFixture.h"

#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_3D.h"
#include "support/BuiltinCall.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using TMatrix = std::array<double, 16>;

// The 16 cells of the built-in's array, or all -999 when it gave none.
TMatrix LookAt(const std::vector<TTestArg>& args)
{
    int id = -1;
    if (!Builtin_FindByName("matrix_build_lookat", &id)) Matrix_RegisterMatrixBuiltins();
    TMatrix cells;
    cells.fill(-999);
    RValue result = Test_CallBuiltinValue("matrix_build_lookat", args);
    if (result.Kind() == KIND_ARRAY && result.pArray->m_pRows[0].m_Length == 16)
        for (int i = 0; i < 16; ++i)
            cells[i] = result.pArray->m_pRows[0].m_pCells[i].val;
    RValue_Release(&result);
    return cells;
}
} // namespace

TEST(MatrixLookAt, EachArgumentTakesItsPlace)
{
    const struct
    {
        std::vector<TTestArg> args; // eye, target, up
        TMatrix expected;
    } cases[] = {
        // Looking along +z with +y up from (1, 2, 3): the axes as they are, the eye moved to the origin.
        {{1.0, 2.0, 3.0, 1.0, 2.0, 13.0, 0.0, 1.0, 0.0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}},
        // Looking along +x with +z up from (4, 5, 6): x becomes the depth, y the side and z the height.
        {{4.0, 5.0, 6.0, 14.0, 5.0, 6.0, 0.0, 0.0, 1.0}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, -5, -6, -4, 1}},
        // Looking down -y with +x up from (0, 7, 0); the lengths of the up and the line of sight do not matter.
        {{0.0, 7.0, 0.0, 0.0, -3.0, 0.0, 5.0, 0.0, 0.0}, {0, 1, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, 7, 1}},
    };
    for (const auto& c : cases)
    {
        const TMatrix got = LookAt(c.args);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6) << "cell " << i << " of case " << (&c - cases);
    }
}
