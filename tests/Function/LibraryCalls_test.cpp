// The dynamic-library layer against the test library: every call shape, text results, argument-count mismatch,
// the ".so" fallbacks, shared handles and freeing, calls switched off, refused save-area libraries, and the runner
// callbacks used from the library's own thread.
#include "Function/ExtlibFixture.h"

#include "Files/Extension/Extension_DLL.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Run/AsyncEvents.h"

#include <cstdio>
#include <cstring>

namespace
{
namespace fs = std::filesystem;

// Binds functions of the test library with DLL_Define, calls them through DLL_Call by the id it
// returned, and compares the results as text. A failed bind gives -1, and a call that can't be
// made gives "0", so both can be checked without a crash. Bound functions stay in a table shared
// by the process, so tests that count something read the counter first and compare with that
// value. Tests that free or misplace a library work on their own copy of the file, apart from the
// tkext library the others use.
class LibraryCalls : public ExtlibFolderTest
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, so the switch is turned back here, where
        // later tests can rely on it.
        g_bNoExtensions = false;
        ExtlibFolderTest::TearDown();
    }

    // Calls a bound function with the values and answers the result as text (reals printed with %g).
    static std::string CallToText(int id, std::vector<RValue> args)
    {
        RValue result;
        // The values are handed over for good: result and arguments are released below, so a
        // caller must not use or release them again.
        DLL_Call(id, static_cast<int>(args.size()), args.data(), &result);
        std::string text;
        if ((result.kind & KIND_MASK) == KIND_STRING)
            text = result.pString->m_pText;
        else if ((result.kind & KIND_MASK) == KIND_REAL)
        {
            char buffer[64];
            snprintf(buffer, sizeof buffer, "%g", result.val);
            text = buffer;
        }
        RValue_Release(&result);
        for (RValue& arg : args)
            RValue_Release(&arg);
        return text;
    }
};

// Argument i of a shape: a text of i + 1 letters, or the real 1.5 * (i + 1).
RValue ShapeArg(char kind, int i)
{
    // For i = 2 this gives "ccc" or 4.5, so each position has a value of its own and swapped
    // arguments change the result.
    return kind == 's' ? MakeString(std::string(size_t(i) + 1, char('a' + i)).c_str()) : MakeReal(1.5 * (i + 1));
}
} // namespace

TEST_F(LibraryCalls, EveryShapeOfParametersAndResult)
{
    // Each bit of mix chooses the type of one parameter, so n parameters give 2^n shapes. For n
    // from 0 to 4 that is 1 + 2 + 4 + 8 + 16 = 31 shapes, each with a real and a text result, 62
    // functions in all.
    for (int n = 0; n <= 4; ++n)
        for (int mix = 0; mix < (1 << n); ++mix)
            for (bool text : {false, true})
            {
                std::string letters;
                int32_t flags[DLL_MAX_ARGS] = {};
                std::vector<RValue> args;
                args.reserve(DLL_MAX_ARGS); // a reallocation would copy the counted strings
                double realExpected = 0;
                std::string textExpected;
                for (int i = 0; i < n; ++i)
                {
                    // Bit i belongs to parameter i: n = 2 with mix = 2 gives the letters "ds", a
                    // real followed by a string.
                    const char kind = (mix >> i & 1) != 0 ? 's' : 'd';
                    letters += kind;
                    flags[i] = kind == 's';
                    RValue arg = ShapeArg(kind, i);
                    args.push_back(arg);
                    RValue_Release(&arg);
                    char part[64];
                    if (kind == 's')
                        snprintf(part, sizeof part, "s:%s", std::string(size_t(i) + 1, char('a' + i)).c_str());
                    else
                        snprintf(part, sizeof part, "d:%g", 1.5 * (i + 1));
                    textExpected += (i > 0 ? "," : "") + std::string(part);
                    // A string counts as its length plus 0.5, and each argument is weighted by its
                    // position. For "ds" the values are 1.5 and "bb", so the sum is 1 * 1.5 + 2 *
                    // 2.5 = 6.5 and the text is "d:1.5,s:bb".
                    realExpected += (i + 1) * (kind == 's' ? i + 1 + 0.5 : 1.5 * (i + 1));
                }
                const std::string name = "echo_" + letters + (text ? "_t" : "_r");
                const int id = DLL_Define("tkext", name.c_str(), 0, n, flags, text);
                ASSERT_GE(id, 0) << name;
                char real[64];
                snprintf(real, sizeof real, "%g", realExpected);
                // Moving the vector hands over its storage without copying an element, so the
                // string counts stay right when CallToText releases them.
                EXPECT_EQ(CallToText(id, std::move(args)), text ? textExpected : std::string(real)) << name;
            }
    // From five parameters on only reals are accepted, so there is one shape for each count.
    for (int n = 5; n <= 16; ++n)
    {
        const int32_t flags[DLL_MAX_ARGS] = {};
        const int id = DLL_Define("tkext", ("echo_d" + std::to_string(n)).c_str(), 1, n, flags, false);
        ASSERT_GE(id, 0) << n;
        std::vector<RValue> args;
        double expected = 0;
        for (int i = 0; i < n; ++i)
        {
            args.push_back(MakeReal(i + 0.25));
            // For n = 5 this adds 0.25 + 2.5 + 6.75 + 13 + 21.25 = 43.75. The weights make the sum
            // depend on the order of the arguments.
            expected += (i + 1) * (i + 0.25);
        }
        char real[64];
        snprintf(real, sizeof real, "%g", expected);
        EXPECT_EQ(CallToText(id, std::move(args)), real) << n;
    }
}

