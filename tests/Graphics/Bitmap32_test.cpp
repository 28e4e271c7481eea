#include "Files/Base/Stream.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Words = std::vector<uint32_t>;

std::unique_ptr<CBitmap32> FromWords(int w, int h, const Words& words)
{
    return std::unique_ptr<CBitmap32>(Bitmap32_FromPixels(w, h, words.data()));
}

Words WordsOf(const CBitmap32& b)
{
    int w = 0, h = 0;
    const uint32_t* p = Bitmap32_Pixels(&b, &w, &h);
    return p != nullptr ? Words(p, p + static_cast<size_t>(w) * h) : Words();
}

// A platform bitmap of another layout: 24-bit, 2 x 2, rows 8 bytes apart.
class PaddedBitmap : public IBitmap
{
public:
    void LoadFromStream(CStream*) override {}
    void SetWidth(int) override {}
    int GetWidth() const override { return 2; }
    void SetHeight(int) override {}
    int GetHeight() const override { return 2; }
    void SetPixelFormat(uint32_t) override {}
    uint32_t GetPixelFormat() const override { return BITMAP_24BIT; }
    uint8_t* Lock(int row, uint8_t** pixels, int* stride) override
    {
        if (pixels != nullptr) *pixels = m_rows + 8 * row;
        if (stride != nullptr) *stride = 8;
        return m_rows;
    }
    void Unlock(uint8_t*) override {}
    void Assign(const IBitmap*) override {}
    void FreeData() override {}
    void* GetHandle() const override { return nullptr; }
    void SetBits(uint8_t*, int) override {}

private:
    uint8_t m_rows[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
};

std::vector<int32_t> Box(const CBitmap32& b)
{
    int32_t* box = b.GetBoundingBox();
    std::vector<int32_t> out(box, box + 4);
    TK_FREE(box);
    return out;
}
} // namespace

TEST(Bitmap32, FilledSubRectangleAndStretch)
{
    const CBitmap32 filled(0, 5, 0x0000FF); // red runner colour
    EXPECT_TRUE(filled.IsValid());
    EXPECT_EQ(filled.GetWidth(), 1);
    EXPECT_EQ(filled.GetHeight(), 5);
    EXPECT_EQ(WordsOf(filled)[0], 0xFFFF0000u); // blue in the lowest byte

    const auto strip = FromWords(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    const CBitmap32 part(strip.get(), 1, 0, 3, 2);
    EXPECT_EQ(WordsOf(part), (Words{2, 3, 4, 6, 7, 8}));
    const CBitmap32 tooWide(strip.get(), 1, 0, 4, 2); // one pixel wider than the room left
    EXPECT_FALSE(tooWide.IsValid());

    CBitmap32 stretched(*strip);
    stretched.Stretch(2, 1);
    EXPECT_EQ(WordsOf(stretched), (Words{1, 3}));
}

TEST(Bitmap32, RemoveBackgroundTakesEveryPixelOfTheKeyAndBleeds)
{
    // The bottom-left colour 0x112233 appears also at the top-right, not connected to it.
    const uint32_t key = 0xFF112233, red = 0xFF0000FF;
    auto b = FromWords(3, 2, {red, red, key, key, red, red});
    b->RemoveBackground();
    const Words w = WordsOf(*b);
    EXPECT_EQ(w[2] >> 24, 0u);
    EXPECT_EQ(w[3] >> 24, 0u);
    // Transparent pixels take the colour of their first opaque neighbour (left, right, above, below).
    EXPECT_EQ(w[2], 0x000000FFu);
    EXPECT_EQ(w[3], 0x000000FFu);
    EXPECT_EQ(w[0], red);
}

TEST(Bitmap32, SmoothEdgesStepsOf32)
{
    Words words(9, 0x00000000);
    words[4] = 0xFF808080;
    auto b = FromWords(3, 3, words);
    b->SmoothEdges();
    EXPECT_EQ(WordsOf(*b)[4] >> 24, 31u); // seven steps of 32, the eighth refused
}

TEST(Bitmap32, AlphaOperationsAndBoundingBox)
{
    auto b = FromWords(3, 2, {0, 0, 0, 0, 0xFF000000, 0});
    EXPECT_EQ(Box(*b), (std::vector<int32_t>{1, 1, 1, 1}));
    auto empty = FromWords(4, 3, Words(12, 0x00FFFFFF));
    EXPECT_EQ(Box(*empty), (std::vector<int32_t>{3, 2, 0, 0}));

    auto grey = FromWords(2, 1, {0xFF303030, 0xFFFFFFFF});
    auto target = FromWords(3, 1, {0xFF000001, 0x80000002, 0xFF000003});
    target->SetAlphaFromBitmap(grey.get());
    EXPECT_EQ(WordsOf(*target), (Words{0x30000001, 0x80000002, 0xFF000003}));
    target->SetAlpha(0x1FF);
    EXPECT_EQ(WordsOf(*target)[0], 0xFF000001u);
}

TEST(Bitmap32, HorizontalGradientFactors)
{
    const CBitmap32 g(4, 1, 0x000000, 0x0000FF, GRADIENT_HORIZONTAL); // black to red
    const Words w = WordsOf(g);
    // t = 0, 0.25, 0.5, 0.75: red 0, 64, 128 (127.5 to even), 191; red lands in bits 16-23.
    const uint32_t reds[4] = {0, 64, 128, 191};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w[static_cast<size_t>(i)], 0xFF000000u | reds[i] << 16) << i;
    const CBitmap32 none(2, 2, 0xFFFFFF, 0xFFFFFF, 9);
    EXPECT_EQ(WordsOf(none)[0], 0xFF000000u);
}

