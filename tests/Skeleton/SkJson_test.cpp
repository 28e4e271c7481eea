// The skeleton kit's JSON reader: every kind of value, string escapes to UTF-8 of one, two and three bytes, members
// in written order and their typed look-ups with fallbacks, and each error with its reason and offset.
#include "Kits/Skeleton/SkJson.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace
{
// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the test goes on with whatever v holds. The source string is often a temporary that is gone
// before the result is read, so the parsed values must own their text.
SkJson Parsed(const std::string& text)
{
    SkJson v;
    std::string error;
    EXPECT_TRUE(SkJson_Parse(text.data(), text.size(), &v, &error)) << text << ": " << error;
    return v;
}

// The counterpart of Parsed for text that must be refused: it returns the message, which holds
// both the reason and the offset.
std::string ErrorOf(const std::string& text)
{
    SkJson v;
    std::string error;
    EXPECT_FALSE(SkJson_Parse(text.data(), text.size(), &v, &error)) << text;
    return error;
}
} // namespace

TEST(SkJson, ScalarValues)
{
    EXPECT_EQ(Parsed("null").type, SkJson::Null);
    const SkJson t = Parsed(" true "), f = Parsed("\tfalse\r\n");
    EXPECT_EQ(t.type, SkJson::Bool);
    EXPECT_TRUE(t.boolean);
    EXPECT_EQ(f.type, SkJson::Bool);
    EXPECT_FALSE(f.boolean);
    // These values all have exact binary forms, so they can be compared with plain equality. The
    // last entry shows that a leading plus is accepted, which standard JSON does not allow.
    const struct
    {
        const char* text;
        double value;
    } numbers[] = {{"0", 0}, {"-12", -12}, {"3.25", 3.25}, {"1e3", 1000}, {"-2.5E-1", -0.25}, {"+7", 7}};
    for (const auto& n : numbers)
    {
        const SkJson v = Parsed(n.text);
        EXPECT_EQ(v.type, SkJson::Number) << n.text;
        EXPECT_EQ(v.number, n.value) << n.text;
    }
    const SkJson s = Parsed("\"plain text\"");
    EXPECT_EQ(s.type, SkJson::String);
    EXPECT_EQ(s.text, "plain text");
}

TEST(SkJson, StringEscapes)
{
    // The raw string hands the backslashes to the parser untouched, while the expected text on the
    // right is unescaped by the C++ compiler.
    EXPECT_EQ(Parsed(R"("a\nb\tc\rd\be\ff")").text, "a\nb\tc\rd\be\ff");
    // An unknown escape drops the backslash and keeps the letter, so \q gives q.
    EXPECT_EQ(Parsed(R"("\"\\\/\q")").text, "\"\\/q");
    EXPECT_EQ(Parsed(R"("\u0041")").text, "A");
    EXPECT_EQ(Parsed(R"("\u00e9")").text, "\xC3\xA9");
    // U+07FF is the last code point that fits two bytes and U+0800, on the next line, the first
    // that needs three, so the pair pins down the boundary.
    EXPECT_EQ(Parsed(R"("\u07FF")").text, "\xDF\xBF");
    EXPECT_EQ(Parsed(R"("\u0800")").text, "\xE0\xA0\x80");
    // The character after the escape shows that exactly four hex digits are consumed.
    EXPECT_EQ(Parsed(R"("\u20AC!")").text, "\xE2\x82\xAC!");
    EXPECT_EQ(Parsed(R"("")").text, "");
}

TEST(SkJson, ArraysAndObjectsKeepTheirOrder)
{
    const SkJson v = Parsed(R"({ "z": [1, "two", [], {}], "a" : {"inner": null}, "m": true })");
    ASSERT_EQ(v.type, SkJson::Object);
    ASSERT_EQ(v.fields.size(), 3u);
    // The names are out of alphabetical order on purpose: a sorted container would give a, m, z.
    EXPECT_EQ(v.fields[0].first, "z");
    EXPECT_EQ(v.fields[1].first, "a");
    EXPECT_EQ(v.fields[2].first, "m");
    const SkJson* z = v.Get("z");
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->type, SkJson::Array);
    ASSERT_EQ(z->items.size(), 4u);
    EXPECT_EQ(z->items[0].number, 1);
    EXPECT_EQ(z->items[1].text, "two");
    EXPECT_EQ(z->items[2].type, SkJson::Array);
    EXPECT_TRUE(z->items[2].items.empty());
    EXPECT_EQ(z->items[3].type, SkJson::Object);
    EXPECT_TRUE(z->items[3].fields.empty());
    // A member written as null is found and has type Null, whereas a missing member gives a null
    // pointer.
    const SkJson* inner = v.Get("a")->Get("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->type, SkJson::Null);
    EXPECT_EQ(v.Get("missing"), nullptr);
    const SkJson empty = Parsed(" [ ] ");
    EXPECT_EQ(empty.type, SkJson::Array);
    EXPECT_TRUE(empty.items.empty());
}

