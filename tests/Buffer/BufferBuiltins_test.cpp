#include "Buffer/BufferFixture.h"

#include "Files/Code/Constants.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace
{
using BufferBuiltins = BufferBuiltinTest;

TEST_F(BufferBuiltins, CreationAndItsRefusals)
{
    EXPECT_EQ(Real("buffer_create", {8, BUFFER_FIXED, 1}), 0);
    struct SCase
    {
        double size;
        int kind, alignment;
        const char* error;
    };
    // Sizes beyond the int range are refused with the size given, not the one it wraps to (negative, or small).
    const SCase refused[] = {
        {0, BUFFER_FIXED, 1, "buffer_create: Illegal size 0"},
        {2147483648.0, BUFFER_FIXED, 1, "buffer_create: Illegal size 2147483648"},
        {4294967304.0, BUFFER_GROW, 1, "buffer_create: Illegal size 4294967304"},
        {-4294967288.0, BUFFER_GROW, 1, "buffer_create: Illegal size -4294967288"},
        {8, BUFFER_FIXED, 1025, "buffer_create: Illegal alignment size 1025"},
        {8, BUFFER_FIXED, 0, "buffer_create: Illegal alignment size 0"},
        {8, BUFFER_NETWORK, 1, "Unknown buffer type, should be one of buffer_fixed"},
    };
    for (const SCase& c : refused)
    {
        ErrorCapture errors;
        EXPECT_EQ(Real("buffer_create", {c.size, c.kind, c.alignment}), -1) << c.error;
        EXPECT_TRUE(errors.Contains(c.error)) << errors.Text();
    }
    // No slot stays taken by a refusal.
    EXPECT_EQ(Real("buffer_create", {8, BUFFER_WRAP, 3}), 1);
    EXPECT_EQ(Real("buffer_get_alignment", {1}), 4);
    EXPECT_EQ(Real("buffer_get_type", {1}), BUFFER_WRAP);
    EXPECT_EQ(Real("buffer_get_size", {1}), 8);
}

TEST_F(BufferBuiltins, SilentAndFatalAnswersForBadIds)
{
    ErrorCapture errors;
    Call("buffer_delete", {40});
    EXPECT_EQ(Real("buffer_exists", {40}), 0);
    EXPECT_EQ(Real("buffer_get_type", {40}), -1);
    const int id = Buffer_Create(4, BUFFER_FIXED, 1);
    EXPECT_EQ(Real("buffer_exists", {id}), 1);
    // A value that is no number or text names no buffer, without being converted (undefined would read as 0).
    RValue answer = CallWith("buffer_exists", {MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(answer.Kind(), KIND_BOOL);
    EXPECT_EQ(answer.val, 0);
    answer = CallWith("buffer_get_alignment", {MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(answer.val, -1);
    EXPECT_EQ(errors.Text(), "");

    struct SCase
    {
        const char* name;
        double expected;
    };
    const SCase fatal[] = {
        {"buffer_write", -1}, {"buffer_read", 0}, {"buffer_seek", -1}, {"buffer_get_size", -1}, {"buffer_tell", -1}};
    for (const SCase& c : fatal)
    {
        errors.Clear();
        EXPECT_EQ(Real(c.name, {9, 1, 1}), c.expected) << c.name;
        EXPECT_TRUE(errors.Contains("Illegal Buffer Index 9")) << c.name;
    }
    errors.Clear();
    Call("buffer_copy", {9, 0, 1, id, 0});
    EXPECT_TRUE(errors.Contains("Illegal Source Buffer Index 9"));
    errors.Clear();
    Call("buffer_copy", {id, 0, 1, 9, 0});
    EXPECT_TRUE(errors.Contains("Illegal Destination Buffer Index 9"));
    errors.Clear();
    Call("buffer_copy", {id, 0, 1, id, 0});
    EXPECT_TRUE(errors.Contains("Source and Destination buffers can't be the same"));
    errors.Clear();
    Call("buffer_get_surface", {id, 999, 0, 0, 0});
    EXPECT_TRUE(errors.Contains("surface does not exist 999"));
}

TEST_F(BufferBuiltins, ReadsPeeksAndSizes)
{
    const int id = BufferWith(std::string("\xff\xff\xff\xff", 4));
    EXPECT_EQ(Real("buffer_read", {id, BUFFER_U32}), 4294967295.0);
    {
        ErrorCapture errors;
        EXPECT_EQ(Real("buffer_read", {id, BUFFER_U8}), 0);
        EXPECT_TRUE(errors.Contains("Attempting to read from outside the buffer, returning 0"));
        errors.Clear();
        Real("buffer_seek", {id, 0, 0});
        EXPECT_EQ(Real("buffer_read", {id, BUFFER_F16}), 0);
        EXPECT_EQ(errors.Text(), "");
    }
    RValue beyond = Call("buffer_peek", {id, 3, BUFFER_U32});
    EXPECT_EQ(beyond.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Real("buffer_peek", {id, 0, BUFFER_STRING}), 0);
    EXPECT_EQ(Real("buffer_peek", {id, 0, BUFFER_S32}), -1);
    const int fast = Buffer_Create(2, BUFFER_FAST, 1);
    EXPECT_EQ(Real("buffer_peek", {fast, 5, BUFFER_U8}), 0);
    for (int type : {BUFFER_STRING, BUFFER_TEXT, 13, 99})
        EXPECT_EQ(Real("buffer_sizeof", {type}), 0) << type;
    EXPECT_EQ(Real("buffer_sizeof", {BUFFER_U64}), 8);
    EXPECT_EQ(Real("buffer_write", {id, BUFFER_F16, 1}), BUFFER_UNSUPPORTED);
    EXPECT_EQ(Real("buffer_write", {fast, BUFFER_U16, 1}), BUFFER_FAST_TYPE);
    RValue address = Call("buffer_get_address", {id});
    EXPECT_EQ(address.Kind(), KIND_PTR);
    EXPECT_EQ(address.ptr, Buffer_Get(id)->m_pData);
    Real("buffer_resize", {id, 2});
    EXPECT_EQ(Real("buffer_get_size", {id}), 2);
    // A size beyond the int range is refused, not wrapped to a small one.
    {
        ErrorCapture errors;
        Real("buffer_resize", {id, 4294967300.0});
        EXPECT_TRUE(errors.Contains("buffer_resize: Illegal size 4294967300")) << errors.Text();
    }
    EXPECT_EQ(Real("buffer_get_size", {id}), 2);
}

// buffer_poke stores at the offset without moving the position: a fast buffer takes single bytes inside it only, a
// wrap buffer takes the offset round its size.
TEST_F(BufferBuiltins, PokesThroughTheBuiltin)
{
    const int id = BufferWith(std::string(6, 'x'));
    Call("buffer_poke", {id, 2, BUFFER_U16, 0x4142});
    EXPECT_EQ(Bytes(id), "xxBAxx");
    EXPECT_EQ(Real("buffer_tell", {id}), 0);
    EXPECT_EQ(Real("buffer_peek", {id, 2, BUFFER_U16}), 0x4142);

    const int fast = BufferWith("xyz", BUFFER_FAST);
    // The byte after the last is the block's alignment room: a poke there would land in it.
    uint8_t* room = Buffer_Get(fast)->m_pData + 3;
    *room = 'r';
    Call("buffer_poke", {fast, 1, BUFFER_U8, 65});
    Call("buffer_poke", {fast, 0, BUFFER_U16, 66});
    Call("buffer_poke", {fast, 3, BUFFER_U8, 67});
    Call("buffer_poke", {fast, -1, BUFFER_U8, 67});
    EXPECT_EQ(Bytes(fast), "xAz");
    EXPECT_EQ(*room, 'r');
    EXPECT_EQ(Real("buffer_peek", {fast, 1, BUFFER_U8}), 65);

    const int wrap = BufferWith(std::string(4, 'x'), BUFFER_WRAP);
    Call("buffer_poke", {wrap, 7, BUFFER_U16, 0x4142});
    EXPECT_EQ(Bytes(wrap), "AxxB");
    EXPECT_EQ(Real("buffer_peek", {wrap, 3, BUFFER_U16}), 0x4142);
    EXPECT_EQ(Real("buffer_peek", {wrap, 11, BUFFER_U8}), 0x42);
}

// A text that cannot be read is refused and creates no buffer.
TEST_F(BufferBuiltins, ABase64DecodeOfNoTextIsRefused)
{
    ErrorCapture errors;
    RValue r = CallWith("buffer_base64_decode", {MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(r.Kind(), KIND_REAL);
    EXPECT_EQ(r.val, -1);
    EXPECT_TRUE(errors.Contains("argument 1 incorrect type (undefined) expecting a String")) << errors.Text();
    EXPECT_EQ(Real("buffer_create", {4, BUFFER_FIXED, 1}), 0) << "no slot stays taken";
    EXPECT_EQ(Real("buffer_base64_decode", {"QUJD"}), 1);
    EXPECT_EQ(Bytes(1).substr(0, 3), "ABC");
}

// The byte size of every data type; the text kinds and the numbers that name no type have none.
TEST_F(BufferBuiltins, EachTypesSize)
{
    const std::pair<int, double> sizes[] = {{BUFFER_U8, 1},     {BUFFER_S8, 1},   {BUFFER_U16, 2}, {BUFFER_S16, 2},
                                            {BUFFER_U32, 4},    {BUFFER_S32, 4},  {BUFFER_F16, 2}, {BUFFER_F32, 4},
                                            {BUFFER_F64, 8},    {BUFFER_BOOL, 1}, {BUFFER_U64, 8}, {0, 0},
                                            {BUFFER_STRING, 0}, {BUFFER_TEXT, 0}, {-1, 0},         {14, 0}};
    for (auto [type, size] : sizes)
    {
        EXPECT_EQ(Real("buffer_sizeof", {type}), size) << type;
        EXPECT_EQ(Buffer_SizeOf(type), size) << type;
    }
}

// Taking a slot leaves the table's lock free: another thread creates its buffer next.
TEST_F(BufferBuiltins, AnotherThreadCreatesABufferAfterThisOne)
{
    const int first = Buffer_Create(8, BUFFER_GROW, 1);
    ASSERT_GE(first, 0);
    std::atomic<int> second{-2};
    std::thread worker([&second] { second = Buffer_Create(8, BUFFER_GROW, 1); });
    for (int i = 0; i < 500 && second == -2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (second == -2)
    {
        worker.detach(); // held up for good by a lock never given back
        FAIL() << "the other thread's creation waits on the table";
    }
    worker.join();
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
}

// An alignment rounds up to a power of two, at most 1024; none below 1.
TEST(BufferAlignment, RoundsUpToAPowerOfTwo)
{
    const std::pair<int, int> cases[] = {{-5, 1},  {0, 1},    {1, 1},       {2, 2},       {3, 4},       {5, 8},
                                         {64, 64}, {65, 128}, {1000, 1024}, {1024, 1024}, {1025, 1024}, {5000, 1024}};
    for (auto [alignment, rounded] : cases)
        EXPECT_EQ(Buffer_RoundAlignment(alignment), rounded) << alignment;
}

TEST_F(BufferBuiltins, NativeTableOperations)
{
    auto* memory = static_cast<uint8_t*>(TK_ALLOC(3));
    memory[0] = 'k';
    const int id = Buffer_CreateFromMemory(memory, 3, true);
    EXPECT_EQ(Buffer_Get(id)->m_Type, BUFFER_FIXED);
    EXPECT_EQ(Buffer_Get(id)->m_Alignment, 1);
    EXPECT_EQ(Buffer_FindByData(memory), Buffer_Get(id));
    EXPECT_EQ(Buffer_FindByData(memory + 1), nullptr);
    RValue v = MakeReal(66);
    EXPECT_EQ(Buffer_Write(id, BUFFER_U8, &v), BUFFER_OK);
    EXPECT_EQ(memory[0], 66);
    ErrorCapture errors;
    EXPECT_EQ(Buffer_Write(id + 1, BUFFER_U8, &v), -1);
    EXPECT_TRUE(errors.Contains("Illegal Buffer Index"));

    // A negative size over memory is an empty buffer: nothing to read, nothing written.
    uint8_t outside[4] = {7, 7, 7, 7};
    const int empty = Buffer_CreateFromMemory(outside, -4, false);
    EXPECT_EQ(Buffer_Get(empty)->m_Size, 0);
    EXPECT_NE(Buffer_Write(empty, BUFFER_U8, &v), BUFFER_OK);
    EXPECT_EQ(outside[0], 7);
    Buffer_Free(empty);
}
} // namespace

namespace
{
// The kinds and data types scripts name by the game's constants are the numbers the buffers act on, and the status
// answers and the refused read's value are the numbers scripts test for.
TEST_F(BufferBuiltins, ScriptConstantsAndAnswersAreTheBuffersNumbers)
{
    Code_Constant_Free();
    Code_Constant_Init();
    const std::pair<const char*, int> constants[] = {
        {"buffer_fixed", BUFFER_FIXED}, {"buffer_grow", BUFFER_GROW},       {"buffer_wrap", BUFFER_WRAP},
        {"buffer_fast", BUFFER_FAST},   {"buffer_vbuffer", BUFFER_VBUFFER}, {"buffer_network", BUFFER_NETWORK},
        {"buffer_u8", BUFFER_U8},       {"buffer_s8", BUFFER_S8},           {"buffer_u16", BUFFER_U16},
        {"buffer_s16", BUFFER_S16},     {"buffer_u32", BUFFER_U32},         {"buffer_s32", BUFFER_S32},
        {"buffer_f16", BUFFER_F16},     {"buffer_f32", BUFFER_F32},         {"buffer_f64", BUFFER_F64},
        {"buffer_bool", BUFFER_BOOL},   {"buffer_string", BUFFER_STRING},   {"buffer_u64", BUFFER_U64},
        {"buffer_text", BUFFER_TEXT},
    };
    for (const auto& [name, number] : constants)
    {
        const RValue* value = Code_Constant_Find(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->val, number) << name;
    }
    Code_Constant_Free();

    EXPECT_EQ(BUFFER_OK, 0);
    EXPECT_EQ(BUFFER_UNSUPPORTED, -1);
    EXPECT_EQ(BUFFER_NO_ROOM, -2);
    EXPECT_EQ(BUFFER_FAST_TYPE, -4);
    const int full = Buffer_Create(1, BUFFER_FIXED, 1);
    EXPECT_EQ(Real("buffer_write", {full, BUFFER_U8, 7}), 0);
    EXPECT_EQ(Real("buffer_write", {full, BUFFER_U8, 7}), -2);
    // A read past the end leaves -3 for native readers; a script is told and reads 0.
    RValue outside = MakeReal(9);
    EXPECT_EQ(Buffer_Get(full)->Read(BUFFER_U8, &outside), -1);
    EXPECT_EQ(outside.val, -3.0);
    {
        ErrorCapture errors;
        EXPECT_EQ(Real("buffer_read", {full, BUFFER_U8}), 0);
        EXPECT_TRUE(errors.Contains("Attempting to read from outside the buffer, returning 0")) << errors.Text();
    }
    const int fast = Buffer_Create(2, BUFFER_FAST, 1);
    EXPECT_EQ(Real("buffer_write", {fast, BUFFER_U16, 1}), -4);
    const int roomy = Buffer_Create(4, BUFFER_FIXED, 1);
    EXPECT_EQ(Real("buffer_write", {roomy, 99, 1}), -1);
}
} // namespace
