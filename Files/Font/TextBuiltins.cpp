// The text built-ins: draw_set_font and the alignments, string measuring and the draw_text family, plus the typed
// entry points compiled code calls directly.
#include "Files/Font/TextBuiltins.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Font/Text.h"

#include <string>

namespace
{
// The text of a draw argument: any value in its text form, copied because splitting writes into it.
std::string TextArg(RValue* args, int index)
{
    const char* text = TKGS(args, index);
    return text != nullptr ? std::string(text) : std::string();
}

// The old value is released before the kind is overwritten, since afterwards nothing would tell
// what the result had held.
void SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = value;
}

TK_BUILTIN(F_DrawSetFont)
{
    GR_Text_SetFont(TKGI32(args, 0));
}

TK_BUILTIN(F_DrawSetHalign)
{
    GR_Text_SetHAlign(TKGI32(args, 0));
}

TK_BUILTIN(F_DrawSetValign)
{
    GR_Text_SetVAlign(TKGI32(args, 0));
}

TK_BUILTIN(F_StringWidth)
{
    // The copied text is a temporary that lasts until the call returns. The -1 is the wrap width
    // that the forms without one pass.
    SetReal(result, GR_Text_GetWidth(TextArg(args, 0).c_str(), -1));
}

TK_BUILTIN(F_StringHeight)
{
    // The first -1 is the separation, which GR_Text_GetHeight replaces with the font's line
    // height; the second is the wrap width.
    SetReal(result, GR_Text_GetHeight(TextArg(args, 0).c_str(), -1, -1));
}

TK_BUILTIN(F_StringWidthExt)
{
    // Fetching the text in its own statement puts it ahead of the numbers; within one argument
    // list C++ leaves the order of evaluation open.
    const std::string text = TextArg(args, 0);
    TKGI32(args, 1); // the separation is read and not used
    SetReal(result, GR_Text_GetWidth(text.c_str(), TKGI32(args, 2)));
}

// Arguments are text, separation and wrap width. A negative separation means the font's line
// height.
TK_BUILTIN(F_StringHeightExt)
{
    const std::string text = TextArg(args, 0);
    SetReal(result, GR_Text_GetHeight(text.c_str(), TKGI32(args, 1), TKGI32(args, 2)));
}

// Scripts pass x, y, text, while the text layer takes the text first and the position last, so the
// indices are not in order here or in the calls below.
TK_BUILTIN(F_DrawText)
{
    GR_Text_Draw(TextArg(args, 2).c_str(), -1, -1, TKGF(args, 0), TKGF(args, 1));
}

// Arguments 3 and 4 are separation and wrap width, which the plain form sets to -1.
TK_BUILTIN(F_DrawTextExt)
{
    GR_Text_Draw(TextArg(args, 2).c_str(), TKGI32(args, 3), TKGI32(args, 4), TKGF(args, 0), TKGF(args, 1));
}

// Arguments 3, 4 and 5 are the x scale, the y scale and the angle in degrees.
TK_BUILTIN(F_DrawTextTransformed)
{
    GR_Text_DrawTransformed(TextArg(args, 2).c_str(), -1, -1, TKGF(args, 0), TKGF(args, 1), TKGF(args, 3),
                            TKGF(args, 4), TKGF(args, 5));
}

// Separation and wrap width take places 3 and 4, which moves the scales and the angle to 5, 6 and
// 7.
TK_BUILTIN(F_DrawTextExtTransformed)
{
    GR_Text_DrawTransformed(TextArg(args, 2).c_str(), TKGI32(args, 3), TKGI32(args, 4), TKGF(args, 0), TKGF(args, 1),
                            TKGF(args, 5), TKGF(args, 6), TKGF(args, 7));
}

// Arguments 3 to 6 are the four colours and 7 is alpha. The text layer takes the fourth colour
// after alpha, so index 6 is passed last.
TK_BUILTIN(F_DrawTextColour)
{
    GR_Text_DrawColour(TextArg(args, 2).c_str(), -1, -1, TKGU32(args, 3), TKGU32(args, 4), TKGU32(args, 5),
                       TKGF(args, 0), TKGF(args, 1), TKGF(args, 7), TKGU32(args, 6));
}

// The scales and the angle stay at 3 to 5, the colours follow at 6 to 9 and alpha is 10.
TK_BUILTIN(F_DrawTextTransformedColour)
{
    GR_Text_DrawTransformedColour(TextArg(args, 2).c_str(), -1, -1, TKGU32(args, 6), TKGU32(args, 7), TKGU32(args, 8),
                                  TKGF(args, 0), TKGF(args, 1), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                                  TKGF(args, 10), TKGU32(args, 9));
}

