/*
 * Builds vertices through the built-ins called by name and through the typed F_Vertex..._Direct
 * entries, then compares the stored bytes, counts and error texts. A vertex buffer goes through
 * vertex_begin with a format, one write per element and vertex_end before it can be submitted or
 * frozen. In validating mode a write lands at its element's offset in the format and incomplete
 * vertices are reported; in release mode writes are appended in call order. The later tests copy
 * data between byte buffers and vertex buffers, where offsets and counts turn into bytes through
 * the format's stride.
 */
#include "Buffer/VertexFixture.h"

#include "Files/Runner/ReleaseMode.h"

#include <cstring>

namespace
{
using VertexBuilder = VertexTest;

// Copies the four bytes out because an offset into a byte vector gives no float object to read
// directly. The offset is not checked: offset + 4 must lie within the bytes.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

// Reads in the machine's byte order. The expected words assume little-endian, where the bytes 11
// 22 33 80 read as 0x80332211.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t w;
    std::memcpy(&w, bytes.data() + offset, 4);
    return w;
}

// Calls made in format order are the case where placing by offset and appending must agree. One
// vertex takes 12 + 4 + 8 + 4 = 28 bytes.
TEST_F(VertexBuilder, BothBuildersGiveTheSameBytesForCallsInFormatOrder)
{
    const int format = Format({{kFloat3, kPosition}, {kColour, kColourUsage}, {kFloat2, kTexcoord}, {kUbyte4, 9}});
    std::vector<uint8_t> built[2];
    for (bool validating : {true, false})
    {
        // The switch of ovl_release_mode re-points the registered writers.
        Runner_SetReleaseMode(!validating);
        // 256 bytes hold 9 whole vertices (252 bytes), so the tenth makes the buffer grow in both
        // modes, and the comparison also covers bytes moved by the growth.
        const int id = VertexBuffer(256);
        Call("vertex_begin", {id, format});
        for (int i = 0; i < 30; ++i)
        {
            Call("vertex_position_3d", {id, i, i + 0.5, -i});
            // The cast is needed: an unsigned value converts equally well to the double and int
            // constructors of SBufferArg, so the call would be ambiguous. As an int the word would
            // also turn negative.
            Call("vertex_argb", {id, static_cast<double>(0x80112233u)});
            Call("vertex_texcoord", {id, 0.25, 0.75});
            Call("vertex_ubyte4", {id, 1, 2, 258, 4});
        }
        Call("vertex_end", {id});
        EXPECT_EQ(Real("vertex_get_number", {id}), 30);
        built[validating ? 0 : 1] = VertexBytes(id);
    }
    ASSERT_EQ(built[0].size(), 30u * 28u);
    EXPECT_EQ(built[0], built[1]);
    // The argb word is stored red, green, blue, alpha; ubyte4 keeps the low bytes.
    EXPECT_EQ(WordAt(built[0], 12), 0x80332211u);
    // ubyte4 starts at 12 + 4 + 8 = 24, and its third value, 258, is stored as 258 - 256 = 2.
    EXPECT_EQ(std::vector<uint8_t>(built[0].begin() + 24, built[0].begin() + 28), (std::vector<uint8_t>{1, 2, 2, 4}));
    // The capacity grew by half plus one vertex at a time.
    EXPECT_GE(Real("vertex_get_buffer_size", {m_buffers.back()}), 30 * 28);
}

