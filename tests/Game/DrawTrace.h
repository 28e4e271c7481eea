// What a unit draws as the player sees it: each drawing call with its arguments and the font, alignment, colour,
// alpha and texture filtering in force when it was made, then the state the unit leaves for the next drawer. The unit
// starts from a state no unit of the game sets (no font, bottom-right aligned, a dark blue at a quarter alpha,
// filtering off), so a drawing that relies on a setting it forgot shows that state, and a setting it does not restore
// shows at the end.
#pragma once

#include "support/BuiltinSpy.h"
#include "tests/support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CInstance;

namespace drawtrace
{
using Unit = void (*)(CInstance*, CInstance*);
using STraces = std::map<std::string, std::vector<std::string>>;

struct SDrawState
{
    double font = -1, halign = 2, valign = 2, colour = 0x402010, alpha = 0.25, filter = 0;
};

inline const std::vector<std::string>& Setters()
{
    static const std::vector<std::string> names = {"draw_set_font",   "draw_set_halign", "draw_set_valign",
                                                   "draw_set_colour", "draw_set_alpha",  "texture_set_interpolation"};
    return names;
}

inline const std::vector<std::string>& Drawers()
{
    static const std::vector<std::string> names = {"draw_self",
                                                   "draw_sprite",
                                                   "draw_sprite_ext",
                                                   "draw_sprite_stretched",
                                                   "draw_text",
                                                   "draw_text_ext",
                                                   "draw_text_colour",
                                                   "draw_text_transformed_colour",
                                                   "draw_text_ext_transformed",
                                                   "draw_rectangle_colour",
                                                   "draw_circle_colour",
                                                   "draw_line_width_colour",
                                                   "draw_background",
                                                   "draw_background_ext",
                                                   "d3d_set_culling"};
    return names;
}

inline std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", std::fabs(value) < 5e-7 ? 0.0 : value);
    return text;
}

// A long text by its start (the credits end with the save folder, which differs from run to run).
inline std::string Shortened(const std::string& text)
{
    if (text.size() <= 48) return text;
    size_t end = 40;
    while ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // not inside a character's bytes
    return text.substr(0, end) + "...";
}

inline std::string Call(const SSpiedCall& call)
{
    std::string out = call.name + "(";
    size_t text = 0;
    for (size_t i = 0; i < call.numbers.size(); ++i)
    {
        if (i > 0) out += ",";
        out += call.isText[i] ? "'" + Shortened(call.texts[text++]) + "'" : Number(call.numbers[i]);
    }
    return out + ")";
}

inline std::string State(const SDrawState& s)
{
    return "font " + Number(s.font) + " align " + Number(s.halign) + "," + Number(s.valign) + " colour " +
           Number(s.colour) + " alpha " + Number(s.alpha) + " filter " + Number(s.filter);
}

// Sets the starting state in the runner as well, so that the drawing really is made in it.
inline void SetStart(const SDrawState& s)
{
    Test_CallBuiltin("draw_set_font", {s.font});
    Test_CallBuiltin("draw_set_halign", {s.halign});
    Test_CallBuiltin("draw_set_valign", {s.valign});
    Test_CallBuiltin("draw_set_colour", {s.colour});
    Test_CallBuiltin("draw_set_alpha", {s.alpha});
    Test_CallBuiltin("texture_set_interpolation", {s.filter});
}

struct SDrawn
{
    SSpiedCall call;
    SDrawState state;
};

// Whether drawn[at..at+4] is a text with its four black shadows: the same call four times in black, 0.7 off its
// place down-right, up-left, down-left and up-right, then in its own colour at its place.
inline bool Shadowed(const std::vector<SDrawn>& drawn, size_t at)
{
    if (at + 5 > drawn.size()) return false;
    const SDrawn& text = drawn[at + 4];
    if (text.call.name.rfind("draw_text", 0) != 0 || text.call.numbers.size() < 2) return false;
    const double offsets[4][2] = {{0.7, 0.7}, {-0.7, -0.7}, {-0.7, 0.7}, {0.7, -0.7}};
    for (int k = 0; k < 4; ++k)
    {
        const SDrawn& shadow = drawn[at + k];
        if (shadow.call.name != text.call.name || shadow.call.texts != text.call.texts ||
            shadow.call.numbers.size() != text.call.numbers.size() || shadow.state.colour != 0)
            return false;
        for (size_t i = 0; i < text.call.numbers.size(); ++i)
        {
            const double want = text.call.numbers[i] + (i < 2 ? offsets[k][i] : 0);
            if (!(std::fabs(shadow.call.numbers[i] - want) < 1e-9) &&
                !(std::isnan(want) && std::isnan(shadow.call.numbers[i])))
                return false;
        }
        SDrawState same = shadow.state;
        same.colour = text.state.colour;
        if (State(same) != State(text.state)) return false;
    }
    return true;
}

// Runs the unit on self: one line per drawing call, "call(arguments) | state" (a text drawn with its four shadows
// as one line ending in "shadowed"), and a last line "left: state".
inline std::vector<std::string> Trace(Unit function, CInstance* self)
{
    const SDrawState start;
    SetStart(start);
    std::vector<std::string> names = Setters();
    names.insert(names.end(), Drawers().begin(), Drawers().end());
    std::vector<SSpiedCall> calls;
    {
        CBuiltinSpy spy(names);
        function(self, nullptr);
        calls = spy.Calls();
    }
    SDrawState s = start;
    std::vector<SDrawn> drawn;
    for (const SSpiedCall& call : calls)
    {
        double* set[] = {&s.font, &s.halign, &s.valign, &s.colour, &s.alpha, &s.filter};
        bool setter = false;
        for (size_t k = 0; k < Setters().size(); ++k)
            if (call.name == Setters()[k])
            {
                *set[k] = call.Real(0);
                setter = true;
            }
        if (!setter) drawn.push_back({call, s});
    }
    std::vector<std::string> out;
    for (size_t at = 0; at < drawn.size(); ++at)
    {
        if (Shadowed(drawn, at))
        {
            at += 4;
            out.push_back(Call(drawn[at].call) + " shadowed | " + State(drawn[at].state));
        }
        else
            out.push_back(Call(drawn[at].call) + " | " + State(drawn[at].state));
    }
    out.push_back("left: " + State(s));
    return out;
}

inline std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Every unit traced against the table: a unit missing from it is printed as a row to add, a row whose unit did not
// run fails too.
inline void ExpectTraces(const STraces& seen, const STraces& expected)
{
    for (const auto& [unit, lines] : seen)
    {
        auto it = expected.find(unit);
        if (it != expected.end() && it->second == lines) continue;
        std::string row = "{" + Quoted(unit) + ",\n {";
        for (const std::string& line : lines)
            row += Quoted(line) + ",\n  ";
        row += "}},";
        ADD_FAILURE() << (it == expected.end() ? "unexpected\n" : "differs\n") << row;
    }
    for (const auto& [unit, lines] : expected)
        EXPECT_TRUE(seen.count(unit)) << unit << " did not run";
}
} // namespace drawtrace
