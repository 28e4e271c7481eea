// Extension packages read from a writer-made EXTN chunk and bound to the test library: the chunk round trip and its
// refusals, the runner's own package left out, name and argument-count lookups, calls, and init and final
// functions.
#include "Function/ExtlibFixture.h"

#include "Files/Code/Constants.h"
#include "Files/Extension/Extension_Class.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Runner/GameImage.h"
#include "Files/Support/Random.h"
#include "gamedata/ExtensionWriter.h"

namespace
{
// Writes extension packages into a game image, loads its EXTN chunk and checks what the extension
// module then holds. BuildExtn makes the image and SExtnImage::Load hands it over;
// Extension_Prepare follows in the tests that look functions up by name or call them in the test
// library. The loaded packages are global state, so TearDown clears them. Damaged images are made
// by changing a copy of a good one or by cutting its end off.
struct SExtnImage
{
    // The whole image is kept, not just the chunk, because the offsets in the chunk count from the
    // start of the image.
    std::vector<uint8_t> bytes;
    uint32_t chunk = 0;
    bool Load(size_t cut = 0) const
    {
        // cut shortens the chunk and the image alike, as if the file ended early. It must not
        // exceed the bytes from chunk to the end, or the unsigned subtraction wraps round to a
        // huge size.
        return Extension_Load(bytes.data() + chunk, static_cast<uint32_t>(bytes.size() - chunk - cut), bytes.data(),
                              bytes.size() - cut);
    }
};

SExtnImage BuildExtn(const std::vector<SGDExtensionPackage>& packages)
{
    CGameDataWriter writer;
    GD_WriteExtensions(writer, packages);
    SExtnImage image;
    // The chunk is located in the finished image, so bytes and chunk belong to the same build and
    // must be kept together.
    image.bytes = writer.Build();
    image.chunk = writer.ChunkDataOffset("EXTN");
    return image;
}

SGDExtensionFunction Function(const char* name, uint32_t id, const char* symbol, std::vector<uint32_t> args,
                              uint32_t returnType = 2)
{
    // Type 1 marks a string and type 2 a real, both for arguments and for the result: ext_greet
    // takes {1} and returns 1, ext_add takes {2, 2} and returns the default 2.
    return {name, id, 12, returnType, symbol, std::move(args)};
}

class Extensions : public ExtlibFolderTest
{
protected:
    void TearDown() override
    {
        Extension_Clear();
        ExtlibFolderTest::TearDown();
    }

    // A package over libtkext.so with the given init and final names and the test functions.
    static std::vector<SGDExtensionPackage> TestPackages(const char* init = "", const char* final = "")
    {
        // The record holds the final function before the init function, the reverse of this
        // method's parameters; swapping them here would make the init test run the final function.
        SGDExtensionFile file{true, "tkext.dll", final, init, 1, {}};
        // The ids are neither in order nor without gaps: 0 comes last, 6 is unused and 12 is the
        // highest, which the lookup test relies on. string_length has the name of a built-in, and
        // no_symbol is not in the library.
        file.functions = {
            Function("ext_plus", 3, "ext_add", {2, 2}),       Function("ext_hello", 5, "ext_greet", {1}, 1),
            Function("string_length", 7, "ext_calls", {}),    Function("ext_inits", 8, "ext_init_count", {}),
            Function("ext_finals", 9, "ext_final_count", {}), Function("ext_init", 10, "ext_init", {}),
            Function("ext_final", 11, "ext_final", {}),       Function("ext_missing", 12, "no_symbol", {}),
            Function("ext_first", 0, "ext_add", {2, 2})};
        SGDExtensionFile runner{true, "runner.dll", "", "", 1, {Function("string_upper", 20, "ext_add", {2, 2})}};
        return {{true, "Tests", "", "", {file}}, {true, EXTENSION_RUNNER_PACKAGE, "", "", {runner}}};
    }

    static double CallReal(int id, std::vector<RValue> args)
    {
        // The two odd values tell failures apart: -999 means the call was not handled, -5 that it
        // was handled but wrote no result. Only val is read, so the helper suits functions that
        // return a real.
        RValue result = MakeReal(-5);
        if (!Extension_Call(id, static_cast<int>(args.size()), args.data(), &result)) return -999;
        for (RValue& arg : args)
            RValue_Release(&arg);
        const double value = result.val;
        RValue_Release(&result);
        return value;
    }
};
} // namespace