// Writes the colour before the position although the format has them the other way round. The
// validating builder still puts the position at 0 and the colour at 8 of each 12-byte vertex,
// while the release-mode builder puts the colour first.
TEST_F(VertexBuilder, TheValidatingBuilderPlacesElementsAtTheirOffsets)
{
    const int format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}});
    const int id = VertexBuffer();
    Call("vertex_begin", {id, format});
    Call("vertex_colour", {id, 0x332211, 1.5});
    Call("vertex_position", {id, 3, 4});
    Call("vertex_colour", {id, 0x332211, -0.2});
    Call("vertex_position", {id, 5, 6});
    std::vector<uint8_t> bytes = VertexBytes(id);
    // Two complete vertices are already counted in the content, although vertex_end has not been
    // called.
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(FloatAt(bytes, 0), 3);
    // An alpha of 1.5 is stored as 0xFF and the -0.2 of the second vertex as 0x00, so values
    // outside 0 to 1 end at the nearest limit. The colour's 24 bits stay as given below the alpha.
    EXPECT_EQ(WordAt(bytes, 8), 0xFF332211u);
    EXPECT_EQ(WordAt(bytes, 20), 0x00332211u);
    // The release-mode builder writes in call order.
    VertexBuilder_SetMode(false);
    // A second vertex_begin on the same buffer starts the content again at offset 0, which is why
    // the checks below find the new colour there and not the old position.
    Call("vertex_begin", {id, format});
    Call("vertex_colour", {id, 0x332211, 1});
    Call("vertex_position", {id, 3, 4});
    bytes = VertexBytes(id);
    EXPECT_EQ(WordAt(bytes, 0), 0xFF332211u);
    // With the colour appended first, the position's x follows it at offset 4 instead of standing
    // at 0.
    EXPECT_EQ(FloatAt(bytes, 4), 3);
    // Unfinished vertices end without complaint in release mode (no element mask is kept).
    Call("vertex_position", {id, 1, 1});
    ErrorCapture errors;
    Call("vertex_end", {id});
    EXPECT_EQ(errors.Text(), "");
}

// The calls run in a fixed order, since each expected error depends on the builder state left by
// the ones before: not begun, begun, half a vertex written, ended, then begun again with its
// format deleted.
TEST_F(VertexBuilder, BuilderErrors)
{
    const int format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}});
    const int id = VertexBuffer();
    ErrorCapture errors;
    auto expect = [&](const char* name, std::vector<RValue> args, const char* error)
    {
        // Cleared before each call, so that a message from an earlier one cannot satisfy the
        // check.
        errors.Clear();
        RValue r = CallWith(name, std::move(args));
        RValue_Release(&r);
        EXPECT_TRUE(errors.Contains(error)) << name << ": " << errors.Text();
    };
    // A real cell holds no reference, so it can be copied into many argument lists although
    // CallWith releases its copies each time.
    const RValue b = MakeReal(id);
    expect("vertex_position", {b, MakeReal(1), MakeReal(2)}, "VERTEX BUILDER: Must use vertex_begin() before writing");
    expect("vertex_position", {MakeReal(99), MakeReal(1), MakeReal(2)},
           "VERTEX BUILDER: Illegal vertex buffer specified.");
    // No vertex_begin has been made on this buffer yet, so getting this message shows that the
    // argument count is checked before the builder state.
    expect("vertex_position", {b, MakeReal(1)}, "VERTEX BUILDER: Illegal argument count");
    expect("vertex_begin", {MakeReal(99), MakeReal(format)}, "Illegal vertex buffer specified");
    expect("vertex_begin", {b, MakeReal(12345)}, "Illegal vertex format specified");
    Call("vertex_begin", {id, format});
    // The format has a position and a colour but no normal, so there is no offset to write to.
    expect("vertex_normal", {b, MakeReal(0), MakeReal(0), MakeReal(1)},
           "VERTEX BUILDER: Vertex format does not contain selected type.");
    Call("vertex_position", {id, 1, 2});
    // The first position left the vertex waiting for its colour, so a second position would
    // overwrite an element already there.
    expect("vertex_position", {b, MakeReal(1), MakeReal(2)},
           "VERTEX BUILDER: element already written, must write the whole vertex first");
    // A refused vertex_end leaves the builder open and the half vertex in place. The freeze and
    // submit below are refused for that reason, and the colour can still complete the vertex.
    expect("vertex_end", {b}, "Must finish writing vertex before end.");
    expect("vertex_end", {MakeReal(99)}, "Illegal vertex buffer specified.");
    expect("vertex_freeze", {b}, "vertex_freeze: must end the vertex builder first");
    expect("vertex_submit", {b, MakeReal(4), MakeReal(-1)},
           "vertex_submit: Must finish with vertex_end() before submitting.");
    // The missing element completes the vertex, so this vertex_end succeeds and the following
    // submits get as far as the primitive type.
    Call("vertex_colour", {id, 0, 1});
    Call("vertex_end", {id});
    expect("vertex_submit", {b, MakeReal(7), MakeReal(-1)}, "vertex_submit: Primitive type error.");
    expect("vertex_submit", {b, MakeReal(4)}, "vertex_submit: Illegal argument count");
    expect("vertex_get_number", {MakeReal(99)}, "vertex_get_number: specified vertex buffer doesn't exists");
    expect("vertex_delete_buffer", {MakeReal(99)}, "vertex_delete_buffer: Invalid vertex buffer specified");
    expect("vertex_create_buffer", {MakeReal(1)}, "vertex_create_buffer: Illegal argument count");
    expect("vertex_get_buffer_size", {MakeReal(99)}, "Vertex Buffer index is out of range");
    // The surplus argument is refused before the buffer is touched; the buffer is looked up
    // further down to confirm it.
    expect("vertex_delete_buffer", {b, b}, "vertex_delete_buffer: Illegal argument count");
    expect("vertex_get_number", {}, "vertex_get_number: Illegal argument count");
    expect("vertex_freeze", {}, "vertex_freeze: Illegal argument count");
    expect("vertex_freeze", {MakeReal(99)}, "vertex_freeze: Illegal vertex buffer specified.");
    expect("vertex_submit", {MakeReal(99), MakeReal(4), MakeReal(-1)},
           "vertex_submit: Illegal vertex buffer specified.");
    expect("vertex_submit", {b, MakeReal(0), MakeReal(-1)}, "vertex_submit: Primitive type error.");
    EXPECT_NE(VertexBuffer_Get(id), nullptr) << "a refused delete keeps the buffer";
    // A format deleted while a vertex is being built is reported, not read.
    Call("vertex_begin", {id, format});
    VertexFormat_Delete(format);
    // The buffer refers to its format by id, and that id no longer leads to a format when the
    // element is written.
    expect("vertex_position", {b, MakeReal(1), MakeReal(2)}, "VERTEX BUILDER: vertex format invalid");
}

