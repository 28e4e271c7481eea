// An ECMAScript arithmetic, bitwise or add instruction with an operand never set throws a ReferenceError that names
// the side, and the other operand's value is given up: a text on the other side is not kept alive.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "support/JSTestRealm.h"
#include "support/LeakCheck.h"

#include <gtest/gtest.h>

namespace
{
// Argument 0 is the left operand, argument 1 the right one.
const char* const kProgram = R"(
.code sub
    push.v argument.0
    push.v argument.1
    sub.v.v bits=0x100
    ret.v
.code add
    push.v argument.0
    push.v argument.1
    add.v.v bits=0x200
    ret.v
.code and
    push.v argument.0
    push.v argument.1
    and.v.v bits=0x100
    ret.v
)";
} // namespace

TEST(VMScriptUnsetOperand, TheErrorNamesTheSideAndTheOtherOperandIsReleased)
{
    CVMProgram program(kProgram);
    ASSERT_TRUE(program.Ok()) << program.Error();
    const bool savedObjectModel = g_GameHeader.ecmaScript;
    g_GameHeader.ecmaScript = true;
    CJSTestRealm realm;
    ErrorCapture errors;
    struct SCase
    {
        int code;
        bool unsetRight;
        const char* message;
    };
    const SCase cases[] = {
        {0, true, "could not find variable after '-'"}, {0, false, "could not find variable before '-'"},
        {1, true, "could not find variable after '+'"}, {1, false, "could not find variable before '+'"},
        {2, true, "could not find variable after '&'"}, {2, false, "could not find variable before '&'"},
    };
    for (const SCase& c : cases)
    {
        errors.Clear();
        RValue args[2];
        // A text made here, so only the arguments and what the program copies hold it.
        std::string text = "left " + std::to_string(c.code);
        RValue_SetString(&args[c.unsetRight ? 0 : 1], text.c_str());
        args[c.unsetRight ? 1 : 0] = MakeKind(KIND_UNSET);
        program.Run(c.code, 2, args);
        EXPECT_TRUE(errors.Contains("ReferenceError")) << c.message << ": " << errors.Text();
        EXPECT_TRUE(errors.Contains(c.message)) << errors.Text();
        RValue_Release(&args[0]);
        RValue_Release(&args[1]);
    }
    g_GameHeader.ecmaScript = savedObjectModel;
    EXPECT_TRUE(LeakCheck_Clean());
}