TEST(SkJson, TypedLookUpsFallBackOnMissingOrOtherKinds)
{
    const SkJson v = Parsed(R"({"f": 2.5, "i": -7.9, "big": 1e12, "small": -1e12, "huge": 1e300, "b": true,
                                "no": false, "s": "text", "n": null})");
    EXPECT_EQ(v.Float("f", 9), 2.5f);
    EXPECT_EQ(v.Float("s", 9), 9.0f);
    EXPECT_EQ(v.Float("missing", 9), 9.0f);
    EXPECT_EQ(v.Float("huge", 0), FLT_MAX);
    // The fraction is cut off towards zero; rounding down would give -8.
    EXPECT_EQ(v.Int("i", 0), -7);
    // Numbers beyond the int range stop at its ends instead of wrapping.
    EXPECT_EQ(v.Int("big", 0), 2147483647);
    EXPECT_EQ(v.Int("small", 0), -2147483647 - 1);
    // A member of another kind counts as missing: true is not read as 1, and the number f further
    // down is not read as a flag.
    EXPECT_EQ(v.Int("b", 5), 5);
    EXPECT_EQ(v.Int("missing", 5), 5);
    EXPECT_TRUE(v.Flag("b", false));
    EXPECT_FALSE(v.Flag("no", true));
    EXPECT_TRUE(v.Flag("f", true));
    EXPECT_FALSE(v.Flag("missing", false));
    EXPECT_STREQ(v.Text("s", "x"), "text");
    EXPECT_STREQ(v.Text("n", "x"), "x");
    EXPECT_STREQ(v.Text("missing", "x"), "x");
}

TEST(SkJson, ToFloatHoldsTheFloatRange)
{
    EXPECT_EQ(SkJson_ToFloat(1.5), 1.5f);
    EXPECT_EQ(SkJson_ToFloat(1e300), FLT_MAX);
    EXPECT_EQ(SkJson_ToFloat(-1e300), -FLT_MAX);
    // NaN compares false with both limits, so clamping alone would let it through; it becomes 0.
    EXPECT_EQ(SkJson_ToFloat(std::nan("")), 0.0f);
}

TEST(SkJson, ErrorsSayWhyAndWhere)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "unexpected end at offset 0"},
        {"   ", "unexpected end at offset 3"},
        {"[1, 2", "expected ',' or ']' at offset 5"},
        {"[1 2]", "expected ',' or ']' at offset 3"},
        {"{\"a\" 1}", "expected ':' at offset 5"},
        {"{\"a\": 1 \"b\": 2}", "expected ',' or '}' at offset 8"},
        {"{1: 2}", "expected a member name at offset 1"},
        {"{\"a\": 1,}", "expected a member name at offset 8"},
        {"\"open", "unterminated string at offset 5"},
        {"\"ends in \\", "unterminated string at offset 10"},
        {"\"\\u12\"", "short \\u escape at offset 3"},
        {"\"\\u12G4\"", "bad \\u escape at offset 3"},
        {"tru", "bad value at offset 0"},
        {"1.2.3", "bad value at offset 0"},
        {"1 2", "text after the value at offset 2"},
        {"null x", "text after the value at offset 5"},
        {"{\"k\": [}", "bad value at offset 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
    // A failure without a place for the message is still a failure.
    SkJson v;
    EXPECT_FALSE(SkJson_Parse("[", 1, &v, nullptr));
    // The text is read only up to its length.
    const char text[] = "[1]]";
    // Only the first three characters, [1], are passed. Reading the fourth would fail with text
    // after the value.
    EXPECT_TRUE(SkJson_Parse(text, 3, &v, nullptr));
}

TEST(SkJson, NestingIsLimited)
{
    // The outermost value and 64 levels within it are read; one level more is refused where it starts.
    const std::string ok = std::string(65, '[') + std::string(65, ']');
    SkJson v;
    std::string error;
    EXPECT_TRUE(SkJson_Parse(ok.data(), ok.size(), &v, &error)) << error;
    const std::string deep = std::string(66, '[') + std::string(66, ']');
    EXPECT_FALSE(SkJson_Parse(deep.data(), deep.size(), &v, &error));
    // The 66th bracket stands at offset 65, since offsets start at 0.
    EXPECT_EQ(error, "nesting too deep at offset 65");
    const std::string objects = std::string(R"({"a":)") + R"({"a":)" + "1}}";
    // Each look-up sees only the members of its own object, so the same name can be used at both
    // levels.
    EXPECT_EQ(Parsed(objects).Get("a")->Get("a")->number, 1);
}
