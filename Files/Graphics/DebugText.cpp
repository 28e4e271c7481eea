/*
 * Turns text into textured quads in the shared vertex batch, using one font texture and a table of
 * glyph rectangles. DebugText_InitFont has to run first, as the drawers use whatever texture it
 * stored. The formatting functions expand their arguments into a local line buffer and pass it to
 * DebugText_DrawString, which places the glyphs from left to right.
 */
#include "Files/Graphics/DebugText.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/EmbeddedResources.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kFontEntry = 15;
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 136;
constexpr float kImageWidth = 256.0f;
constexpr float kImageHeight = 128.0f;

int s_FontIndex = -1;
SGLTexture* s_Font = nullptr;
float s_LineHeight = 15.0f;

// A glyph is four bytes: left, top, width and height in font image pixels. Codes outside the table
// give null, which callers must check.
const unsigned char* Glyph(unsigned char code)
{
    return code >= kFirstGlyph && code <= kLastGlyph ? g_DebugFontGlyphs[code - kFirstGlyph] : nullptr;
}

void Vertex(SVertexPCT* v, float x, float y, float z, uint32_t colour, float u, float tv)
{
    v->x = x;
    v->y = y;
    v->z = z;
    v->colour = colour;
    v->u = u;
    v->v = tv;
}

// printf into the 2048-byte line buffer of the debug text.
void Format(char* out, const char* format, va_list args)
{
    std::vsnprintf(out, 2048, format, args);
}
} // namespace

void DebugText_InitFont()
{
    // The remembered index may have been freed or now belong to another texture, so its texture
    // pointer is compared too before the font is reused.
    if (s_Font == nullptr || !GR_Texture_Exists(s_FontIndex) || GR_Texture_GetGLTexture(s_FontIndex) != s_Font)
    {
        const void* image = EmbeddedResources_GetData(kFontEntry);
        s_FontIndex = image != nullptr ? GR_Texture_CreateFromData(image, EmbeddedResources_GetSize(kFontEntry)) : -1;
        s_Font = GR_Texture_Exists(s_FontIndex) ? GR_Texture_GetGLTexture(s_FontIndex) : nullptr;
    }
    s_LineHeight = static_cast<float>(Glyph('@')[3]) + 2.0f;
}

SGLTexture* DebugText_FontTexture()
{
    return s_Font;
}

float DebugText_LineHeight()
{
    return s_LineHeight;
}

int DebugText_DrawString(uint32_t colour, const char* text, int count, float x, float y, float xscale, float yscale)
{
    if (text == nullptr || count < 1) return 0;
    // The comparison is made in size_t, so a count of 0x7FFFFFFF simply means the whole string.
    const int length = static_cast<int>(std::min<size_t>(std::strlen(text), static_cast<size_t>(count)));
    // Space is reserved as if each character drew a quad, and the surplus is handed back at the
    // end. For "ab c" 16 vertices are reserved, 12 used and 4 returned; without the return the
    // batch would keep vertices that were never written.
    const int reserved = 4 * length;
    auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(s_Font, sizeof(SVertexPCT), length, QUAD_ROUND));
    if (v == nullptr) return 0;
    float pen = std::trunc(x);
    const float top = std::trunc(y);
    int used = 0;
    for (int i = 0; i < length; ++i)
    {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code == '\t')
        {
            // Tab stops are multiples of 64 in absolute x, not counted from the start of the text,
            // and ignore xscale. A pen at 70 moves to 128, while one exactly at 64 stays there.
            pen = std::trunc((pen + 63.0f) / 64.0f) * 64.0f;
            continue;
        }
        const unsigned char* g = Glyph(code);
        // Codes without a glyph neither draw nor move the pen.
        if (g == nullptr) continue;
        const float advance = g[2] * xscale;
        if (code != ' ')
        {
            const float bottom = top + g[3] * yscale;
            const float u0 = g[0] / kImageWidth, v0 = g[1] / kImageHeight;
            const float u1 = (g[0] + g[2]) / kImageWidth, v1 = (g[1] + g[3]) / kImageHeight;
            // The corners go round the quad from the top left: top right, bottom right, bottom
            // left.
            Vertex(v++, pen, top, 0.7f, colour, u0, v0);
            Vertex(v++, pen + advance, top, 0.7f, colour, u1, v0);
            Vertex(v++, pen + advance, bottom, 0.7f, colour, u1, v1);
            Vertex(v++, pen, bottom, 0.7f, colour, u0, v1);
            used += 4;
        }
        pen += advance;
    }
    GR_Batch_ReturnVerts(reserved - used);
    return static_cast<int>(pen - x);
}

float DebugText_Printf(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
{
    char line[2048];
    va_list args;
    va_start(args, format);
    Format(line, format, args);
    va_end(args);
    // Four copies shifted diagonally by one pixel form the outline. They are drawn before the text
    // so that it ends up on top.
    DebugText_DrawString(outline, line, 0x7FFFFFFF, x - 1, y - 1, 1, 1);
    DebugText_DrawString(outline, line, 0x7FFFFFFF, x + 1, y - 1, 1, 1);
    DebugText_DrawString(outline, line, 0x7FFFFFFF, x - 1, y + 1, 1, 1);
    DebugText_DrawString(outline, line, 0x7FFFFFFF, x + 1, y + 1, 1, 1);
    return static_cast<float>(DebugText_DrawString(colour, line, 0x7FFFFFFF, x, y, 1, 1) + 2);
}

void DebugText_PrintCentred(uint32_t colour, float y, float width, const char* format, ...)
{
    char line[2048];
    va_list args;
    va_start(args, format);
    Format(line, format, args);
    va_end(args);
    // With a width of 200 and text 101 wide, x is (201 - 101) / 2 = 50.
    const float x = (width + 1.0f - DebugText_GetWidth(line, 0x7FFFFFFF)) * 0.5f;
    DebugText_DrawString(colour, line, 0x7FFFFFFF, x, y, 1, 1);
}

void DebugText_PrintAt(uint32_t colour, float x, float y, const char* format, ...)
{
    char line[2048];
    va_list args;
    va_start(args, format);
    Format(line, format, args);
    va_end(args);
    DebugText_DrawString(colour, line, 0x7FFFFFFF, x, y, 1, 1);
}

float DebugText_GetWidth(const char* text, int count)
{
    if (text == nullptr || count < 1) return 0.0f;
    int width = 0;
    for (int i = 0; i < count && text[i] != '\0'; ++i)
    {
        // Tabs have no glyph and so add nothing here, although drawing them moves the pen.
        const unsigned char* g = Glyph(static_cast<unsigned char>(text[i]));
        if (g != nullptr) width += g[2];
    }
    return static_cast<float>(width);
}

void DebugText_DrawRect(uint32_t colour, float x, float y, float width, float height)
{
    auto* v = static_cast<SVertexPCT*>(
        GR_Batch_AllocVerts(PR_TRIANGLESTRIP, GR_D3D_GetWhiteTexture(), sizeof(SVertexPCT), 4));
    if (v == nullptr) return;
    // Strip order is bottom left, top left, bottom right, top right, so the two triangles share
    // the diagonal between the middle two.
    Vertex(v++, x, y + height, 0, colour, 0, 0);
    Vertex(v++, x, y, 0, colour, 0, 0);
    Vertex(v++, x + width, y + height, 0, colour, 0, 0);
    Vertex(v, x + width, y, 0, colour, 0, 0);
}