TEST(Bitmap32, PlatformConversions)
{
    // A 24-bit bitmap 2 wide whose rows are padded to 8 bytes converts row by row by its stride.
    PaddedBitmap wide;
    const CBitmap32 converted(&wide, false, false);
    ASSERT_TRUE(converted.IsValid());
    EXPECT_EQ(WordsOf(converted), (Words{0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}));

    TBitmap eight;
    eight.SetPixelFormat(BITMAP_8BIT);
    EXPECT_FALSE(CBitmap32(&eight, false, false).IsValid());
    EXPECT_FALSE(CBitmap32(nullptr, false, false).IsValid());

    auto b = FromWords(2, 1, {0x11223344, 0x55667788});
    std::unique_ptr<TBitmap> b24(b->CreateBitmap24()), b32(b->CreateBitmap32());
    uint8_t* px = nullptr;
    int stride = 0;
    b24->Lock(0, &px, &stride);
    EXPECT_EQ(stride, 6);
    EXPECT_EQ(px[0], 0x44);
    EXPECT_EQ(px[5], 0x66);
    b32->Lock(0, &px, &stride);
    EXPECT_EQ(px[3], 0x11);
}

TEST(Bitmap32, StreamFormsRoundTrip)
{
    auto b = FromWords(3, 2, {1, 2, 3, 4, 5, 6});
    CStream stream(0);
    b->Save(&stream);
    stream.m_position = 0;
    const CBitmap32 back(&stream);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(WordsOf(back), WordsOf(*b));

    CBitmap32 invalid(*b);
    invalid.Release();
    CStream empty(0);
    invalid.Save(&empty);
    EXPECT_EQ(empty.m_position, 8);
    empty.m_position = 0;
    EXPECT_FALSE(CBitmap32(&empty).IsValid());

    // The raw form: a short block leaves the rest zero; another marker gives an invalid bitmap.
    CStream raw(0);
    for (int32_t v : {800, 2, 1, 4})
        raw.WriteInteger(v);
    raw.WriteInteger(0x0A0B0C0D);
    raw.m_position = 0;
    EXPECT_EQ(WordsOf(CBitmap32(&raw)), (Words{0x0A0B0C0D, 0}));
    CStream other(0);
    other.WriteInteger(123);
    other.m_position = 0;
    EXPECT_FALSE(CBitmap32(&other).IsValid());
    // A size no image can have is refused before anything is allocated.
    CStream huge(0);
    for (int32_t v : {800, 0x40000000, 0x40000000, 0})
        huge.WriteInteger(v);
    huge.m_position = 0;
    EXPECT_FALSE(CBitmap32(&huge).IsValid());
}
