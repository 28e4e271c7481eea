// A debugger request's arguments are read in order and never past the packet's end: a read that does not fit
// answers 0, an empty text or no bytes, leaves the position where it was, and every read after it fails too.
#include "Files/Debug/Debug_Reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct SPacket
{
    std::vector<uint8_t> bytes;
    template <typename T> SPacket& Put(T value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    SPacket& Text(const char* text, uint32_t length)
    {
        Put<uint32_t>(length);
        bytes.insert(bytes.end(), text, text + length);
        return *this;
    }
    int Size() const { return static_cast<int>(bytes.size()); }
};

TEST(DebugReader, ReadsEachKindInOrderFromTheGivenPosition)
{
    SPacket packet;
    packet
        .Put<uint16_t>(0xffff) // the header the reader starts past
        .Put<uint32_t>(0xdeadbeefu)
        .Put<int32_t>(-7)
        .Put<uint64_t>(0x0123456789abcdefull)
        .Put<double>(-2.5)
        .Text("name\0", 5)
        .Text("cut\0tail", 8)
        .Put<uint8_t>(1)
        .Put<uint8_t>(2)
        .Put<uint8_t>(3);
    CDebugReader reader(packet.bytes.data(), packet.Size(), 2);
    EXPECT_EQ(reader.U32(), 0xdeadbeefu);
    EXPECT_EQ(reader.Position(), 6);
    EXPECT_EQ(reader.S32(), -7);
    EXPECT_EQ(reader.U64(), 0x0123456789abcdefull);
    EXPECT_EQ(reader.Position(), 18);
    EXPECT_EQ(reader.F64(), -2.5);
    EXPECT_EQ(reader.String(), "name");
    EXPECT_EQ(reader.Position(), 35);
    // The text ends at its first zero; the whole length is passed over.
    EXPECT_EQ(reader.String(), "cut");
    EXPECT_EQ(reader.Position(), 47);
    const uint8_t* bytes = reader.Bytes(3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes, packet.bytes.data() + 47);
    EXPECT_EQ(reader.Position(), packet.Size());
    EXPECT_FALSE(reader.Overrun());
    // Nothing is left: an empty run of bytes still fits, one more byte does not.
    EXPECT_NE(reader.Bytes(0), nullptr);
    EXPECT_FALSE(reader.Overrun());
    EXPECT_EQ(reader.Bytes(1), nullptr);
    EXPECT_TRUE(reader.Overrun());
}

TEST(DebugReader, AReadPastTheEndFailsAndSoDoesEveryLaterOne)
{
    // Each read runs one byte past a packet that is otherwise long enough.
    SPacket text;
    text.Text("abcd", 4);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int (*read)(CDebugReader&); // the read; answers what it got, as an int
        int position;               // where a failed read leaves the reader
    } cases[] = {
        {"u32", std::vector<uint8_t>(3, 0xff), [](CDebugReader& r) { return static_cast<int>(r.U32()); }, 0},
        {"s32", std::vector<uint8_t>(3, 0xff), [](CDebugReader& r) { return r.S32(); }, 0},
        {"u64", std::vector<uint8_t>(7, 0xff), [](CDebugReader& r) { return static_cast<int>(r.U64()); }, 0},
        {"f64", std::vector<uint8_t>(7, 0xff), [](CDebugReader& r) { return static_cast<int>(r.F64()); }, 0},
        {"text longer than the rest", std::vector<uint8_t>(text.bytes.begin(), text.bytes.end() - 1),
         [](CDebugReader& r) { return static_cast<int>(r.String().size()); }, 4},
        {"bytes", std::vector<uint8_t>(4, 0xff), [](CDebugReader& r) { return r.Bytes(5) != nullptr ? 1 : 0; }, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDebugReader reader(c.bytes.data(), static_cast<int>(c.bytes.size()), 0);
        EXPECT_EQ(c.read(reader), 0);
        EXPECT_TRUE(reader.Overrun());
        EXPECT_EQ(reader.Position(), c.position);
        // Once overrun, even a read that would fit in what is left fails.
        EXPECT_EQ(reader.Bytes(0), nullptr);
        EXPECT_EQ(reader.Position(), c.position);
    }

    // A read that fits exactly is no overrun; the text's length field alone is read before its bytes are refused.
    const std::vector<uint8_t> four(4, 0x01);
    CDebugReader exact(four.data(), 4, 0);
    EXPECT_EQ(exact.U32(), 0x01010101u);
    EXPECT_FALSE(exact.Overrun());
    EXPECT_EQ(exact.U32(), 0u);
    EXPECT_TRUE(exact.Overrun());
}

TEST(DebugReader, AHugeLengthDoesNotWrapPastTheEnd)
{
    SPacket packet;
    packet.Put<uint32_t>(0xffffffffu).Put<uint32_t>(0);
    CDebugReader reader(packet.bytes.data(), packet.Size(), 0);
    EXPECT_EQ(reader.String(), "");
    EXPECT_TRUE(reader.Overrun());
    CDebugReader bytes(packet.bytes.data(), packet.Size(), 0);
    EXPECT_EQ(bytes.Bytes(0xffffffffu), nullptr);
    EXPECT_EQ(bytes.Position(), 0);
}
} // namespace
