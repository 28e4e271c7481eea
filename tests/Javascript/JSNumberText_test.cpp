// Number-to-text: the ECMAScript layout of the shortest round-trip digits.
#include "Files/Javascript/JS_NumberToText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{
std::string Text(double number)
{
    char buffer[256];
    EXPECT_NE(JS_NumberToText(buffer, &number, 0, sizeof buffer), nullptr);
    return buffer;
}
} // namespace

TEST(JSNumberText, LayoutFollowsTheDecimalPointPosition)
{
    const struct
    {
        double number;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {1e20, "100000000000000000000"},
        {123.456, "123.456"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {123e-20, "1.23e-18"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {9007199254740992.0, "9007199254740992"},
        {100, "100"},
        {-2.5, "-2.5"},
        {std::nan(""), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {-0.0, "-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.number), c.text) << c.number;
}

TEST(JSNumberText, TooSmallABufferGivesNothing)
{
    char buffer[12];
    const double number = 0.30000000000000004;
    EXPECT_EQ(JS_NumberToText(buffer, &number, 0, sizeof buffer), nullptr);
    const char digits[] = "123";
    EXPECT_EQ(JS_FormatDigits(buffer, digits, digits + 3, 30, false, 8), nullptr);
}

// A million random bit patterns: the digits are the shortest form of the standard library and read back equal.
TEST(JSNumberText, RandomDoublesGiveTheShortestDigitsAndReadBackEqual)
{
    std::mt19937_64 random(12345);
    for (int i = 0; i < 1000000; i++)
    {
        uint64_t bits = random();
        double number;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number) || number == 0.0) continue;
        char buffer[256];
        ASSERT_NE(JS_NumberToText(buffer, &number, 0, sizeof buffer), nullptr);
        ASSERT_EQ(std::strtod(buffer, nullptr), number) << buffer;
        char reference[64];
        auto end = std::to_chars(reference, reference + sizeof reference, number, std::chars_format::scientific);
        // Same significant digits: strip signs, points, exponents and trailing zeros from both.
        auto digits = [](const char* begin, const char* stop)
        {
            std::string d;
            for (const char* c = begin; c < stop && *c != 'e'; c++)
                if (*c >= '0' && *c <= '9') d += *c;
            while (d.size() > 1 && d.back() == '0')
                d.pop_back();
            return d.erase(0, std::min(d.find_first_not_of('0'), d.size() - 1));
        };
        ASSERT_EQ(digits(buffer, buffer + std::strlen(buffer)), digits(reference, end.ptr)) << buffer;
    }
}

// With a count of digits the number is rounded to that many, trailing zeros dropped, then laid out as usual.
TEST(JSNumberText, ACountOfDigitsRoundsThenDropsTrailingZeros)
{
    const struct
    {
        double number;
        int digits;
        const char* text;
    } cases[] = {
        {1.5, 3, "1.5"},       {100, 3, "100"},    {0.5, 4, "0.5"},
        {123456, 2, "120000"}, {-2.26, 2, "-2.3"}, {1e25, 1, "1e+25"},
    };
    for (const auto& c : cases)
    {
        char buffer[64];
        EXPECT_NE(JS_NumberToText(buffer, &c.number, c.digits, sizeof buffer), nullptr) << c.number;
        EXPECT_STREQ(buffer, c.text) << c.number << " to " << c.digits;
    }
}

// A layout that runs past the end of the buffer, though the digits fit, gives nothing and an empty text.
TEST(JSNumberText, ALayoutLongerThanTheBufferGivesNothing)
{
    char buffer[10];
    std::memset(buffer, 'x', sizeof buffer);
    const char digits[] = "1";
    EXPECT_EQ(JS_FormatDigits(buffer, digits, digits + 1, 21, false, sizeof buffer), nullptr);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_NE(JS_FormatDigits(buffer, digits, digits + 1, 3, false, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "100");
}
