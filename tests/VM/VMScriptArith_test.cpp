// The ECMAScript forms of the arithmetic instructions (variant 1, and 2 for add): operands become numbers, the
// result is always a real value, and the remainder follows the ECMAScript rules.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VMScriptArith, NumbersFromAnyOperandAndTheRemainderRules)
{
    CVMProgram p(R"(
.code mod_by_infinity
    push.d 5
    conv.d.v
    push.d 1
    push.d 0
    div.d.d bits=0x100
    mod.v.v bits=0x100
    ret.v
.code mod_by_zero
    push.d 5
    push.d 0
    mod.d.d bits=0x100
    ret.v
.code negative_zero
    push.d -0.0
    push.d 3
    mod.d.d bits=0x100
    ret.v
.code string_minus_number
    push.s " 7 "
    push.d 2
    sub.d.s bits=0x100
    ret.v
.code bool_plus_int
    push.b 1
    push.i 2
    add.i.b bits=0x200
    ret.v
.code times_text
    push.s "x"
    push.d 2
    mul.d.s bits=0x100
    ret.v
)");
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue r = p.Run(0);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 5);
    EXPECT_TRUE(std::isnan(p.Run(1).val));
    r = p.Run(2);
    EXPECT_EQ(r.val, 0);
    EXPECT_TRUE(std::signbit(r.val));
    r = p.Run(3);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 5);
    r = p.Run(4);
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, 3);
    EXPECT_TRUE(std::isnan(p.Run(5).val));
}