// Small requests are raised to a least capacity of 256 bytes, and a buffer made without a size
// gets 32768.
TEST_F(VertexBuilder, TheTableAndCapacities)
{
    EXPECT_EQ(Real("vertex_get_buffer_size", {VertexBuffer(10)}), 256);
    EXPECT_EQ(Real("vertex_get_buffer_size", {VertexBuffer()}), 32768);
    const int id = VertexBuffer(300);
    ErrorCapture errors;
    // The built-in gives -1 even when the delete succeeds, so the result cannot tell success from
    // failure; the error text and the table lookup do.
    EXPECT_EQ(Real("vertex_delete_buffer", {id}), -1);
    EXPECT_EQ(errors.Text(), ""); // a live buffer is deleted without a report
    EXPECT_EQ(VertexBuffer_Get(id), nullptr);
    EXPECT_EQ(VertexBuffer(), id); // the lowest free slot is reused
    // The typed entry points append as the release-mode writers and ignore ids outside the table.
    const int format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}});
    // The position fills bytes 0 to 7 and the colour 8 to 11, which makes one 12-byte vertex. The
    // write to id 999 in between must leave this buffer's count at 1.
    F_VertexBegin_Direct(id, format);
    F_VertexPosition_Direct(id, 1, 2);
    F_VertexColour_Direct(id, 0x0000FF, 0.5f);
    F_VertexPosition_Direct(999, 1, 2);
    F_VertexEnd_Direct(id);
    EXPECT_EQ(VertexBuffer_Get(id)->m_VertexCount, 1);
    // An alpha of 0.5 gives 127.5, which is cut to 127 (0x7F), not rounded up.
    EXPECT_EQ(WordAt(VertexBytes(id), 8), 0x7F0000FFu);
}

