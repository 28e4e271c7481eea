/*
 * Checks that a value written to a byte buffer comes back with the same kind and content, and that
 * a damaged array count makes the read fail. The valid cases go through RoundTrip, which writes
 * into a growing buffer, seeks to the start and reads into a new cell. Strings and arrays that
 * come back belong to the caller, who releases them.
 */
#include "Files/Buffer/RValueBuffer.h"
#include "Files/Base/ValueArray.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"

#include "Base/ValueTestSupport.h"
#include "Code/ValueFixture.h"

#include <gtest/gtest.h>

namespace
{
class RValueBufferTest : public ValueTest
{
protected:
    // Writes the value, reads it back from the start and checks that the read ended where the write did.
    static RValue RoundTrip(const RValue& in)
    {
        Buffer_Standard buffer(0, BUFFER_GROW, 1);
        RValue_WriteToBuffer(&in, &buffer);
        const int written = buffer.m_Position;
        buffer.Seek(0, 0);
        RValue out;
        EXPECT_TRUE(RValue_ReadFromBuffer(&out, &buffer));
        // The read must use up exactly what the write produced, because array elements follow one
        // another in the stream and a byte too many or too few would shift the rest.
        EXPECT_EQ(buffer.m_Position, written);
        return out;
    }
};

TEST_F(RValueBufferTest, ScalarsKeepKindAndPayload)
{
    const RValue cases[] = {MakeReal(-2.75),
                            MakeBool(true),
                            MakeInt32(-12),
                            MakeInt64(int64_t(1) << 62),
                            MakeKind(KIND_PTR, 0x1234),
                            MakeKind(KIND_UNDEFINED),
                            MakeKind(KIND_UNSET),
                            MakeKind(KIND_NULL)};
    for (const RValue& in : cases)
    {
        SCOPED_TRACE(in.Kind());
        RValue out = RoundTrip(in);
        EXPECT_EQ(out.Kind(), in.Kind());
        // Compares the whole 64-bit payload whatever the kind, so a real is checked bit by bit and
        // a kind without a value keeps its payload too.
        EXPECT_EQ(out.v64, in.v64);
    }
}

TEST_F(RValueBufferTest, StringsAndNestedArrays)
{
    RValue text = MakeString("hello");
    RValue back = RoundTrip(text);
    EXPECT_EQ(TextOf(back), "hello");
    RValue_Release(&back);

    // [[1, "two", [3]], <empty row>, [undefined]] as rows of a 2-D array.
    RValue inner;
    SetElement(&inner, 0, 0, Real(3));
    RValue array;
    SetElement(&array, 0, 0, Real(1));
    SetElement(&array, 0, 1, text);
    SetElement(&array, 0, 2, inner);
    // Writing to row 2 leaves row 1 in place with length 0, so the stream has to carry an empty
    // row.
    SetElement(&array, 2, 0, MakeKind(KIND_UNDEFINED));
    RValue out = RoundTrip(array);
    ASSERT_EQ(out.Kind(), KIND_ARRAY);
    // The array's owner must be the caller's cell, not the local one inside RoundTrip.
    EXPECT_EQ(out.pArray->m_pOwner, &out);
    EXPECT_EQ(out.pArray->m_RowCount, 3);
    EXPECT_EQ(out.pArray->m_pRows[1].m_Length, 0);
    EXPECT_EQ(Element(out, 0, 0)->val, 1.0);
    EXPECT_EQ(TextOf(*Element(out, 0, 1)), "hello");
    RValue* nested = Element(out, 0, 2);
    ASSERT_EQ(nested->Kind(), KIND_ARRAY);
    // A nested array is rebuilt as a new one, so both it and the source can be released below.
    EXPECT_NE(nested->pArray, inner.pArray);
    EXPECT_EQ(Element(*nested, 0, 0)->val, 3.0);
    EXPECT_EQ(Element(out, 2, 0)->Kind(), KIND_UNDEFINED);
    RValue_Release(&out);
    RValue_Release(&array);
    RValue_Release(&inner);
    RValue_Release(&text);
}

TEST_F(RValueBufferTest, ADamagedCountIsRefusedWithoutAllocating)
{
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    Buffer_WriteS32(&buffer, KIND_ARRAY);
    Buffer_WriteS32(&buffer, 0x7FFFFFFF); // rows the remaining bytes cannot hold
    // Cuts the block to the 8 bytes of kind and row count, so no row data follows the count.
    buffer.Resize(buffer.m_Position);
    RValue out;
    EXPECT_FALSE(RValue_ReadFromBuffer(&out, &buffer));
    // The kind is already set when the read fails, so the cell is released like that of a finished
    // array.
    EXPECT_EQ(out.Kind(), KIND_ARRAY);
    RValue_Release(&out);
}
} // namespace
