// The bad-reference tolerance of the interpreter: a member read or store through a container that is no object is
// an error until debug_event "VMBadRefsIgnore" switches it to undefined reads and ignored stores.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Code/VMVariableRef.h"

#include <gtest/gtest.h>

namespace
{
const char* const kProgram = R"(
.code read
    push.v argument.0
    push.v -9.v
    ret.v
.code store
    push.d 5
    push.v argument.0
    pop.v.d -9.v
    push.d 1
    ret.d
)";
} // namespace

TEST(VMBadReferences, ToleratedReadsGiveUndefinedAndStoresDoNothing)
{
    CVMProgram p(kProgram);
    ASSERT_TRUE(p.Ok()) << p.Error();
    RValue undefined = MakeKind(KIND_UNDEFINED);
    BadReferenceSwitch = true;
    EXPECT_EQ(p.Run(0, 1, &undefined).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(p.Run(1, 1, &undefined).val, 1);
    BadReferenceSwitch = false;

    ErrorCapture errors;
    p.Run(0, 1, &undefined);
    EXPECT_TRUE(errors.Contains("cannot be resolved."));
    errors.Clear();
    p.Run(1, 1, &undefined);
    EXPECT_TRUE(errors.Contains("cannot be resolved."));
}