// Each typed entry point compiled code calls writes the bytes of the built-in of its name, in the order called.
TEST_F(VertexBuilder, EachTypedEntryWritesWhatItsBuiltinWrites)
{
    // The elements stand in the order of the calls in the loop, because appended data matches the
    // format only when it is written in that order. A new writer added to the loop needs its
    // element at the same place here.
    const int format = Format({{kFloat2, kPosition},
                               {kFloat3, kPosition},
                               {kColour, kColourUsage},
                               {kColour, kColourUsage},
                               {kFloat2, kTexcoord},
                               {kFloat3, 3},
                               {1, 9},
                               {2, 9},
                               {3, 9},
                               {4, 9},
                               {kUbyte4, 9}});
    // Release mode makes the built-ins called by name append as the typed entries do, so both
    // buffers are filled in the same way.
    Runner_SetReleaseMode(true);
    const int byName = VertexBuffer();
    Call("vertex_begin", {byName, format});
    const int direct = VertexBuffer();
    F_VertexBegin_Direct(direct, format);
    // Two vertices with different values, so that an element of the wrong size in the first would
    // shift the second. The values are small halves, quarters and eighths or whole numbers, which
    // a float holds exactly, so they can be compared for equality.
    for (int i = 1; i <= 2; ++i)
    {
        const float f = static_cast<float>(i);
        Call("vertex_position", {byName, f, f + 0.5});
        F_VertexPosition_Direct(direct, f, f + 0.5f);
        Call("vertex_position_3d", {byName, f + 1, f + 2, f + 3});
        F_VertexPosition3D_Direct(direct, f + 1, f + 2, f + 3);
        Call("vertex_colour", {byName, 0x123456 * i, 0.5});
        F_VertexColour_Direct(direct, static_cast<uint32_t>(0x123456 * i), 0.5f);
        Call("vertex_argb", {byName, static_cast<double>(0x80112233u + i)});
        F_VertexArgb_Direct(direct, 0x80112233u + static_cast<uint32_t>(i));
        Call("vertex_texcoord", {byName, f / 4, f / 8});
        F_VertexTexcoord_Direct(direct, f / 4, f / 8);
        Call("vertex_normal", {byName, -f, f * 2, f * 3});
        F_VertexNormal_Direct(direct, -f, f * 2, f * 3);
        Call("vertex_float1", {byName, f * 10});
        F_VertexFloat1_Direct(direct, f * 10);
        Call("vertex_float2", {byName, f * 11, f * 12});
        F_VertexFloat2_Direct(direct, f * 11, f * 12);
        Call("vertex_float3", {byName, f * 13, f * 14, f * 15});
        F_VertexFloat3_Direct(direct, f * 13, f * 14, f * 15);
        Call("vertex_float4", {byName, f * 16, f * 17, f * 18, f * 19});
        F_VertexFloat4_Direct(direct, f * 16, f * 17, f * 18, f * 19);
        Call("vertex_ubyte4", {byName, i, 2 * i, 3 * i, 260});
        F_VertexUbyte4_Direct(direct, static_cast<uint32_t>(i), static_cast<uint32_t>(2 * i),
                              static_cast<uint32_t>(3 * i), 260);
    }
    Call("vertex_end", {byName});
    F_VertexEnd_Direct(direct);

    const std::vector<uint8_t> bytes = VertexBytes(direct);
    // Counts four-byte words in format order: 23 words, or 92 bytes a vertex. The colours and
    // ubyte4 take one word each.
    constexpr size_t kStride = 4 * (2 + 3 + 1 + 1 + 2 + 3 + 1 + 2 + 3 + 4 + 1);
    ASSERT_EQ(bytes.size(), 2 * kStride);
    EXPECT_EQ(bytes, VertexBytes(byName));
    EXPECT_EQ(VertexBuffer_Get(direct)->m_VertexCount, 2);
    EXPECT_EQ(VertexBuffer_Get(direct)->m_Format, format);
    // The second vertex, element by element.
    const size_t v = kStride;
    const float floats[] = {2, 2.5f, 3, 4, 5};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(FloatAt(bytes, v + 4 * i), floats[i]) << i;
    // For i = 2 the colour is 0x123456 * 2 = 0x2468AC under the alpha 0x7F. It follows the five
    // position floats, at 5 * 4 = 20.
    EXPECT_EQ(WordAt(bytes, v + 20), 0x7F2468ACu);
    // The argb input is 0x80112233 + 2 = 0x80112235; swapping red and blue gives 0x80352211.
    EXPECT_EQ(WordAt(bytes, v + 24), 0x80352211u);
    // The 15 floats after the two colours: texcoord, normal, then the one to four floats of
    // vertex_float1 to vertex_float4. They start at 28 and end at 28 + 60 = 88, where ubyte4
    // begins.
    const float rest[] = {0.5f, 0.25f, -2, 4, 6, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38};
    for (size_t i = 0; i < 15; ++i)
        EXPECT_EQ(FloatAt(bytes, v + 28 + 4 * i), rest[i]) << i;
    // The fourth value is 260, of which the low byte 4 is kept.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + v + 88, bytes.end()), (std::vector<uint8_t>{2, 4, 6, 4}));
}

// Conversions between byte buffers and vertex buffers.
using VertexConversions = VertexTest;

