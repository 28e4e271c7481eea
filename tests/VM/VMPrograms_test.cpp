// Whole programs assembled from text: loops, recursion, strings, arrays, calls, exit and return.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Code/Builtins.h"

TEST(VMPrograms, CountingLoopSumsInALocal)
{
    CVMProgram p(R"(
.code loop
    push.d 0
    pop.v.d local.sum
    push.i 0
    pop.v.i local.i
top:
    push.v local.i
    push.i 1000
    cmp.i.v lt
    bf done
    push.v local.sum
    push.v local.i
    add.v.v
    pop.v.v local.sum
    push.v local.i
    push.i 1
    add.i.v
    pop.v.v local.i
    b top
done:
    push.v local.sum
    ret.v
)");
    ASSERT_TRUE(p.Ok());
    RValue r = p.Run();
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(r.val, 499500.0);
}
