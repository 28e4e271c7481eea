/*
 * Checks that the fonts of the game manifest can draw the texts they are needed for. The Python
 * manifest reader prints one line per font, which is parsed into records, and a small scanner
 * collects the characters inside the string literals of the game's C++ sources. The scanner is
 * tested on its own first. Each font is then rendered to an atlas and checked for the Spanish
 * letters, its line height and a glyph for each character the scanner found.
 */
#include "AssetTools.h"

#include "gamedata/FontWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
struct SManifestFont
{
    // A blank line leaves this at -1, which the range check in the line-height test rejects.
    int index = -1;
    std::string file;
    int size = 0;
    std::vector<uint16_t> chars;
};

// The fonts of the game manifest, through the manifest reader.
std::vector<SManifestFont> ManifestFonts()
{
    SToolRun run = Assets_RunPython("tools/assets/manifest.py", {"--fonts", Assets_Source("assets/game.manifest")});
    // EXPECT is used because ASSERT needs a function returning void; after a failure the output is
    // still parsed.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<SManifestFont> fonts;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        SManifestFont f;
        std::string chars;
        // Fields are split at white space, so a file name cannot contain a space. A line "0 a.ttf
        // 16 65,66" gives index 0, size 16 and the characters 65 and 66.
        fields >> f.index >> f.file >> f.size >> chars;
        std::istringstream list(chars);
        std::string code;
        while (std::getline(list, code, ','))
            f.chars.push_back(static_cast<uint16_t>(std::stoi(code)));
        fonts.push_back(f);
    }
    return fonts;
}

void AppendUtf8(const std::string& bytes, std::set<char32_t>& out)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const unsigned char c = bytes[i];
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For C3 B1, extra is 1, C3 & 1F is 3, and (3 << 6) | 31 gives F1, the letter ñ. The
        // input has to be valid UTF-8, since continuation bytes are not checked.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < bytes.size(); ++k)
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        out.insert(cp);
        i += extra + 1;
    }
}

