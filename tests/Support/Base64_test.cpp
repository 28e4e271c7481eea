/*
 * Checks Base64 in both directions through two helpers that hand the library oversized or exactly
 * sized buffers filled with question marks, so a missing terminator shows up in the comparison.
 */
#include "Files/Support/Base64.h"

#include <cstring>
#include <string>
#include <gtest/gtest.h>

namespace
{

std::string Encode(const std::string& bytes)
{
    // Four characters per started group of three bytes, plus the terminator: 4 bytes give 4 * 2 +
    // 1 = 9.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '?');
    Base64Encode(bytes.data(), int32_t(bytes.size()), out.data());
    EXPECT_EQ(out.back(), 0);
    out.pop_back();
    return out;
}

std::string Decode(const char* text, int32_t capacity = 64)
{
    char out[128];
    std::memset(out, '?', sizeof(out));
    Base64Decode(text, capacity, out, true);
    return out;
}

TEST(Base64, EncodesTheRfc4648Vectors)
{
    const char* vectors[][2] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors)
    {
        EXPECT_EQ(Encode(v[0]), v[1]);
        EXPECT_EQ(Decode(v[1]), v[0]);
    }
    // The bits regroup as 62, 63 and 60, which covers the two alphabet characters that are not
    // letters or digits.
    EXPECT_EQ(Encode(std::string("\xFB\xFF", 2)), "+/8=");
}

TEST(Base64, DecodingStopsAtPaddingOrAForeignCharacter)
{
    EXPECT_EQ(Decode("Zm9v=Zm9v"), "foo");
    EXPECT_EQ(Decode("Zm9v Zm9v"), "foo");
    EXPECT_EQ(Decode("Zm9vYm"), "foob"); // a partial group decodes as if padded
    EXPECT_EQ(Decode("Zm9vY"), "foo");   // one character holds no whole byte
}

TEST(Base64, DecodingRespectsTheCapacity)
{
    // The capacity includes the terminator here, so 4 leaves room for three bytes and 1 for none.
    EXPECT_EQ(Decode("Zm9vYmFy", 4), "foo");
    EXPECT_EQ(Decode("Zm9vYmFy", 1), "");

    char out[4] = {'x', 'x', 'x', 'x'};
    Base64Decode("Zm9v", 3, out, false);
    EXPECT_EQ(std::string(out, 4), "foxx");
    // With capacity 0 not even the requested terminator is written.
    Base64Decode("Zm9v", 0, out, true);
    EXPECT_EQ(std::string(out, 4), "foxx");
}

} // namespace
