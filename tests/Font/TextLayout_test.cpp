// Splitting text into lines (hard breaks, '#' in old-format data, wrapping) and measuring it.
#include "gamedata/FontWriter.h"

#include "Files/Font/FontTable.h"
#include "Files/Font/Text.h"
#include "Files/Font/TextCodec.h"
#include "Files/Font/TextLayout.h"
#include "Files/Font/TextBuiltins.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Runner/EmbeddedResources.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Letters advance 10, a space 4, other printable characters 6; lines are 20 high.
struct SFixedFont
{
    std::vector<uint8_t> image;
    explicit SFixedFont(int count = 1)
    {
        SGDFont font;
        font.name = "fixed";
        for (uint16_t c = 32; c < 127; ++c)
        {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            font.glyphs.push_back({c, 0, 0, 8, 20, static_cast<int16_t>(c == ' ' ? 4 : letter ? 10 : 6), 0});
        }
        CGameDataWriter writer;
        GD_WriteFont(writer, std::vector<std::optional<SGDFont>>(static_cast<size_t>(count), font), {});
        image = writer.Build();
        const uint32_t off = writer.ChunkDataOffset("FONT");
        uint32_t size;
        std::memcpy(&size, image.data() + off - 4, 4);
        Font_Init();
        Font_LoadChunk(image.data() + off, size, image.data(), image.size());
    }
    const CFontOV* Font() const { return Font_Data(0); }
};

std::vector<std::string> Split(const char* text, int width, const CFontOV* font, bool newFormat = false)
{
    TStringList list;
    GR_Text_SplitLines(list, text, width, font, newFormat);
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
    {
        std::vector<uint16_t> chars(list.Line(i), list.Line(i) + WideStrLen(list.Line(i)));
        lines.push_back(Text_EncodeUTF8(chars));
    }
    return lines;
}

using Lines = std::vector<std::string>;
} // namespace