// Separation and wrap width at 3 and 4 push the colours to 5 to 8 and alpha to 9.
TK_BUILTIN(F_DrawTextExtColour)
{
    GR_Text_DrawColour(TextArg(args, 2).c_str(), TKGI32(args, 3), TKGI32(args, 4), TKGU32(args, 5), TKGU32(args, 6),
                       TKGU32(args, 7), TKGF(args, 0), TKGF(args, 1), TKGF(args, 9), TKGU32(args, 8));
}

// The longest form: 3 and 4 are separation and wrap width, 5 to 7 the scales and the angle, 8 to
// 11 the colours and 12 alpha.
TK_BUILTIN(F_DrawTextExtTransformedColour)
{
    GR_Text_DrawTransformedColour(TextArg(args, 2).c_str(), TKGI32(args, 3), TKGI32(args, 4), TKGU32(args, 8),
                                  TKGU32(args, 9), TKGU32(args, 10), TKGF(args, 0), TKGF(args, 1), TKGF(args, 5),
                                  TKGF(args, 6), TKGF(args, 7), TKGF(args, 12), TKGU32(args, 11));
}

// The number in each row is one more than the highest argument index its handler reads, such as 13
// for a handler that reads up to args[12]. The handlers index args without checking a count, so
// the two must change together. Both spellings of colour share one handler.
const SBuiltinEntry kRows[] = {
    {"draw_set_font", F_DrawSetFont, 1, false},
    {"draw_set_halign", F_DrawSetHalign, 1, false},
    {"draw_set_valign", F_DrawSetValign, 1, false},
    {"string_width", F_StringWidth, 1, false},
    {"string_height", F_StringHeight, 1, false},
    {"string_width_ext", F_StringWidthExt, 3, false},
    {"string_height_ext", F_StringHeightExt, 3, false},
    {"draw_text", F_DrawText, 3, false},
    {"draw_text_ext", F_DrawTextExt, 5, false},
    {"draw_text_transformed", F_DrawTextTransformed, 6, false},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, false},
    {"draw_text_colour", F_DrawTextColour, 8, false},
    {"draw_text_color", F_DrawTextColour, 8, false},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11, false},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11, false},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10, false},
    {"draw_text_ext_color", F_DrawTextExtColour, 10, false},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, false},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, false},
};
} // namespace

void Text_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}

void F_DrawSetFont_Direct(int font)
{
    GR_Text_SetFont(font);
}

void F_DrawSetHalign_Direct(int halign)
{
    GR_Text_SetHAlign(halign);
}

void F_DrawSetValign_Direct(int valign)
{
    GR_Text_SetVAlign(valign);
}

// The typed forms take plain values instead of an RValue array. Null text is drawn as empty text,
// and the string is copied for the reason given at TextArg.
void F_DrawText_Direct(const char* text, float x, float y)
{
    GR_Text_Draw(std::string(text ? text : "").c_str(), -1, -1, x, y);
}

void F_DrawTextTransformed_Direct(const char* text, float x, float y, float xscale, float yscale, float angle)
{
    GR_Text_DrawTransformed(std::string(text ? text : "").c_str(), -1, -1, x, y, xscale, yscale, angle);
}

// Here c4 directly follows c3, but GR_Text_DrawColour takes it last. All four colours have the
// same type, so the compiler would not notice a mix-up.
void F_DrawTextColour_Direct(const char* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x, float y,
                             float alpha)
{
    GR_Text_DrawColour(std::string(text ? text : "").c_str(), -1, -1, c1, c2, c3, x, y, alpha, c4);
}

// As above, c4 moves from fourth colour in this signature to last argument in the call.
void F_DrawTextTransformedColour_Direct(const char* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x,
                                        float y, float xscale, float yscale, float angle, float alpha)
{
    GR_Text_DrawTransformedColour(std::string(text ? text : "").c_str(), -1, -1, c1, c2, c3, x, y, xscale, yscale,
                                  angle, alpha, c4);
}

// Unlike the two functions before it, this one already has c4 at the end, in the order of the text
// layer.
void F_DrawTextExtColour_Direct(const char* text, int sep, int w, uint32_t c1, uint32_t c2, uint32_t c3, float x,
                                float y, float alpha, uint32_t c4)
{
    GR_Text_DrawColour(std::string(text ? text : "").c_str(), sep, w, c1, c2, c3, x, y, alpha, c4);
}

// Takes c4 last as well; a caller switching between the typed forms has to reorder the colours.
void F_DrawTextExtTransformedColour_Direct(const char* text, int sep, int w, uint32_t c1, uint32_t c2, uint32_t c3,
                                           float x, float y, float xscale, float yscale, float angle, float alpha,
                                           uint32_t c4)
{
    GR_Text_DrawTransformedColour(std::string(text ? text : "").c_str(), sep, w, c1, c2, c3, x, y, xscale, yscale,
                                  angle, alpha, c4);
}