TEST_F(LibraryCalls, NullTextWrongCountAndRefusedShapes)
{
    // Only the fifth flag is set, which makes the fifth parameter a string.
    const int32_t flags[DLL_MAX_ARGS] = {0, 0, 0, 0, 1};
    EXPECT_EQ(DLL_Define("tkext", "echo_d5", 0, 5, flags, false), -1) << "a string among five arguments";
    // The symbol exists and is bound in the test above, so the refusal comes from the requested
    // shape and not from the lookup.
    EXPECT_EQ(DLL_Define("tkext", "echo_d16", 0, 17, flags, false), -1);
    EXPECT_EQ(DLL_Define("tkext", "no_such_symbol", 0, 0, flags, false), -1);

    const int32_t none[DLL_MAX_ARGS] = {};
    const int null = DLL_Define("tkext", "ext_null", 0, 0, none, true);
    ASSERT_GE(null, 0);
    RValue result;
    // The library returns a null pointer as its text. The caller still gets a string value, an
    // empty one, and can read pString without a check.
    DLL_Call(null, 0, nullptr, &result);
    ASSERT_EQ(result.kind & KIND_MASK, KIND_STRING);
    EXPECT_STREQ(result.pString->m_pText, "");
    RValue_Release(&result);

    const int add = DLL_Define("tkext", "ext_add", 0, 2, none, false);
    const int calls = DLL_Define("tkext", "ext_calls", 0, 0, none, false);
    // ext_calls is read before and after the bad call. Equal readings show that ext_add was not
    // entered, and also that reading the counter does not change it.
    const std::string before = CallToText(calls, {});
    EXPECT_EQ(CallToText(add, {MakeReal(1)}), "0") << "one argument too few";
    EXPECT_EQ(CallToText(calls, {}), before) << "the function was not called";
    // An id past the end of the table is answered with "0" as well.
    EXPECT_EQ(CallToText(DLL_FunctionCount() + 5, {}), "0");
}

TEST_F(LibraryCalls, DottedNameFoundAsLibSoOnTheThirdTry)
{
    // The file is there only as libplugin.so, so plugin.dll and plugin.so must fail first. Each
    // failed try leaves its own message, which is how the order is checked.
    fs::copy_file(TK_TEST_EXTLIB, m_root / "game" / "libplugin.so");
    const int32_t none[DLL_MAX_ARGS] = {};
    ErrorCapture errors;
    const int id = DLL_Define("plugin.dll", "ext_calls", 0, 0, none, false);
    ASSERT_GE(id, 0);
    EXPECT_NE(errors.Text().find("error trying to load plugin.dll - "), std::string::npos) << errors.Text();
    EXPECT_NE(errors.Text().find("error trying to load plugin.so - "), std::string::npos) << errors.Text();
    EXPECT_EQ(std::string(DLL_GetFunction(id)->path), (m_root / "game" / "libplugin.so").string());
    EXPECT_EQ(DLL_Define("noplugin", "ext_calls", 0, 0, none, false), -1);
}

TEST_F(LibraryCalls, FunctionsOfOneLibraryShareTheHandleAndAreFreedTogether)
{
    // A copy under its own name is loaded, so freeing it leaves the handle of tkext alone.
    fs::copy_file(TK_TEST_EXTLIB, m_root / "game" / "libshared.so");
    const int32_t none[DLL_MAX_ARGS] = {};
    const int a = DLL_Define("libshared.so", "ext_calls", 0, 0, none, false);
    const int b = DLL_Define("libshared.so", "ext_init_count", 0, 0, none, false);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(DLL_GetFunction(a)->handle, DLL_GetFunction(b)->handle);
    // Freeing goes by path and not by id, so it clears the handle of both entries. The entries
    // stay in the table, and a call through one of them gives "0".
    DLL_Free(DLL_GetFunction(a)->path);
    EXPECT_EQ(DLL_GetFunction(a)->handle, nullptr);
    EXPECT_EQ(DLL_GetFunction(b)->handle, nullptr);
    EXPECT_EQ(CallToText(b, {}), "0");
}