TEST_F(Extensions, ChunkRoundTrip)
{
    // Twenty arguments are more than the types kept for a function: types 0 to 15 read back as the
    // stored 1, and from 16 on the answer is 2, while the count stays 20.
    SGDExtensionFunction wide = Function("wide", 4, "wide_symbol", std::vector<uint32_t>(20, 1), 0);
    wide.kind = 3;
    const std::vector<SGDExtensionPackage> packages = {
        {true, "first", "two", "three", {{true, "a.dll", "a_final", "a_init", 7, {wide}}, {false, "", "", "", 1, {}}}},
        {false, "", "", "", {}},
        {true, "second", "", "", {}}};
    const SExtnImage image = BuildExtn(packages);

    Random_SetSeed(1234);
    // Loading draws one random number for each package present and none for the empty slot. With
    // two of three present, the next number after the load must be the third of the same seed,
    // which keeps a game's random sequence as it expects.
    const int first = Random_Int(999), second = Random_Int(999), third = Random_Int(999);
    Random_SetSeed(1234);
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(Random_Int(999), third) << "two packages drew " << first << " and " << second;

    ASSERT_EQ(Extension_PackageCount(), 3);
    // An empty slot still counts and keeps its index, so "second" is found at 2 and callers must
    // expect null in between.
    EXPECT_EQ(Extension_GetPackage(1), nullptr);
    const CExtensionPackage* package = Extension_GetPackage(0);
    ASSERT_NE(package, nullptr);
    EXPECT_STREQ(package->GetName(), "first");
    EXPECT_STREQ(package->GetSecondText(), "two");
    EXPECT_STREQ(package->GetThirdText(), "three");
    ASSERT_EQ(package->Files().GetCount(), 2);
    const CExtensionFile* file = package->Files().Get(0);
    EXPECT_STREQ(file->GetFileName(), "a.dll");
    EXPECT_STREQ(file->GetInitFunction(), "a_init");
    EXPECT_STREQ(file->GetFinalFunction(), "a_final");
    EXPECT_EQ(file->GetKind(), 7);
    EXPECT_EQ(file->Constants().GetCount(), 0);
    EXPECT_EQ(package->Files().Get(1)->GetFileName(), nullptr) << "an empty file slot keeps its defaults";
    const CExtensionFunction* function = package->FindFunctionByName("wide");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(package->FindFunctionById(4), function);
    EXPECT_STREQ(function->GetExternalName(), "wide_symbol");
    EXPECT_EQ(function->GetKind(), 3);
    EXPECT_EQ(function->GetArgCount(), 20);
    EXPECT_EQ(function->GetReturnType(), 0);
    EXPECT_EQ(function->GetArgType(15), 1);
    EXPECT_EQ(function->GetArgType(16), 2);
    EXPECT_EQ(function->GetArgType(20), 2);
    EXPECT_STREQ(Extension_GetPackage(2)->GetName(), "second");
}

TEST_F(Extensions, DamagedChunksAreRefused)
{
    // The id is stored as 32 bits, and 0x80000000 is negative once read as a signed number.
    EXPECT_FALSE(
        BuildExtn({{true, "p", "", "", {{true, "a.dll", "", "", 1, {Function("f", 0x80000000u, "s", {})}}}}}).Load())
        << "a negative id";
    EXPECT_FALSE(BuildExtn({{true, "p", "", "", {{true, "a.dll", "", "", 1, {Function("f", 65536, "s", {})}}}}}).Load())
        << "an id past the binding tables' limit";
    const SExtnImage image =
        BuildExtn({{true, "p", "", "", {{true, "a.dll", "", "", 1, {Function("f", 1, "s", {})}}}}});
    EXPECT_TRUE(image.Load());
    // Only 8 bytes of the chunk remain, enough for the package count and the first package offset
    // but not for the record it points to.
    EXPECT_FALSE(image.Load(image.bytes.size() - image.chunk - 8)) << "records past the end of the image";
    SExtnImage wild = image;
    GameImage_PutU32(wild.bytes.data() + wild.chunk + 4, static_cast<uint32_t>(wild.bytes.size() + 100));
    EXPECT_FALSE(wild.Load()) << "a package offset past the image";
}

TEST_F(Extensions, PrepareBindsLooksUpAndCalls)
{
    ASSERT_TRUE(BuildExtn(TestPackages()).Load());
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Extension_GetPackage(1), nullptr) << "the runner's own package is left out";
    EXPECT_EQ(Extension_FindFunction("string_upper"), -1);
    EXPECT_EQ(Extension_FindFunction("ext_plus"), 3);

    int id = -1;
    ASSERT_TRUE(Builtin_FindByName("string_length", &id));
    // Built-in ids of extension functions are 500000 plus the function's own id, here 7, whereas
    // Extension_FindFunction gives the bare id.
    EXPECT_EQ(id, 500007) << "an extension function hides a built-in of the same name";
    ASSERT_TRUE(Builtin_FindByName("string_upper", &id));
    EXPECT_LT(id, 100000);

    EXPECT_EQ(Extension_GetArgCount(3), 2);
    // -100 means no function under that id: 20 went with the runner's package and 6 was never
    // used.
    EXPECT_EQ(Extension_GetArgCount(20), -100);
    EXPECT_EQ(Extension_GetArgCount(6), -100);

    EXPECT_EQ(CallReal(3, {MakeReal(2), MakeReal(5)}), 7);
    EXPECT_EQ(CallReal(12, {}), 0) << "a missing symbol is callable and answers 0";
    EXPECT_EQ(CallReal(13, {}), -999) << "past the top id: not handled, result untouched";
    EXPECT_EQ(CallReal(6, {}), -999) << "no function under this id";
    EXPECT_EQ(CallReal(-1, {}), -999);

    RValue name = MakeString("you"), result;
    ASSERT_TRUE(Extension_Call(5, 1, &name, &result));
    ASSERT_EQ(result.kind & KIND_MASK, KIND_STRING);
    EXPECT_STREQ(result.pString->m_pText, "hello you");
    RValue_Release(&name);
    RValue_Release(&result);

    // Id 0 is called before and after the clearing because it is a valid id, not a mark for
    // "none".
    EXPECT_EQ(CallReal(0, {MakeReal(1), MakeReal(1)}), 2);
    Extension_Clear();
    EXPECT_EQ(CallReal(0, {MakeReal(1), MakeReal(1)}), -999) << "cleared packages leave no id bound, 0 included";
    EXPECT_EQ(CallReal(3, {MakeReal(2), MakeReal(5)}), -999);
}

