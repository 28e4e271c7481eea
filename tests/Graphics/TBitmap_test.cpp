/*
 * Builds small images in memory and checks that a bitmap's size, stride, change count and pixel
 * block follow what is set, assigned, adopted or loaded. For the loading tests, Bmp assembles the
 * file bytes and Load feeds them through a stream; the locked pixels are then compared with values
 * worked out by hand. Malformed input has to leave the bitmap without a block, even when it held
 * an image before. The closing tests cover the frames a loader hands out and the copying of a
 * font's settings.
 */
#include "Files/Base/Stream.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Platform/TFont.h"
#include "Files/Support/MemoryManager.h"
#include "support/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A BMP file: 14-byte file header, 40-byte info header, colour table, rows bottom up.
std::vector<uint8_t> Bmp(int width, int height, int bits, const std::vector<uint8_t>& table,
                         const std::vector<uint8_t>& rows)
{
    // The vector starts zeroed, so every header field not written below reads as 0.
    std::vector<uint8_t> b(54);
    b[0] = 'B';
    b[1] = 'M';
    Test_PutU32(b, 10, static_cast<uint32_t>(54 + table.size()));
    Test_PutU32(b, 14, 40);
    Test_PutU32(b, 18, static_cast<uint32_t>(width));
    Test_PutU32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bits);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    // The file size goes in last because it counts the table and rows appended above.
    Test_PutU32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// Loads the bytes through a stream view.
void Load(TBitmap& bitmap, std::vector<uint8_t>& bytes)
{
    CStream stream(0);
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    // The bytes belong to the vector, which frees them itself, so the stream is marked as not
    // owning them.
    stream.m_external = 1;
    bitmap.LoadFromStream(&stream);
}
} // namespace

TEST(TBitmap, StridesAndLock)
{
    TBitmap b;
    b.SetPixelFormat(BITMAP_1BIT);
    b.SetWidth(10);
    // Strides are whole bytes, rounded down: 10 pixels of 1 bit give 10 / 8 = 1, and 5 pixels of 4
    // bits give 20 / 8 = 2.
    EXPECT_EQ(b.GetStride(), 1);
    b.SetPixelFormat(BITMAP_4BIT);
    b.SetWidth(5);
    EXPECT_EQ(b.GetStride(), 2);
    b.SetPixelFormat(BITMAP_24BIT); // after the width: recomputed for the format
    EXPECT_EQ(b.GetStride(), 15);
    b.SetHeight(4);
    uint8_t* row = nullptr;
    int stride = 0;
    // Lock returns the start of the pixels and gives the asked row separately: row 3 starts 3 * 15
    // = 45 bytes in.
    uint8_t* data = b.Lock(3, &row, &stride);
    EXPECT_EQ(row, data + 3 * 15);
    EXPECT_EQ(b.BlockSize(), 52 + 4 * 15);
}

// Every change of size, format or pixels moves the change count on from -1, whatever made it.
TEST(TBitmap, EveryChangeOfSizeFormatOrPixelsCounts)
{
    TBitmap source;
    source.SetWidth(2);
    source.SetHeight(2);
    source.Lock(0, nullptr, nullptr);

    TBitmap b;
    EXPECT_EQ(b.ChangeCount(), -1);
    // The changes run in this order on the same bitmap, so each one starts from what the one
    // before left.
    const struct
    {
        const char* change;
        void (*apply)(TBitmap&, const TBitmap&);
    } changes[] = {
        {"width", [](TBitmap& t, const TBitmap&) { t.SetWidth(3); }},
        {"height", [](TBitmap& t, const TBitmap&) { t.SetHeight(3); }},
        {"format", [](TBitmap& t, const TBitmap&) { t.SetPixelFormat(BITMAP_24BIT); }},
        {"freed pixels", [](TBitmap& t, const TBitmap&) { t.FreeData(); }},
        {"copy of another", [](TBitmap& t, const TBitmap& other) { t.Assign(&other); }},
        {"adopted block",
         [](TBitmap& t, const TBitmap& other)
         {
             // SetBits adopts this block, so it comes from TK_ALLOC and is not freed here.
             auto* block = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(other.BlockSize())));
             std::memcpy(block, other.Block(), static_cast<size_t>(other.BlockSize()));
             t.SetBits(block, other.BlockSize());
         }},
    };
    for (const auto& c : changes)
    {
        // Only growth is required, as one change may move the count by more than one.
        const int before = b.ChangeCount();
        c.apply(b, source);
        EXPECT_GT(b.ChangeCount(), before) << c.change;
    }
}

