// The bad-reference tolerance of the interpreter: a member read or store through a container that is no object is
// an error until debug_event "VMBadRefsIgnore" switches it to undefined reads and ignored stores.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Code/VMVariableRef.h"

#include <gtest/gtest.h>

#include <string>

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

// With the tolerance on, a value call of something that is no function runs nothing: undefined takes the place of
// the function, its this value and its arguments, and the items below them are left as they were.
TEST(VMBadReferences, ToleratedCallOfANonFunctionGivesUndefinedInPlaceOfItsItems)
{
    for (const int count : {0, 1, 3})
    {
        std::string code = ".code call\n    push.d 9\n    conv.d.v\n";
        for (int i = 0; i < count; ++i)
            code += "    push.d " + std::to_string(i + 1) + "\n    conv.d.v\n";
        code += "    push.v argument.0\n    push.d 5\n    conv.d.v\n    callv " + std::to_string(count) +
                "\n    popz.v\n    ret.v\n";
        CVMProgram p(code);
        ASSERT_TRUE(p.Ok()) << p.Error();
        RValue undefined = MakeKind(KIND_UNDEFINED);
        BadReferenceSwitch = true;
        ErrorCapture errors;
        RValue r = p.Run(0, 1, &undefined);
        BadReferenceSwitch = false;
        EXPECT_EQ(errors.Text(), "") << count;
        EXPECT_EQ(r.Kind(), KIND_REAL) << count;
        EXPECT_EQ(r.val, 9.0) << count;
        RValue_Release(&r);
    }
}