// The source's used size, not its block size, decides how much the plain form copies. The _ext
// form takes a byte offset and a number of vertices instead.
TEST_F(VertexConversions, VertexBuffersFromBuffers)
{
    const int format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}}); // stride 12
    const int fifty = Buffer_Create(64, BUFFER_FIXED, 1);
    // 50 used bytes at stride 12 make 4 whole vertices (48 bytes). The last 2 bytes are still
    // copied, so the write offset is 50 and not 48.
    Buffer_Get(fifty)->m_UsedSize = 50;
    const int a = static_cast<int>(Real("vertex_create_buffer_from_buffer", {fifty, format}));
    m_buffers.push_back(a);
    EXPECT_EQ(VertexBuffer_Get(a)->m_VertexCount, 4);
    EXPECT_EQ(VertexBuffer_Get(a)->m_WriteOffset, 50u);
    EXPECT_EQ(VertexBuffer_Get(a)->m_Format, format);
    Buffer_Get(fifty)->m_UsedSize = 10;
    const int b = static_cast<int>(Real("vertex_create_buffer_from_buffer", {fifty, format}));
    m_buffers.push_back(b);
    // Ten bytes are less than one vertex: the count is 0, the bytes are kept, and the capacity is
    // the least one of 256.
    EXPECT_EQ(VertexBuffer_Get(b)->m_Capacity, 256u);
    EXPECT_EQ(VertexBuffer_Get(b)->m_VertexCount, 0);
    EXPECT_EQ(VertexBuffer_Get(b)->m_WriteOffset, 10u);
    // A buffer with nothing used gives an empty vertex buffer.
    Buffer_Get(fifty)->m_UsedSize = 0;
    const int empty = static_cast<int>(Real("vertex_create_buffer_from_buffer", {fifty, format}));
    m_buffers.push_back(empty);
    EXPECT_EQ(VertexBuffer_Get(empty)->m_WriteOffset, 0u);
    EXPECT_EQ(VertexBuffer_Get(empty)->m_VertexCount, 0);
    EXPECT_EQ(VertexBytes(empty).size(), 0u);
    // The _ext form takes the rest of its vertices from the start of a wrap buffer.
    std::string bytes;
    for (int i = 0; i < 36; ++i)
        bytes.push_back(static_cast<char>(i));
    const int wrap = BufferWith(bytes, BUFFER_WRAP);
    // Two vertices need 24 bytes from offset 30 of a 36-byte block: 30 to 35 come first, then 0 to
    // 17 from the start. Byte 6 of the result is therefore 0 and byte 23 is 17.
    const int c = static_cast<int>(Real("vertex_create_buffer_from_buffer_ext", {wrap, format, 30, 2}));
    m_buffers.push_back(c);
    const std::vector<uint8_t> got = VertexBytes(c);
    ASSERT_EQ(got.size(), 24u);
    EXPECT_EQ(got[0], 30);
    EXPECT_EQ(got[6], 0);
    EXPECT_EQ(got[23], 17);
    EXPECT_EQ(VertexBuffer_Get(c)->m_VertexCount, 2);

    ErrorCapture errors;
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer", {77, format}), -1);
    EXPECT_TRUE(errors.Contains("vertex_create_buffer_from_buffer: specified buffer doesn't exists"));
    errors.Clear();
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer_ext", {wrap, 5, 0, 1}), -1);
    EXPECT_TRUE(errors.Contains("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist"));
    errors.Clear();
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer", {wrap, format, 0}), -1);
    EXPECT_TRUE(errors.Contains("vertex_create_buffer_from_buffer: Illegal argument count")) << errors.Text();
    errors.Clear();
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer_ext", {wrap, format, 0}), -1);
    EXPECT_TRUE(errors.Contains("vertex_create_buffer_from_buffer_ext: Illegal argument count")) << errors.Text();
    errors.Clear();
    // More vertices than a vertex buffer can hold make none.
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer_ext", {wrap, format, 0, 1 << 30}), -1);
    // 2^30 vertices of 12 bytes are exactly 3 * 2^32 bytes, a product that would come out as 0 in
    // 32 bits, so the size has to be judged before it is cut to that width.
    EXPECT_TRUE(errors.Contains("vertex_create_buffer_from_buffer_ext: could not create vertex buffer"))
        << errors.Text();
}

