// Shadowed text: the text in black shifted by 0.7 room units to the four diagonals, then in its colour on top. The
// four black copies are one pass of sh_text_shadow: it grows each glyph quad by the shadow's reach (the glyph cells are
// cut to the ink, so a quad as it is has no room for the shadow; the runner's corner ids tell the corners apart) and
// blends the four copies as one, alpha 1 - (1 - a1)(1 - a2)(1 - a3)(1 - a4), which leaves what the four black draws
// left to 8-bit rounding. The text in its colour stays a second pass with the shader that was set: folded into the
// first, each glyph's shadow would be blended over the glyph before it where the two meet. Game data without the
// shader, or a system where it did not compile, gets the four copies.
#include "game/UnitBuiltins.h"

#include <functional>

namespace
{
// The shadow shader where the game data has it (data made for tests may not) and it compiled; -1 otherwise.
double ShadowShader(CInstance* self, CInstance* other)
{
    const double shader = Unit_Real(Call_asset_get_index(self, other, "sh_text_shadow"));
    return shader >= 0 && Unit_True(Call_shader_is_compiled(self, other, shader)) ? shader : -1;
}

// The shadow and the text; the drawing colour stays the text's colour afterwards.
void DrawShadowed(CInstance* self, CInstance* other, double x, double y, const RValue& colour,
                  const std::function<void(double, double)>& draw, CUnitFrame& frame)
{
    frame.Line(1);
    Call_draw_set_colour(self, other, 0);
    frame.Line(2);
    const double shader = ShadowShader(self, other);
    if (shader >= 0)
    {
        const double previous = Unit_Real(Call_shader_current(self, other));
        Call_shader_set(self, other, shader);
        Call_shader_enable_corner_id(self, other, 1);
        draw(x, y);
        Call_shader_enable_corner_id(self, other, 0);
        if (previous < 0)
            Call_shader_reset(self, other);
        else
            Call_shader_set(self, other, previous);
    }
    else
    {
        draw(x + 0.7, y + 0.7);
        draw(x - 0.7, y - 0.7);
        draw(x - 0.7, y + 0.7);
        draw(x + 0.7, y - 0.7);
    }
    frame.Line(3);
    Call_draw_set_colour(self, other, colour);
    frame.Line(4);
    draw(x, y);
}
} // namespace

RValue& ovl_Script_draw_text_shadow(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_draw_text_shadow");
    Unit_ScriptResult(result);
    const RValue& text = Unit_Arg(args, 2);
    DrawShadowed(
        self, other, Unit_Real(Unit_Arg(args, 0)), Unit_Real(Unit_Arg(args, 1)), Unit_Arg(args, 3),
        [&](double x, double y) { Call_draw_text(self, other, x, y, text); }, frame);
    return result;
}

RValue& ovl_Script_draw_text_ext_shadow(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_draw_text_ext_shadow");
    Unit_ScriptResult(result);
    const RValue& text = Unit_Arg(args, 2);
    const RValue& separation = Unit_Arg(args, 3);
    const RValue& width = Unit_Arg(args, 4);
    DrawShadowed(
        self, other, Unit_Real(Unit_Arg(args, 0)), Unit_Real(Unit_Arg(args, 1)), Unit_Arg(args, 5),
        [&](double x, double y) { Call_draw_text_ext(self, other, x, y, text, separation, width); }, frame);
    return result;
}

RValue& ovl_Script_draw_text_ext_scale_shadow(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_draw_text_ext_scale_shadow");
    Unit_ScriptResult(result);
    const RValue& text = Unit_Arg(args, 2);
    const RValue& separation = Unit_Arg(args, 3);
    const RValue& width = Unit_Arg(args, 4);
    const RValue& scale = Unit_Arg(args, 5);
    DrawShadowed(
        self, other, Unit_Real(Unit_Arg(args, 0)), Unit_Real(Unit_Arg(args, 1)), Unit_Arg(args, 6),
        [&](double x, double y)
        { Call_draw_text_ext_transformed(self, other, x, y, text, separation, width, scale, scale, 0); },
        frame);
    return result;
}