TEST(TextLayout, SplittingTable)
{
    SFixedFont fixed;
    const CFontOV* font = fixed.Font();
    const struct
    {
        const char* text;
        int width;
        bool newFormat;
        Lines expected;
    } cases[] = {
        {"A#B", -1, false, {"A", "B"}},
        {"A#B", -1, true, {"A#B"}},
        {"A\\#B", -1, false, {"A#B"}},
        {"A\\##B", -1, false, {"A#", "B"}},
        {"one\r\ntwo", -1, false, {"one", "two"}},
        {"one\n\rtwo", -1, false, {"one", "two"}},
        {"one\n\ntwo", -1, false, {"one", "", "two"}},
        {"one\rtwo\n", -1, false, {"one", "two"}},
        {"", -1, false, {}},
        {"\n", -1, false, {""}},
        // Wrapped: only CR breaks; a line feed is measured like any character.
        {"ab\ncd", 1000, false, {"ab\ncd"}},
        {"ab#cd", 1000, false, {"ab", "cd"}},
        // "aa bb cc": each word 20 wide, a space 4: "aa bb" is 44.
        {"aa bb cc", 44, false, {"aa bb", "cc"}},
        {"aa bb cc", 43, false, {"aa", "bb", "cc"}},
        {"aa bb cc", 100, false, {"aa bb cc"}},
        // A word wider than the width stands alone, uncut.
        {"aaaaaa bb", 30, false, {"aaaaaa", "bb"}},
        {"bb aaaaaa cc", 30, false, {"bb", "aaaaaa", "cc"}},
        // Width 0, or a first character wider than the width, draws nothing.
        {"aa bb", 0, false, {}},
        {"aa bb", 5, false, {}},
        // Leading spaces are kept (not measured), trailing ones dropped.
        {"  aa bb", 24, false, {"  aa", "bb"}},
        {"aa   bb", 24, false, {"aa", "  bb"}},
        // A space before a word too wide for any line goes with the break; spaces left over at the end make no line.
        {" aaaaaa bb", 30, false, {"aaaaaa", "bb"}},
        {"aa bb   ", 44, false, {"aa bb"}},
        {"   ", 10, false, {}},
        {"é ü", -1, false, {"é ü"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.text, c.width, font, c.newFormat), c.expected) << "text '" << c.text << "' width " << c.width;
}

// No text leaves a list of lines empty, whatever it held before.
TEST(TextLayout, NoTextLeavesNoLines)
{
    TStringList list;
    GR_Text_SplitLines(list, "a#b", -1, nullptr, false);
    ASSERT_EQ(list.Count(), 2);
    GR_Text_SplitLines(list, nullptr, -1, nullptr, false);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TextLayout, MeasuringMatchesTheLinesAndTheFont)
{
    SFixedFont fixed;
    GR_Text_SetFont(0);
    EXPECT_EQ(GR_Text_GetFont(), 0);
    EXPECT_EQ(GR_Text_GetWidth("aa#bbb", -1), 30);
    EXPECT_EQ(GR_Text_GetWidth("", -1), 0);
    EXPECT_EQ(GR_Text_GetWidth("aa bb cc", 44), 44);
    EXPECT_EQ(GR_Text_GetHeight("a#b#c", -1, -1), 60);
    EXPECT_EQ(GR_Text_GetHeight("a#b#c", 30, -1), 20 + 2 * 30);
    EXPECT_EQ(GR_Text_GetHeight("", -1, -1), 0);
    EXPECT_EQ(GR_Text_GetHeight("aa bb cc", -1, 43), 60);

    GR_Text_SetHAlign(7);
    EXPECT_EQ(GR_Text_GetHAlign(), 0);
    GR_Text_SetHAlign(2);
    GR_Text_SetVAlign(1);
    EXPECT_EQ(GR_Text_GetHAlign(), 2);
    EXPECT_EQ(GR_Text_GetVAlign(), 1);
    GR_Text_SetFont(55); // not a font: the default font
    EXPECT_EQ(GR_Text_GetFont(), -1);
    GR_Text_Reset();
    EXPECT_EQ(GR_Text_GetHAlign(), 0);
    EXPECT_EQ(GR_Text_GetVAlign(), 0);
    GR_Text_Free();
}

TEST(TextLayout, DefaultFontMeasuresWithTheDebugGlyphs)
{
    Font_Init();
    GR_Text_SetFont(-1);
    // Widths are the advances of the debug glyph table; every debug glyph is 13 to 15 high.
    EXPECT_EQ(GR_Text_GetWidth("A0 ", -1),
              g_DebugFontGlyphs['A' - 32][2] + g_DebugFontGlyphs['0' - 32][2] + g_DebugFontGlyphs[0][2]);
    EXPECT_EQ(g_DebugFontGlyphs[0][2], 7);
    const CFontOV* font = GR_Text_PrepareFont();
    EXPECT_STREQ(font->GetFaceName(), "debug");
    EXPECT_FLOAT_EQ(font->m_edge, 0.5f);
    EXPECT_GE(font->GetLineHeight(), 13);
    EXPECT_LE(font->GetLineHeight(), 15);
    // Characters past 136 fall outside the table and have no glyph.
    EXPECT_EQ(GR_Text_GetWidth("\xc3\xa9", -1), 0);
    GR_Text_Free();
}

TEST(TextBuiltins, RegisteredRowsMeasureAndSetState)
{
    SFixedFont fixed;
    Text_RegisterBuiltins();
    // Each call goes through the registry, its arguments made before and released after it.
    Test_CallBuiltinValue("draw_set_font", {0.0});
    EXPECT_EQ(GR_Text_GetFont(), 0);
    Test_CallBuiltinValue("draw_set_halign", {1.0});
    Test_CallBuiltinValue("draw_set_valign", {2.0});
    EXPECT_EQ(GR_Text_GetHAlign(), 1);
    EXPECT_EQ(GR_Text_GetVAlign(), 2);
    RValue w = Test_CallBuiltinValue("string_width", {"aa#bbb"});
    EXPECT_EQ(w.Kind(), KIND_REAL);
    EXPECT_DOUBLE_EQ(w.val, 30);
    EXPECT_DOUBLE_EQ(Test_CallBuiltinValue("string_height", {"a#b#c"}).val, 60);
    EXPECT_DOUBLE_EQ(Test_CallBuiltinValue("string_height_ext", {"a#b#c", 30.0, -1.0}).val, 80);
    EXPECT_DOUBLE_EQ(Test_CallBuiltinValue("string_width_ext", {"aa bb cc", 99.0, 43.0}).val, 20);
    // Numbers are measured in their text form.
    EXPECT_DOUBLE_EQ(Test_CallBuiltinValue("string_width", {12.0}).val, 12);
    // Both spellings of the colour forms are registered with the same routine.
    int a = -1, b = -1;
    EXPECT_TRUE(Builtin_FindByName("draw_text_ext_transformed_colour", &a));
    EXPECT_TRUE(Builtin_FindByName("draw_text_ext_transformed_color", &b));
    EXPECT_EQ(g_pBuiltins[a].function, g_pBuiltins[b].function);
    EXPECT_EQ(g_pBuiltins[a].argCount, 13);
    F_DrawSetHalign_Direct(7);
    EXPECT_EQ(GR_Text_GetHAlign(), 0);
    GR_Text_Free();
}

// A run draws its text in the default font until the game sets one, whatever fonts it has: a process of its own shows
// the run's start.
TEST(TextBuiltins, ARunStartsInTheDefaultFont)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int width = g_DebugFontGlyphs['A' - 32][2];
    EXPECT_EXIT(
        {
            SFixedFont fixed(2);
            Text_RegisterBuiltins();
            std::fprintf(stderr, "font %d width %g\n", GR_Text_GetFont(),
                         Test_CallBuiltinValue("string_width", {"A"}).val);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "font -1 width " + std::to_string(width) + "\n");
}