// A copy takes the other's size, format and pixels, whatever it held before.
TEST(TBitmap, ACopyTakesTheOthersSizeFormatAndPixels)
{
    const uint8_t pixels[3 * 2 * 4] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    TBitmap* source = Bitmap_Create32(pixels, 3, 2);
    ASSERT_NE(source, nullptr);
    TBitmap copy;
    // Format, width and height are all set to differ from the source, so a value left over from
    // before the copy would show.
    copy.SetPixelFormat(BITMAP_8BIT);
    copy.SetWidth(7);
    copy.SetHeight(5);
    copy.Assign(source);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_EQ(copy.GetPixelFormat(), source->GetPixelFormat());
    EXPECT_EQ(copy.GetStride(), source->GetStride());
    // The sizes have to match before the memcmp below, which reads that many bytes from both
    // blocks.
    ASSERT_EQ(copy.BlockSize(), source->BlockSize());
    EXPECT_NE(copy.Block(), source->Block());
    EXPECT_EQ(std::memcmp(copy.Block(), source->Block(), static_cast<size_t>(copy.BlockSize())), 0);
    delete source;
}

TEST(TBitmap, ReadsBmpRowsTopDownAndExpandsEightBit)
{
    // 24-bit, 1 x 3: rows stored bottom up (C, B, A) come out top down (A, B, C).
    std::vector<uint8_t> file = Bmp(1, 3, 24, {}, {'C', 'C', 'C', 'B', 'B', 'B', 'A', 'A', 'A'});
    TBitmap b;
    Load(b, file);
    ASSERT_NE(b.Block(), nullptr);
    EXPECT_EQ(b.GetPixelFormat(), static_cast<uint32_t>(BITMAP_24BIT));
    // Rows of one 24-bit pixel lie 3 bytes apart, so px[0], px[3] and px[6] are the first bytes of
    // rows 0, 1 and 2.
    uint8_t* px = nullptr;
    b.Lock(0, &px, nullptr);
    EXPECT_EQ(px[0], 'A');
    EXPECT_EQ(px[3], 'B');
    EXPECT_EQ(px[6], 'C');

    // 8-bit, 2 x 1 with a 2-entry table (blue, green, red, reserved).
    std::vector<uint8_t> eight = Bmp(2, 1, 8, {10, 20, 30, 0, 40, 50, 60, 0}, {1, 0});
    TBitmap e;
    Load(e, eight);
    ASSERT_NE(e.Block(), nullptr);
    EXPECT_EQ(e.GetPixelFormat(), static_cast<uint32_t>(BITMAP_32BIT));
    EXPECT_EQ(e.GetStride(), 8);
    // The stored indices are 1 and 0, so the second table entry comes out first: 40, 50, 60 is
    // 0x28, 0x32, 0x3C, giving 0xFF3C3228. The table's reserved 0 does not become the alpha.
    uint32_t words[2];
    std::memcpy(words, e.Lock(0, nullptr, nullptr), 8);
    EXPECT_EQ(words[0], 0xFF3C3228u); // blue | green << 8 | red << 16, alpha 255
    EXPECT_EQ(words[1], 0xFF1E140Au);
    // The expanded block is a whole 32-bit image of its own: handed to another bitmap it gives the same pixels.
    auto* copy = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(e.BlockSize())));
    std::memcpy(copy, e.Block(), static_cast<size_t>(e.BlockSize()));
    TBitmap f;
    f.SetBits(copy, e.BlockSize());
    // Only the block was handed over, so the 2 x 1 size has to come from the block itself.
    EXPECT_EQ(f.GetWidth(), 2);
    EXPECT_EQ(f.GetHeight(), 1);
    ASSERT_EQ(std::memcmp(f.Lock(0, nullptr, nullptr), words, 8), 0);
    TBitmap g;
    g.Assign(&e);
    EXPECT_EQ(g.GetPixelFormat(), static_cast<uint32_t>(BITMAP_32BIT));
    EXPECT_EQ(g.GetStride(), 8);
}

