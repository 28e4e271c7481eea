// The elements of one drawn frame of the game, told apart by the pixels each drawing built-in changed: while the
// capture exists, every text, sprite, background and rectangle built-in is wrapped so that the window's pixels are
// read before and after the call. A text element's pixels are the ones its call changed; any element's box is the
// bounding box of its pixels. The checks of the screens are built on them: text inside another element's box, text
// cut at the window's edge, elements hidden by what is drawn after them, button glyphs set badly in a line of text.
#pragma once

#include "Files/Code/Builtins.h"
#include "Files/Font/Text.h"
#include "Files/Font/TextLayout.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/HeaderChunk.h"
#include "game/Unit.h"
#include "gamedata/TexturePageWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace screens
{
struct SBox
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive; empty when x1 < x0
    bool Empty() const { return x1 < x0 || y1 < y0; }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    int Area() const { return Empty() ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

struct SElement
{
    std::string call;   // the built-in
    std::string text;   // the text drawn (text built-ins)
    double number = -1; // the first argument of a sprite or background built-in (its index)
    bool isText = false;
    // Where an unscaled text call put its lines, as the text drawer places them: the first line's top, the distance
    // from line to line (0 for scaled calls, which are not placed here) and the number of lines; and the width of a
    // space in the font it was drawn with.
    double lineTop = 0;
    int linePitch = 0, lineCount = 0, spaceWidth = 0;
    std::vector<int> pixels;    // window pixel indices the call changed (y * width + x, top row first)
    std::vector<uint32_t> was;  // their colours before the call (0xAABBGGRR)
    std::vector<uint32_t> drew; // and after it
    SBox box;
};

// A frame's pixels, top row first, 0xAABBGGRR.
struct SFrame
{
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;
    uint32_t At(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};

inline int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// The pixels of the framebuffer being drawn into: a surface's rows are stored top row first, the window's bottom row
// first.
inline SFrame ReadFrame(int width, int height)
{
    GR_Batch_Flush();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    SFrame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(static_cast<size_t>(width) * height);
    std::vector<uint32_t> rows(frame.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(bound != 0 ? y : height - 1 - y) * width], width,
                    &frame.rgba[static_cast<size_t>(y) * width]);
    return frame;
}

// Writes a frame as a PNG (for a failure's message).
inline void SaveFrame(const SFrame& frame, const std::string& path)
{
    std::vector<uint8_t> bytes(frame.rgba.size() * 4);
    for (size_t i = 0; i < frame.rgba.size(); ++i)
        for (int c = 0; c < 4; ++c)
            bytes[i * 4 + c] = static_cast<uint8_t>(c == 3 ? 0xFF : (frame.rgba[i] >> (8 * c)) & 0xFF);
    const std::vector<uint8_t> png = GD_EncodePNG(frame.width, frame.height, bytes);
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
}

class CElementCapture
{
public:
    // A pixel counts as changed when a channel moved by more than this.
    static constexpr int kChanged = 40;

    CElementCapture(int width, int height)
    {
        State().width = width;
        State().height = height;
        State().elements.clear();
        State().on = false;
        static const char* const kNames[] = {"draw_text",
                                             "draw_text_ext",
                                             "draw_text_transformed",
                                             "draw_text_ext_transformed",
                                             "draw_text_colour",
                                             "draw_text_transformed_colour",
                                             "draw_text_ext_colour",
                                             "draw_text_ext_transformed_colour",
                                             "draw_self",
                                             "draw_sprite",
                                             "draw_sprite_ext",
                                             "draw_sprite_stretched",
                                             "draw_sprite_stretched_ext",
                                             "draw_background",
                                             "draw_background_ext",
                                             "draw_background_stretched",
                                             "draw_rectangle",
                                             "draw_rectangle_colour"};
        static_assert(sizeof(kNames) / sizeof(kNames[0]) <= kSlots);
        for (const char* name : kNames)
        {
            int id = -1;
            if (!Builtin_FindByName(name, &id)) continue;
            BuiltinFunc original = nullptr;
            Builtin_GetByIndex(id, nullptr, &original, nullptr, nullptr);
            const size_t n = m_names.size();
            State().originals[n] = original;
            State().names[n] = name;
            m_names.push_back(name);
            Builtin_SetFunction(name, Wrappers()[n]);
        }
    }
    ~CElementCapture()
    {
        for (size_t n = 0; n < m_names.size(); ++n)
            Builtin_SetFunction(m_names[n].c_str(), State().originals[n]);
        State().elements.clear();
    }
    CElementCapture(const CElementCapture&) = delete;
    CElementCapture& operator=(const CElementCapture&) = delete;

    // Records the elements of the frames run while it is on.
    void Start()
    {
        State().elements.clear();
        State().on = true;
    }
    void Stop() { State().on = false; }
    const std::vector<SElement>& Elements() const { return State().elements; }
    // The picture as the last recorded call left it: the frame as drawn, before it is shown in the window.
    const SFrame& Last() const { return State().last; }

private:
    static constexpr size_t kSlots = 24;
    struct SState
    {
        int width = 0, height = 0;
        bool on = false;
        std::vector<SElement> elements;
        SFrame last;
        BuiltinFunc originals[kSlots] = {};
        std::string names[kSlots];
    };
    static SState& State()
    {
        static SState state;
        return state;
    }
    template <size_t N> static TK_BUILTIN(Wrap)
    {
        SState& s = State();
        if (!s.on)
        {
            s.originals[N](result, self, other, argc, args);
            return;
        }
        SElement e;
        e.call = s.names[N];
        e.isText = e.call.rfind("draw_text", 0) == 0;
        if (e.isText && argc >= 3) e.text = Unit_TextOf(args[2]);
        if (e.isText && e.call.find("transformed") == std::string::npos) PlaceLines(e, argc, args);
        const SFrame before = ReadFrame(s.width, s.height);
        s.originals[N](result, self, other, argc, args);
        SFrame after = ReadFrame(s.width, s.height);
        if (!e.isText && argc >= 1 && args[0].Kind() != KIND_STRING) e.number = Unit_Real(args[0]);
        SBox& box = e.box;
        box = {s.width, s.height, -1, -1};
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
            {
                const uint32_t a = before.At(x, y), b = after.At(x, y);
                if (ChannelDistance(a, b) <= kChanged) continue;
                e.pixels.push_back(y * s.width + x);
                e.was.push_back(a);
                e.drew.push_back(b);
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
        if (!e.pixels.empty()) s.elements.push_back(std::move(e));
        s.last = std::move(after);
    }
    // The lines of a draw_text, draw_text_ext, draw_text_colour or draw_text_ext_colour call with the font and
    // alignment in effect.
    static void PlaceLines(SElement& e, int argc, const RValue* args)
    {
        const bool ext = e.call.find("_ext") != std::string::npos;
        if (argc < (ext ? 5 : 3)) return;
        CFontOV* font = GR_Text_PrepareFont();
        if (font == nullptr) return;
        const int separation = ext ? static_cast<int>(Unit_Real(args[3])) : -1;
        const int wrap = ext ? static_cast<int>(Unit_Real(args[4])) : -1;
        TStringList lines;
        GR_Text_SplitLines(lines, e.text.c_str(), wrap, font, g_bNewFormatData);
        e.linePitch = separation < 0 ? font->GetLineHeight() : separation;
        e.lineCount = lines.Count();
        e.lineTop = Unit_Real(args[1]);
        if (GR_Text_GetVAlign() == 1)
            e.lineTop -= (e.linePitch * e.lineCount) / 2;
        else if (GR_Text_GetVAlign() == 2)
            e.lineTop -= e.linePitch * e.lineCount;
        e.spaceWidth = GR_Text_GetWidth(" ", -1);
    }
    template <size_t... I> static const BuiltinFunc* MakeWrappers(std::index_sequence<I...>)
    {
        static const BuiltinFunc wrappers[] = {&Wrap<I>...};
        return wrappers;
    }
    static const BuiltinFunc* Wrappers() { return MakeWrappers(std::make_index_sequence<kSlots>()); }

    std::vector<std::string> m_names;
};

inline std::string Describe(const SElement& e)
{
    std::ostringstream out;
    out << e.call;
    if (e.isText)
        out << " \"" << e.text << "\"";
    else
        out << "(" << e.number << ")";
    out << " at " << e.box.x0 << "," << e.box.y0 << ".." << e.box.x1 << "," << e.box.y1;
    return out.str();
}

// A backdrop covers more than a third of the window: backgrounds, covers and bands that texts stand on.
inline bool Backdrop(const SElement& e, const SFrame& frame)
{
    return e.box.Area() * 3 > frame.width * frame.height;
}

// Whether a picture with the letters of a text on one side only is set into the text's line, before its first word
// or after its last: those letters lie within one line's height of it, its middle lies between the line's highest
// letter pixel and its baseline, and the text is not a label on another element (a button) that the picture lies
// outside of.
inline bool LeadsOrEnds(const std::vector<SElement>& elements, const SElement& g, const SElement& t, int before,
                        int after, int highest, int baseline)
{
    const int cx = (g.box.x0 + g.box.x1) / 2, cy = (g.box.y0 + g.box.y1) / 2;
    if (before == INT_MIN && after > g.box.x1 + t.linePitch) return false;
    if (after == INT_MAX && before < g.box.x0 - t.linePitch) return false;
    if (cy < highest || cy > baseline) return false;
    for (const SElement& e : elements)
    {
        if (e.isText || &e == &g) continue;
        const bool holdsText =
            e.box.x0 <= t.box.x0 && e.box.x1 >= t.box.x1 && e.box.y0 <= t.box.y0 && e.box.y1 >= t.box.y1;
        const bool holdsPicture = e.box.x0 <= cx && cx <= e.box.x1 && e.box.y0 <= cy && cy <= e.box.y1;
        if (holdsText && !holdsPicture) return false;
    }
    return true;
}

// The faults of the small pictures set into a line of text, as button glyphs drawn over a run of blanks between two
// words or just before (or after) a word: a picture whose middle lies inside a line of an unscaled text that has
// letters on both sides of it within three lines' height, or on one side only within one line's height (a picture
// further from the only letters beside it, or beside the button a text is the label of, stands apart from them). Its
// gap to those letters is at least 2 pixels (it touches them otherwise) and at most two and a half times the font's
// space width (a glyph in the middle of a run of six blanks leaves about one and a half on each side); its middle
// lies neither below the line's baseline (the bottom row most of the line's letter columns end on) nor above the
// line's highest letter pixel. The last drawing of a text is the one looked at, its shadows drawn before it are not.
inline std::vector<std::string> InlineGlyphFaults(const std::vector<SElement>& elements, const SFrame& final)
{
    std::vector<std::string> faults;
    const int w = final.width;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const SElement& t = elements[i];
        if (!t.isText || t.linePitch <= 0 || t.lineCount <= 0) continue;
        bool redrawn = false;
        for (size_t j = i + 1; j < elements.size(); ++j)
            redrawn = redrawn || (elements[j].isText && elements[j].text == t.text);
        if (redrawn) continue;
        for (const SElement& g : elements)
        {
            const int gw = g.box.x1 - g.box.x0 + 1, gh = g.box.y1 - g.box.y0 + 1;
            if (g.isText || Backdrop(g, final) || gh > t.linePitch + 4 || gw > 2 * t.linePitch) continue;
            const int cx = (g.box.x0 + g.box.x1) / 2, cy = (g.box.y0 + g.box.y1) / 2;
            const int line = static_cast<int>(std::floor((cy - t.lineTop) / t.linePitch));
            if (line < 0 || line >= t.lineCount) continue;
            const int top = static_cast<int>(std::floor(t.lineTop)) + line * t.linePitch;
            const int reach = 3 * t.linePitch;
            int before = INT_MIN, after = INT_MAX, highest = INT_MAX;
            std::map<int, int> columnBottom;
            for (int p : t.pixels)
            {
                const int x = p % w, y = p / w;
                if (y < top || y >= top + t.linePitch) continue;
                highest = std::min(highest, y);
                const auto [column, fresh] = columnBottom.emplace(x, y);
                if (!fresh) column->second = std::max(column->second, y);
                if (x < cx && x >= g.box.x0 - reach) before = std::max(before, x);
                if (x > cx && x <= g.box.x1 + reach) after = std::min(after, x);
            }
            if (before == INT_MIN && after == INT_MAX) continue;
            std::map<int, int> bottoms;
            for (const auto& [x, y] : columnBottom)
                ++bottoms[y];
            const int baseline =
                std::max_element(bottoms.begin(), bottoms.end(), [](auto& a, auto& b) { return a.second < b.second; })
                    ->first;
            if ((before == INT_MIN || after == INT_MAX) &&
                !LeadsOrEnds(elements, g, t, before, after, highest, baseline))
                continue;
            const std::string where = Describe(g) + " in line " + std::to_string(line + 1) + " of " + Describe(t);
            std::vector<std::pair<int, const char*>> gaps;
            if (before != INT_MIN) gaps.emplace_back(g.box.x0 - before - 1, "before");
            if (after != INT_MAX) gaps.emplace_back(after - g.box.x1 - 1, "after");
            for (const auto& [gap, side] : gaps)
            {
                if (gap < 2)
                    faults.push_back(where + ": touches the letters " + side + " it (gap " + std::to_string(gap) +
                                     " px)");
                else if (gap > 5 * t.spaceWidth / 2)
                    faults.push_back(where + ": a gap of " + std::to_string(gap) + " px " + side +
                                     " it, more than two and a half space widths (" + std::to_string(t.spaceWidth) +
                                     " px)");
            }
            if (cy > baseline)
                faults.push_back(where + ": its middle (row " + std::to_string(cy) + ") is below the baseline (row " +
                                 std::to_string(baseline) + ")");
            else if (cy < highest)
                faults.push_back(where + ": its middle (row " + std::to_string(cy) + ") is above the line (row " +
                                 std::to_string(highest) + ")");
        }
    }
    return faults;
}

// The faults of a frame's layout, one line each:
// - a text whose pixels lie partly inside the box of a sprite (a text wholly inside a box stands on it, as a label
//   on its button), or inside the box of another text (a shadow, the same text again, excepted);
// - a text with pixels in the window's last column or row (cut at the edge);
// - a thin rule touching another element's box;
// - a sprite whose pixels were mostly drawn over by later elements or views;
// - a glyph set badly into a line of text (InlineGlyphFaults).
inline std::vector<std::string> LayoutFaults(const std::vector<SElement>& elements, const SFrame& final)
{
    std::vector<std::string> faults;
    const int w = final.width, h = final.height;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const SElement& t = elements[i];
        if (!t.isText) continue;
        for (size_t j = 0; j < elements.size(); ++j)
        {
            const SElement& o = elements[j];
            if (i == j || Backdrop(o, final) || (o.isText && o.text == t.text)) continue;
            size_t inside = 0;
            for (int p : t.pixels)
                if (o.box.Contains(p % w, p / w)) ++inside;
            const bool fault = o.isText ? inside > 0 : inside > 0 && inside < t.pixels.size();
            if (fault)
                faults.push_back(Describe(t) + ": " + std::to_string(inside) + " of " +
                                 std::to_string(t.pixels.size()) + " pixels inside " + Describe(o));
        }
        for (int p : t.pixels)
            if (p % w >= w - 1 || p / w >= h - 1)
            {
                faults.push_back(Describe(t) + ": cut at the window's edge");
                break;
            }
    }
    // A rule (a rectangle a few pixels thin) stands in a gap: it touches no other element's box.
    for (const SElement& r : elements)
    {
        if (r.call.rfind("draw_rectangle", 0) != 0 || std::min(r.box.x1 - r.box.x0, r.box.y1 - r.box.y0) > 2) continue;
        for (const SElement& o : elements)
        {
            if (&o == &r || o.isText || Backdrop(o, final)) continue;
            const bool apart = r.box.x1 < o.box.x0 || o.box.x1 < r.box.x0 || r.box.y1 < o.box.y0 || o.box.y1 < r.box.y0;
            if (!apart) faults.push_back(Describe(r) + ": a rule inside " + Describe(o));
        }
    }
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const SElement& e = elements[i];
        if (e.isText || Backdrop(e, final)) continue;
        // A shadow copy: the same picture drawn again over it.
        bool shadow = false;
        for (size_t j = i + 1; j < elements.size(); ++j)
            shadow = shadow || (!elements[j].isText && elements[j].number == e.number && elements[j].call != e.call);
        if (shadow) continue;
        size_t kept = 0;
        for (size_t k = 0; k < e.pixels.size(); ++k)
            if (ChannelDistance(final.rgba[static_cast<size_t>(e.pixels[k])], e.drew[k]) <= CElementCapture::kChanged)
                ++kept;
        if (kept * 2 < e.pixels.size())
            faults.push_back(Describe(e) + ": hidden, " + std::to_string(kept) + " of " +
                             std::to_string(e.pixels.size()) + " pixels left");
    }
    for (std::string& fault : InlineGlyphFaults(elements, final))
        faults.push_back(std::move(fault));
    return faults;
}
} // namespace screens
