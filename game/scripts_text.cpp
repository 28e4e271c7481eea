// Shadowed text: the text four times in black, shifted diagonally by 0.7 pixel, then once in its colour on top.
#include "game/UnitBuiltins.h"

#include <functional>

namespace
{
// The five draws of the shadow pattern; the drawing colour stays the text's colour afterwards.
void DrawShadowed(CInstance* self, CInstance* other, double x, double y, const RValue& colour,
                  const std::function<void(double, double)>& draw, CUnitFrame& frame)
{
    // Black has to come first so that the coloured copy lies on top. The callbacks draw in the
    // current colour and set none themselves.
    frame.Line(1);
    Call_draw_set_colour(self, other, 0);
    frame.Line(2);
    // Moving 0.7 on both axes is about one pixel along the diagonal: text at (100, 50) gets its
    // first copy at (100.7, 50.7).
    draw(x + 0.7, y + 0.7);
    draw(x - 0.7, y - 0.7);
    draw(x - 0.7, y + 0.7);
    draw(x + 0.7, y - 0.7);
    frame.Line(3);
    Call_draw_set_colour(self, other, colour);
    frame.Line(4);
    draw(x, y);
}
} // namespace

RValue& ovl_Script_draw_text_shadow(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& text = Unit_Arg(args, 2);
    // The callback holds the text by reference, which works because DrawShadowed makes all its
    // draws before it returns.
    DrawShadowed(
        self, other, Unit_Real(Unit_Arg(args, 0)), Unit_Real(Unit_Arg(args, 1)), Unit_Arg(args, 3),
        [&](double x, double y) { Call_draw_text(self, other, x, y, text); }, frame);
    return result;
}

// Separation and width sit between text and colour, so the colour is argument 5 here and not 3.
RValue& ovl_Script_draw_text_ext_shadow(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& text = Unit_Arg(args, 2);
    const RValue& separation = Unit_Arg(args, 3);
    const RValue& width = Unit_Arg(args, 4);
    DrawShadowed(
        self, other, Unit_Real(Unit_Arg(args, 0)), Unit_Real(Unit_Arg(args, 1)), Unit_Arg(args, 5),
        [&](double x, double y) { Call_draw_text_ext(self, other, x, y, text, separation, width); }, frame);
    return result;
}

// One scale serves both axes, the angle is fixed at 0 and the colour is argument 6. The shadow
// offset is not scaled, so it stays 0.7 for large text too.
RValue& ovl_Script_draw_text_ext_scale_shadow(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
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