TEST(TBitmap, MalformedStreamsLeaveNoBlock)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> f = Bmp(2, 2, 32, {}, std::vector<uint8_t>(16, 7));
        Test_PutU32(f, 10, 0x7FFFFFF0); // pixel offset past the end
        cases.push_back({"offset past the end", f});
    }
    {
        std::vector<uint8_t> f = Bmp(2, 2, 32, {}, std::vector<uint8_t>(16, 7));
        // At 4 bytes a pixel, a single row of this width no longer fits in 32 bits.
        Test_PutU32(f, 18, 0x7FFFFFFF); // huge width
        cases.push_back({"huge width", f});
    }
    {
        std::vector<uint8_t> f = Bmp(2, 2, 32, {}, std::vector<uint8_t>(16, 7));
        // Read as a signed number this is -2.
        Test_PutU32(f, 22, 0xFFFFFFFE); // negative height
        cases.push_back({"negative height", f});
    }
    // 4 rows of 12 bytes need 48, and only 20 are given.
    cases.push_back({"rows cut short", Bmp(4, 4, 24, {}, std::vector<uint8_t>(20, 1))});
    // The table has one entry, while the second pixel asks for entry 5.
    cases.push_back({"short colour table", Bmp(2, 1, 8, {1, 2, 3, 0}, {0, 5})});
    cases.push_back({"header cut short", std::vector<uint8_t>{'B', 'M', 1, 2, 3}});
    // This case has to stay last: the two lines below patch it through back(), and the position
    // check after the loop takes its bytes the same way.
    cases.push_back({"wrong signature", Bmp(1, 1, 32, {}, {1, 2, 3, 4})});
    cases.back().bytes[0] = 'M';
    cases.back().bytes[1] = 'B';
    // Each is loaded over a bitmap that holds an image: a failed load leaves it without that image too.
    std::vector<uint8_t> good = Bmp(1, 1, 32, {}, {1, 2, 3, 4});
    for (Case& c : cases)
    {
        TBitmap b;
        Load(b, good);
        // Proves that there was an image to lose; otherwise the null check below could pass
        // without the failed load clearing anything.
        ASSERT_NE(b.Block(), nullptr);
        Load(b, c.bytes);
        EXPECT_EQ(b.Block(), nullptr) << c.what;
    }
    // The signature's 2 bytes stay consumed.
    std::vector<uint8_t> mb = cases.back().bytes;
    // Load keeps its stream to itself, so the stream is set up here again to read its position
    // afterwards.
    CStream stream(0);
    stream.Attach(mb.data(), static_cast<int64_t>(mb.size()));
    stream.m_external = 1;
    TBitmap b;
    b.LoadFromStream(&stream);
    EXPECT_EQ(stream.m_position, 2);
}

TEST(TBitmap, LoaderHandsOutIndependentFrames)
{
    const uint32_t pixels[2] = {0x11223344, 0x55667788};
    std::unique_ptr<BitmapLoader> loader(BitmapLoader::CreateFromData(pixels, 2, 1));
    EXPECT_EQ(loader->GetFrameCount(), 1);
    EXPECT_FALSE(loader->IsAnimated());
    EXPECT_EQ(loader->GetFrame(1), nullptr);
    // The caller owns the frame it gets, separately from the loader, so each has its own
    // unique_ptr.
    std::unique_ptr<TBitmap> frame(loader->GetFrame(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 2);
    EXPECT_EQ(frame->GetPixelFormat(), static_cast<uint32_t>(BITMAP_32BIT));
    uint32_t words[2];
    std::memcpy(words, frame->Lock(0, nullptr, nullptr), 8);
    EXPECT_EQ(words[1], 0x55667788u);

    TBitmap copy;
    copy.Assign(frame.get());
    std::memcpy(words, copy.Lock(0, nullptr, nullptr), 8);
    EXPECT_EQ(words[0], 0x11223344u);
}

TEST(TFont, NewAssignAndNames)
{
    TFont font;
    EXPECT_EQ(font.GetHandle(), 0);
    EXPECT_EQ(font.GetName(), nullptr);
    EXPECT_EQ(font.GetSize(), 0);
    EXPECT_EQ(font.GetStyle(), 0);
    EXPECT_EQ(font.GetData(), nullptr);

    TFont source;
    source.SetName("Mono");
    source.SetSize(12);
    source.SetStyle(3);
    font.Assign(&source);
    // Renaming the source after the copy shows that the font does not follow the source's name.
    source.SetName("Other");
    EXPECT_STREQ(font.GetName(), "Mono");
    EXPECT_EQ(font.GetSize(), 12);
    EXPECT_EQ(font.GetStyle(), 3);
    font.SetName(nullptr);
    EXPECT_EQ(font.GetName(), nullptr);
}