TEST_F(Extensions, InitAndFinalFunctions)
{
    ASSERT_TRUE(BuildExtn(TestPackages("ext_init", "ext_final")).Load());
    ASSERT_TRUE(Extension_Prepare());
    // The counters live in the library and may already have counted for an earlier test, so the
    // starting values are taken and only the differences are compared.
    const double inits = CallReal(8, {}), finals = CallReal(9, {});
    EXPECT_TRUE(Extension_CallInit());
    EXPECT_TRUE(Extension_CallFinal()); // a restart: final, then init again
    EXPECT_TRUE(Extension_CallInit());
    EXPECT_EQ(CallReal(8, {}), inits + 2);
    EXPECT_EQ(CallReal(9, {}), finals + 1);
}

TEST_F(Extensions, MissingInitOrFinalFunctionIsFatal)
{
    for (bool init : {true, false})
    {
        ASSERT_TRUE(BuildExtn(TestPackages(init ? "nowhere_init" : "", init ? "" : "nowhere_final")).Load());
        ASSERT_TRUE(Extension_Prepare());
        ErrorCapture errors;
        EXPECT_FALSE(init ? Extension_CallInit() : Extension_CallFinal());
        EXPECT_TRUE(errors.Contains(init ? "Could not locate initialization function nowhere_init"
                                         : "Could not locate finalization function nowhere_final"))
            << errors.Text();
        EXPECT_TRUE(g_bErrorAbort);
    }
}

// Every text of a package, file and function record is an offset that must name a text inside the image: one past
// the image refuses the chunk, and an offset of 0 reads as no text.
TEST_F(Extensions, EveryTextOfARecordLiesInTheImage)
{
    const SExtnImage image = BuildExtn(
        {{true, "pkg", "second", "third", {{true, "a.dll", "a_final", "a_init", 1, {Function("fn", 1, "sym", {2})}}}}});
    // The offsets lead from record to record, each counted from the image's start: the chunk's
    // second word gives the package, the word at package + 16 its first file, and the word at file
    // + 20 that file's first function.
    const uint8_t* base = image.bytes.data();
    const uint32_t package = GameImage_U32(base + image.chunk + 4);
    const uint32_t file = GameImage_U32(base + package + 16);
    const uint32_t function = GameImage_U32(base + file + 20);
    ASSERT_TRUE(image.Load());
    ASSERT_STREQ(Extension_GetPackage(0)->Files().Get(0)->Functions().Get(0)->GetExternalName(), "sym");
    const struct
    {
        uint32_t at;
        const char* field;
    } texts[] = {
        {package, "package name"},   {package + 4, "package second text"}, {package + 8, "package third text"},
        {file, "file name"},         {file + 4, "final function"},         {file + 8, "init function"},
        {function, "function name"}, {function + 16, "library symbol"},
    };
    // The loop variable has to be a reference, since the check below compares its address with
    // those of the table's rows; a copy would match none.
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.field);
        SExtnImage wild = image;
        GameImage_PutU32(wild.bytes.data() + t.at, static_cast<uint32_t>(wild.bytes.size() + 64));
        EXPECT_FALSE(wild.Load());
        SExtnImage none = image;
        GameImage_PutU32(none.bytes.data() + t.at, 0);
        ASSERT_TRUE(none.Load());
        const CExtensionPackage* p = Extension_GetPackage(0);
        ASSERT_NE(p, nullptr);
        const CExtensionFile* f = p->Files().Get(0);
        const CExtensionFunction* fn = f->Functions().Get(0);
        // Both lists follow the order of texts, so index i means the same field in all three. The
        // zeroed field must read null and the other seven keep their text, which shows that each
        // offset belongs to its own field.
        const char* read[] = {p->GetName(),          p->GetSecondText(),   p->GetThirdText(), f->GetFileName(),
                              f->GetFinalFunction(), f->GetInitFunction(), fn->GetName(),     fn->GetExternalName()};
        const char* whole[] = {"pkg", "second", "third", "a.dll", "a_final", "a_init", "fn", "sym"};
        for (size_t i = 0; i < 8; ++i)
        {
            if (&texts[i] == &t)
                EXPECT_EQ(read[i], nullptr) << whole[i];
            else
                EXPECT_STREQ(read[i], whole[i]);
        }
    }
}
