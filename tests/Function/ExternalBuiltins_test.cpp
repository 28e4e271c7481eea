// external_define and external_call into a library built in the tree: argument checks, real and string arguments
// and results, calls after external_free, and a library placed in the save area refused.
#include "Function/ExtlibFixture.h"

namespace
{
namespace fs = std::filesystem;

// Defines functions of the test library by name, calls them through the ids this gives, and checks
// which definitions and calls are refused. A failed definition answers -1, and a refused call to a
// defined function answers 0 without reaching the library. The library's own call counter, read
// through ext_calls, shows whether a call got there. The fixture adds nothing to its base.
class ExternalBuiltins : public ExtlibFolderTest
{
};
} // namespace

TEST_F(ExternalBuiltins, RealAndStringCalls)
{
    // The general form takes library, function, calling convention, result type, argument count
    // and then one type for each argument, with 0 for real and 1 for string. The numbered forms
    // have the count in their name and put the result type last.
    const double add = Real("external_define", {"tkext", "ext_add", 0, 0, 2, 0, 0});
    ASSERT_GE(add, 0);
    EXPECT_EQ(Real("external_call", {add, 2.5, 4}), 6.5);
    const double mix = Real("external_define4", {"tkext", "ext_mix", 1, 0, 1, 0, 0});
    ASSERT_GE(mix, 0);
    EXPECT_EQ(Real("external_call4", {mix, "abc", 2, "de", 10}), 26);
    const double greet = Real("external_define1", {"libtkext.so", "ext_greet", 1, 1});
    ASSERT_GE(greet, 0);
    EXPECT_EQ(Text("external_call", {greet, "you"}), "hello you");
    const double sum6 = Real("external_define6", {"tkext", "ext_sum6", 0});
    ASSERT_GE(sum6, 0);
    EXPECT_EQ(Real("external_call6", {sum6, 1, 1, 1, 1, 1, 1}), 21);

    const double calls = Real("external_define0", {"tkext", "ext_calls", 0});
    // Reading the counter does not raise it, so an equal value afterwards proves that the call
    // with three arguments never ran ext_add.
    const double before = Real("external_call0", {calls});
    EXPECT_EQ(Real("external_call", {add, 1, 2, 3}), 0) << "a wrong argument count calls nothing";
    EXPECT_EQ(Real("external_call0", {calls}), before);
    EXPECT_EQ(Real("external_call", {-1}), -1);
    EXPECT_EQ(Real("external_call", {999}), 0);

    // Freeing goes by library name and ends every id defined under it, so add and calls both
    // answer 0 afterwards.
    Call("external_free", {"tkext"});
    EXPECT_EQ(Real("external_call", {add, 1, 2}), 0);
    EXPECT_EQ(Real("external_call0", {calls}), 0);
}

TEST_F(ExternalBuiltins, DefinitionChecks)
{
    struct
    {
        std::vector<MathMiscArg> args;
        const char* message;
    } cases[] = {
        {{"tkext", "ext_add", 0, 0}, "Wrong number of arguments to external_define()"},
        {{"tkext", "ext_add", 0, 0, 2, 0}, "Wrong number of arguments to external_define()"},
        {{"tkext", "ext_sum6", 0, 0, 5, 0, 0, 0, 1, 0},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {{"tkext", "ext_sum6", 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "DLL functions can have at most 16 arguments"},
        {{"tkext", "no_such_function", 0, 0, 0}, "Error defining an external function."},
        {{"no_such_library", "ext_add", 0, 0, 0}, "Error defining an external function."},
    };
    for (auto& c : cases)
    {
        // A new capture for each case keeps a message of an earlier row from satisfying this one.
        ErrorCapture errors;
        EXPECT_EQ(Real("external_define", c.args), -1) << c.message;
        EXPECT_TRUE(errors.Contains(c.message)) << c.message;
    }
}

// The limits are inclusive: four arguments may be strings, sixteen arguments may be given.
TEST_F(ExternalBuiltins, DefinitionLimitsAtTheirEdges)
{
    ErrorCapture errors;
    const double mix = Real("external_define", {"tkext", "ext_mix", 0, 0, 4, 1, 0, 1, 0});
    ASSERT_GE(mix, 0) << errors.Text();
    EXPECT_EQ(Real("external_call", {mix, "abc", 2, "de", 10}), 26);
    // This function is only defined, not called: the test asks whether a count of sixteen is
    // accepted.
    const double sixteen =
        Real("external_define", {"tkext", "ext_sum6", 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_GE(sixteen, 0) << errors.Text();
    // A call with more than sixteen arguments calls nothing and answers 0.
    const double sum6 = Real("external_define", {"tkext", "ext_sum6", 0, 0, 6, 0, 0, 0, 0, 0, 0});
    const double calls = Real("external_define0", {"tkext", "ext_calls", 0});
    const double before = Real("external_call0", {calls});
    EXPECT_EQ(Real("external_call", {sum6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), 0);
    EXPECT_EQ(Real("external_call0", {calls}), before);
    EXPECT_EQ(Real("external_call", {sum6, 1, 1, 1, 1, 1, 1}), 21);
    // The rise by one shows that the counter does move for a valid call, so the equality above
    // means something.
    EXPECT_EQ(Real("external_call0", {calls}), before + 1);
}

TEST_F(ExternalBuiltins, LibraryInTheSaveAreaIsRefused)
{
    const fs::path saved = fs::path(GetSaveDirectory()) / "downloaded.so";
    // A working copy of the library is used so that the refusal can only come from where it lies.
    // It is named by its full path and then by one relative to the game folder.
    fs::copy_file(TK_TEST_EXTLIB, saved, fs::copy_options::overwrite_existing);
    ErrorCapture errors;
    EXPECT_EQ(Real("external_define", {saved.c_str(), "ext_add", 0, 0, 2, 0, 0}), -1);
    const std::string relative = fs::relative(saved, m_root / "game").string();
    EXPECT_EQ(Real("external_define", {relative.c_str(), "ext_add", 0, 0, 2, 0, 0}), -1);
    EXPECT_EQ(Real("external_define2", {TK_TEST_EXTLIB, "ext_add", 0, 0, 0}), -1) << "outside the game's folder";
    EXPECT_TRUE(errors.Contains("Error defining an external function."));
}