TEST_F(LibraryCalls, CallsSwitchedOffStillRegisterCallbacks)
{
    const int32_t none[DLL_MAX_ARGS] = {};
    const int registered = DLL_Define("tkext", "ext_registered", 0, 0, none, false);
    // Other tests in the same process may have registered callbacks already, so only the increase
    // by one is checked.
    const std::string before = CallToText(registered, {});
    g_bNoExtensions = true;
    ASSERT_GE(DLL_Define("tkext", "ext_RegisterCallbacks", 0, 4, none, false), 0);
    const int add = DLL_Define("tkext", "ext_add", 0, 2, none, false);
    // With calls on, this would give "5".
    EXPECT_EQ(CallToText(add, {MakeReal(2), MakeReal(3)}), "0");
    g_bNoExtensions = false;
    EXPECT_EQ(CallToText(registered, {}), std::to_string(std::stoi(before) + 1));
}

TEST_F(LibraryCalls, LibrariesInTheSaveAreaAreRefused)
{
    const fs::path saved = fs::path(GetSaveDirectory()) / "libsaved.so";
    // The save folder may still hold the copy from an earlier run, which would make a plain copy
    // throw.
    fs::copy_file(TK_TEST_EXTLIB, saved, fs::copy_options::overwrite_existing);
    // The link itself lies in the game folder, so the refusal must come from where it leads and
    // not from where it was found.
    fs::create_symlink(saved, m_root / "game" / "liblinked.so");
    const int32_t none[DLL_MAX_ARGS] = {};
    ErrorCapture errors;
    EXPECT_EQ(DLL_Define("libsaved.so", "ext_calls", 0, 0, none, false), -1);
    EXPECT_EQ(DLL_Define(saved.c_str(), "ext_calls", 0, 0, none, false), -1);
    EXPECT_EQ(DLL_Define("liblinked.so", "ext_calls", 0, 0, none, false), -1) << "a link into the save area";
    // A file picked in a dialog is found through the read whitelist, and still not run from the save area.
    ASSERT_TRUE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_READ, saved.c_str(), false));
    EXPECT_EQ(DLL_Define(saved.c_str(), "ext_calls", 0, 0, none, false), -1) << "a picked file in the save area";
    // The whitelist is shared by the process, so the entry is dropped before other tests look up
    // files.
    LoadSave_FreeWhitelists();
    EXPECT_NE(errors.Text().find("refusing to load"), std::string::npos) << errors.Text();
}

TEST_F(LibraryCalls, CallbacksUsedFromTheLibrarysThread)
{
    const int32_t none[DLL_MAX_ARGS] = {};
    ASSERT_GE(DLL_Define("tkext", "ext_RegisterCallbacks", 0, 4, none, false), 0);
    const int post = DLL_Define("tkext", "ext_post_from_thread", 0, 1, none, false);
    // The function gives back the id of the map it filled as a real, which CallToText has turned
    // into text.
    const int map = std::stoi(CallToText(post, {MakeReal(70)}));
    ASSERT_GE(map, 0);
    // A missing key and a value of another kind both give an empty text, and the reader below
    // gives -1 for them, so a bad entry fails its comparison and is never dereferenced.
    auto text = [&](const char* key)
    {
        const RValue* v = DS_MapFind(map, key);
        return v != nullptr && (v->kind & KIND_MASK) == KIND_STRING ? std::string(v->pString->m_pText) : "";
    };
    auto real = [&](const char* key)
    {
        const RValue* v = DS_MapFind(map, key);
        return v != nullptr && (v->kind & KIND_MASK) == KIND_REAL ? v->val : -1;
    };
    EXPECT_EQ(text("name"), "extlib");
    EXPECT_EQ(real("value"), 7);
    EXPECT_EQ(real("added"), 2.5);
    EXPECT_EQ(text("note"), "from a thread");
    int posted = 0;
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
        posted += record->m_status == HTTP_STATE_DONE;
    EXPECT_EQ(posted, 1);
    // The map is read above because this step empties the queue and destroys the map with it.
    Run_ProcessAsyncEvents();
    EXPECT_EQ(AsyncEventQueue, nullptr);
    EXPECT_FALSE(DS_MapExists(map)) << "the asynchronous stage destroys the map it delivered";
}