// Five vertices of 12 bytes are the source. Start and count are given in vertices, while the
// destination offset is in bytes.
TEST_F(VertexConversions, BuffersFromVertexBuffers)
{
    const int format = Format({{kFloat2, kPosition}, {kColour, kColourUsage}});
    const int id = VertexBuffer();
    Triangles(id, format, 5);
    const std::vector<uint8_t> vertices = VertexBytes(id);

    const int whole = static_cast<int>(Real("buffer_create_from_vertex_buffer", {id, BUFFER_GROW, 4}));
    EXPECT_EQ(Bytes(whole), std::string(vertices.begin(), vertices.end()));
    EXPECT_EQ(Buffer_Get(whole)->m_Alignment, 4);
    // Ten vertices from number 2 are asked for but three are left, so the copy is clipped to bytes
    // 24 to 59 instead of being refused.
    const int part = static_cast<int>(Real("buffer_create_from_vertex_buffer_ext", {id, BUFFER_FIXED, 1, 2, 10}));
    EXPECT_EQ(Bytes(part), std::string(vertices.begin() + 24, vertices.end()));
    // Copies grow a grow buffer to the offset plus the bytes, and are clipped by a fixed one.
    const int grow = Buffer_Create(4, BUFFER_GROW, 1);
    Call("buffer_copy_from_vertex_buffer", {id, 1, 2, grow, 6});
    // Two vertices at offset 6 need 6 + 24 = 30 bytes, and the buffer grows to just that size.
    EXPECT_EQ(Buffer_Get(grow)->m_Size, 30);
    EXPECT_EQ(Bytes(grow).substr(6), std::string(vertices.begin() + 12, vertices.begin() + 36));
    const int small = Buffer_Create(8, BUFFER_FIXED, 1);
    Call("buffer_copy_from_vertex_buffer", {id, 0, 5, small, 2});
    // Six bytes fit after offset 2, so the copy stops in the middle of the first vertex's
    // position.
    EXPECT_EQ(Bytes(small).substr(2), std::string(vertices.begin(), vertices.begin() + 6));

    ErrorCapture errors;
    struct SCase
    {
        const char* name;
        std::vector<double> args;
        const char* error;
    };
    // Begun but given no vertices, so its content counts as empty in the cases below.
    const int unended = VertexBuffer();
    Call("vertex_begin", {unended, format});
    // The buffer ids are cast to double because list initialisation does not allow the narrowing
    // from an int variable. Alignments 0, 1025 and 2048 lie outside the accepted range, and start
    // vertex 5 is one past the last.
    const SCase cases[] = {
        {"buffer_create_from_vertex_buffer", {99, 0, 1}, "Specified vertex buffer doesn't exist."},
        {"buffer_create_from_vertex_buffer", {double(unended), 0, 1}, "Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer", {double(id), 0, 2048}, "Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 0, 0, 1}, "Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 1025, 0, 1}, "Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 1, 0, 0}, "Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext", {double(id), 0, 1, 5, 1}, "Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer", {99, 0, 1, double(small), 0}, "Illegal Vertex Buffer Index"},
        {"buffer_copy_from_vertex_buffer", {double(id), 0, 1, 99, 0}, "Illegal Destination Buffer Index"},
        {"buffer_copy_from_vertex_buffer",
         {double(unended), 0, 1, double(small), 0},
         "Can't copy from empty vertex buffer."},
    };
    for (const SCase& c : cases)
    {
        errors.Clear();
        std::vector<RValue> args;
        for (double a : c.args)
            args.push_back(MakeReal(a));
        RValue r = CallWith(c.name, args);
        // The create built-ins must give -1 on failure, while a result that is not a real, as a
        // copy may leave, is accepted as it is.
        EXPECT_TRUE(r.Kind() != KIND_REAL || r.val == -1) << c.name;
        EXPECT_TRUE(errors.Contains(std::string(c.name) + ": " + c.error)) << c.name << ": " << errors.Text();
        // These failures are reported without asking for an abort.
        EXPECT_FALSE(g_bErrorAbort) << c.name;
    }
    // A format deleted after the content was ended is reported by both forms.
    VertexFormat_Delete(format);
    errors.Clear();
    EXPECT_EQ(Real("buffer_create_from_vertex_buffer", {id, 0, 1}), -1);
    EXPECT_TRUE(errors.Contains("buffer_create_from_vertex_buffer: vertex format is invalid."));
    // The errors are not cleared in between, but the text checked next has "_ext" before its
    // colon, so the plain form's message cannot satisfy it.
    EXPECT_EQ(Real("buffer_create_from_vertex_buffer_ext", {id, 0, 1, 0, 1}), -1);
    EXPECT_TRUE(errors.Contains("buffer_create_from_vertex_buffer_ext: vertex format is invalid."));
}
} // namespace