// The characters of the string literals of a C++ source: comments and character literals are skipped, escapes are
// decoded, raw strings are read as written. Control characters and '#' (a line break in the game's texts) are left
// out, since they are never drawn as glyphs.
std::set<char32_t> LiteralCharacters(const std::string& src)
{
    // Each branch moves i past a whole comment or literal, so a quote inside a comment opens no
    // string and "//" inside a string opens no comment. An unclosed comment ends the scan.
    std::set<char32_t> out;
    size_t i = 0;
    while (i < src.size())
    {
        if (src.compare(i, 2, "//") == 0)
            i = src.find('\n', i) == std::string::npos ? src.size() : src.find('\n', i);
        else if (src.compare(i, 2, "/*") == 0)
            i = src.find("*/", i + 2) == std::string::npos ? src.size() : src.find("*/", i + 2) + 2;
        else if (src[i] == '\'')
        {
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal.
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
        }
        else if (src[i] == '"' && i > 0 && src[i - 1] == 'R')
        {
            // The delimiter between the quote and the bracket is part of the closing mark:
            // R"x(C")x" ends at )x", so the quote after C is content. This branch must come before
            // the plain string one, which would stop at that quote.
            const size_t open = src.find('(', i);
            const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
            const size_t end = src.find(close, open);
            AppendUtf8(src.substr(open + 1, end - open - 1), out);
            i = end == std::string::npos ? src.size() : end + close.size();
        }
        else if (src[i] == '"')
        {
            // Bytes are collected for the whole literal and decoded at the end, so a character
            // written as two \x escapes is still read as one.
            std::string bytes;
            for (++i; i < src.size() && src[i] != '"'; ++i)
            {
                if (src[i] != '\\')
                {
                    bytes += src[i];
                    continue;
                }
                const char e = src[++i];
                static const std::map<char, char> simple = {{'n', '\n'},  {'t', '\t'}, {'r', '\r'}, {'0', '\0'},
                                                            {'\\', '\\'}, {'"', '"'},  {'\'', '\''}};
                if (simple.count(e))
                    bytes += simple.at(e);
                else if (e == 'x')
                {
                    size_t used = 0;
                    // At most two hex digits are read. Adding their number leaves i on the last
                    // digit, and the loop's own step moves past it.
                    bytes += static_cast<char>(std::stoi(src.substr(i + 1, 2), &used, 16));
                    i += used;
                }
                else
                    bytes += e;
            }
            ++i;
            AppendUtf8(bytes, out);
        }
        else
            ++i;
    }
    std::set<char32_t> drawn;
    for (char32_t c : out)
        if (c >= 32 && c != '#' && c != 127) drawn.insert(c);
    return drawn;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(AssetFonts, LiteralScannerReadsOnlyStringLiterals)
{
    // The q and w in comments and the quote in the character literal must be skipped. The quote in
    // the expected set comes from the escaped one and the raw string; the line break and # are
    // filtered out.
    const std::string src = "// \"q\" in a comment\n"
                            "/* \"w\" */ char c = '\"'; auto a = \"Ab\\\"\\x41\\n#\";\n"
                            "auto b = u8\"\xC3\xB1\xC2\xBF\"; auto r = R\"x(C\")x\";\n";
    const std::set<char32_t> expected = {U'A', U'b', U'"', U'\u00F1', U'\u00BF', U'C'};
    EXPECT_EQ(LiteralCharacters(src), expected);
}

TEST(AssetFonts, EveryListedCharacterRendersAtTheLineHeightTheScreensExpect)
{
    const std::vector<SManifestFont> fonts = ManifestFonts();
    ASSERT_EQ(fonts.size(), 6u);
    // Line heights the layouts were made for: menu text, overlay titles, screen titles, zombie titles, a copy of
    // the menu font, the small second label line.
    const int lineHeights[6] = {23, 34, 66, 66, 23, 14};
    const std::u32string spanish = U"áéíóúñÁÉÍÓÚÑü¿¡";
    for (const SManifestFont& f : fonts)
    {
        // The index picks an element of lineHeights below, so a value out of range must stop the
        // test here.
        ASSERT_GE(f.index, 0);
        ASSERT_LT(f.index, 6);
        for (char32_t c : spanish)
            EXPECT_NE(std::find(f.chars.begin(), f.chars.end(), c), f.chars.end())
                << "font " << f.index << " lacks U+" << std::hex << unsigned(c);
        SGDFontAtlas atlas;
        ASSERT_TRUE(GD_RenderFont(f.file, f.size, f.chars, 1024, atlas)) << f.file;
        // Rendering can succeed while a character has no glyph, so the counts are compared as
        // well.
        EXPECT_EQ(atlas.glyphs.size(), f.chars.size()) << "font " << f.index << " has characters without glyphs";
        // A difference of up to 2 is accepted: for 23, anything from 21 to 25.
        EXPECT_NEAR(atlas.lineHeight, lineHeights[f.index], 2) << "font " << f.index;
    }
}

TEST(AssetFonts, EveryCharacterOfTheGameTextsHasAGlyphInEveryFont)
{
    std::set<char32_t> used;
    // Without a game directory the set stays empty, and the test then only checks that each font
    // renders.
    const fs::path game = Assets_Source("game");
    if (fs::is_directory(game))
        for (const auto& e : fs::recursive_directory_iterator(game))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".inc")
                for (char32_t c : LiteralCharacters(ReadFile(e.path())))
                    used.insert(c);
    for (const SManifestFont& f : ManifestFonts())
    {
        SGDFontAtlas atlas;
        ASSERT_TRUE(GD_RenderFont(f.file, f.size, f.chars, 1024, atlas));
        // The rendered glyphs are compared, not the manifest's list, so a listed character that
        // got no glyph is also reported.
        std::set<char32_t> glyphs;
        for (const SGDGlyph& g : atlas.glyphs)
            glyphs.insert(g.ch);
        for (char32_t c : used)
            EXPECT_TRUE(glyphs.count(c)) << "font " << f.index << " has no glyph for U+" << std::hex << unsigned(c);
    }
}
