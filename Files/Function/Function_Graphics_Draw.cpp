// Draw colour and alpha, the colour numbers and their conversions, blend modes, write mask, alpha test, clearing,
// reading a pixel back, the primitive drawers and the user primitives.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/Path/PathTable.h"
#include "Files/Path/Path.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Support/Colour.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
// Like the other setters here, it leaves the result untouched.
TK_BUILTIN(F_DrawSetColour)
{
    GR_Draw_SetColour(Graphics_ColourArg(args, 0));
}
TK_BUILTIN(F_DrawGetColour)
{
    // Keeps the low 24 bits, so whatever the stored colour has in its top byte does not reach the
    // script.
    Graphics_SetReal(result, GR_Draw_GetColour() & 0xFFFFFFu);
}
TK_BUILTIN(F_DrawSetAlpha)
{
    GR_Draw_SetAlpha(TKGF(args, 0));
}
TK_BUILTIN(F_DrawGetAlpha)
{
    Graphics_SetReal(result, GR_Draw_GetAlpha());
}
// Goes through the typed entry point, so scripts and compiled code get the same sum.
TK_BUILTIN(F_MakeColourRGB)
{
    const int red = TKGI32(args, 0), green = TKGI32(args, 1), blue = TKGI32(args, 2);
    // The signed cast makes a sum of 2^31 or more negative; channels within 0 to 255 reach at most
    // 16777215.
    Graphics_SetReal(result, static_cast<int32_t>(F_MakeColour_Direct(red, green, blue)));
}
TK_BUILTIN(F_MakeColourHSV)
{
    // The casts to a byte wrap instead of clamping: 256 becomes 0 and -1 becomes 255.
    const uint8_t hsv[3] = {static_cast<uint8_t>(TKGI32(args, 0)), static_cast<uint8_t>(TKGI32(args, 1)),
                            static_cast<uint8_t>(TKGI32(args, 2))};
    Graphics_SetReal(result, Colour_FromHSV(hsv) & 0xFFFFFFu);
}
TK_BUILTIN(F_ColourGetRed)
{
    Graphics_SetReal(result, F_ColourGetRed_Direct(TKGI32(args, 0)));
}
TK_BUILTIN(F_ColourGetGreen)
{
    // The sign is kept here, so a negative colour can give a negative channel.
    Graphics_SetReal(result, F_ColourGetGreen_Direct(TKGI32(args, 0)));
}
TK_BUILTIN(F_ColourGetBlue)
{
    Graphics_SetReal(result, F_ColourGetBlue_Direct(TKGI32(args, 0)));
}
// Byte n of the colour's HSV triple (0 hue, 1 saturation, 2 value).
void HSVByte(RValue& result, RValue* args, int n)
{
    // The triple is packed into one integer, so n = 2 shifts by 16 and takes bits 16 to 23. Hue
    // therefore runs from 0 to 255, not in degrees.
    Graphics_SetReal(result, (Colour_ToHSV(Graphics_ColourArg(args, 0)) >> (8 * n)) & 0xFFu);
}
TK_BUILTIN(F_ColourGetHue)
{
    HSVByte(result, args, 0);
}
TK_BUILTIN(F_ColourGetSaturation)
{
    HSVByte(result, args, 1);
}
TK_BUILTIN(F_ColourGetValue)
{
    HSVByte(result, args, 2);
}
TK_BUILTIN(F_MergeColour)
{
    const uint32_t a = Graphics_ColourArg(args, 0), b = Graphics_ColourArg(args, 1);
    // The mask removes the top byte, so the merged number stays within 0 to 16777215 whatever the
    // two inputs held there.
    Graphics_SetReal(result, Colour_Merge(a, b, TKGF(args, 2)) & 0xFFFFFFu);
}

TK_BUILTIN(F_DrawSetBlendMode)
{
    // Calls the typed entry point, so a change there reaches scripts and compiled code alike.
    F_DrawSetBlendMode_Direct(TKGI32(args, 0));
}
TK_BUILTIN(F_DrawSetBlendModeExt)
{
    GR_D3D_SetBlendModeExt(TKGI32(args, 0), TKGI32(args, 1));
}
TK_BUILTIN(F_DrawSetColourWriteEnable)
{
    GR_D3D_SetColourWriteEnable(TKGB(args, 0), TKGB(args, 1), TKGB(args, 2), TKGB(args, 3));
}
TK_BUILTIN(F_DrawSetAlphaTest)
{
    GR_D3D_SetAlphaTest(TKGB(args, 0));
}
TK_BUILTIN(F_DrawGetAlphaTest)
{
    Graphics_SetReal(result, GR_D3D_GetAlphaTest() ? 1 : 0);
}
TK_BUILTIN(F_DrawSetAlphaTestRef)
{
    GR_D3D_SetAlphaTestRef(TKGI32(args, 0));
}
TK_BUILTIN(F_DrawGetAlphaTestRef)
{
    // The unsigned cast keeps the number given to the script from being negative.
    Graphics_SetReal(result, static_cast<uint32_t>(GR_D3D_GetAlphaTestRef()));
}
TK_BUILTIN(F_DrawClear)
{
    // Forces the top byte to 255, so this form clears as opaque even if the argument has other
    // bits there. A chosen alpha needs draw_clear_alpha.
    GR_Draw_Clear(Graphics_ColourArg(args, 0) | 0xFF000000u);
}
TK_BUILTIN(F_DrawClearAlpha)
{
    const uint32_t colour = Graphics_ColourArg(args, 0);
    GR_Draw_ClearAlpha(colour, TKGF(args, 1));
}
// The pixel under a room position of the view being drawn, red in the lowest byte and alpha in the highest; 0 when
// the read fails.
uint32_t ReadPixelAt(RValue* args)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1);
    int wx = 0, wy = 0;
    // The arguments are room coordinates, but the read below works in window pixels. The
    // conversion depends on view_current, so the same arguments can reach another pixel while
    // another view is drawn.
    GR_View_RoomToWindow(view_current, &wx, &wy, x, y);
    unsigned char* px = GR_Screen_ReadPixels(wx, wy, 1, 1);
    if (px == nullptr) return 0;
    uint32_t word;
    // Copied with memcpy because a byte block may not be aligned for a 32-bit read. The first byte
    // lands in the lowest bits on a little-endian machine.
    std::memcpy(&word, px, 4);
    // The block belongs to this function once returned, so it is freed after the copy.
    TK_FREE(px);
    return word;
}
TK_BUILTIN(F_DrawGetPixel)
{
    // Drops the alpha byte. A failed read also gives 0, which a script cannot tell from black.
    Graphics_SetReal(result, ReadPixelAt(args) & 0xFFFFFFu);
}
TK_BUILTIN(F_DrawGetPixelExt)
{
    // Keeps alpha in the top byte, so an opaque pixel reads as 4278190080 or more. The word is
    // unsigned, so the number does not turn negative.
    Graphics_SetReal(result, ReadPixelAt(args));
}

TK_BUILTIN(F_DrawPoint)
{
    GR_Draw_Point(TKGF(args, 0), TKGF(args, 1));
}
TK_BUILTIN(F_DrawPointColour)
{
    GR_Draw_PointColour(TKGF(args, 0), TKGF(args, 1), Graphics_ColourArg(args, 2));
}
TK_BUILTIN(F_DrawLine)
{
    GR_Draw_Line(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}
TK_BUILTIN(F_DrawLineWidth)
{
    GR_Draw_LineWidth(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4));
}
TK_BUILTIN(F_DrawLineColour)
{
    GR_Draw_LineColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), Graphics_ColourArg(args, 4),
                       Graphics_ColourArg(args, 5));
}
TK_BUILTIN(F_DrawLineWidthColour)
{
    GR_Draw_LineWidthColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4),
                            Graphics_ColourArg(args, 5), Graphics_ColourArg(args, 6));
}
TK_BUILTIN(F_DrawRectangle)
{
    // The flag is the script's last argument but the first parameter here; the coloured form below
    // passes it last. Check the order when copying one call to the other.
    GR_Draw_Rectangle(TKGB(args, 4), TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}
TK_BUILTIN(F_DrawRectangleColour)
{
    GR_Draw_RectangleColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), Graphics_ColourArg(args, 4),
                            Graphics_ColourArg(args, 5), Graphics_ColourArg(args, 6), Graphics_ColourArg(args, 7),
                            TKGB(args, 8));
}
TK_BUILTIN(F_DrawRoundRect)
{
    // The plain form fixes both corner values at 10, while the _ext form takes them from arguments
    // 4 and 5.
    GR_Draw_RoundRect(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), 10, 10, TKGB(args, 4));
}
// draw_roundrect_ext and draw_triangle read their outline as a real: true above 0.
TK_BUILTIN(F_DrawRoundRectExt)
{
    GR_Draw_RoundRect(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                      TKGF(args, 6) > 0.0f);
}
TK_BUILTIN(F_DrawRoundRectColour)
{
    // The same fixed 10 as draw_roundrect, so the plain and coloured shapes match.
    GR_Draw_RoundRectColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), 10, 10,
                            Graphics_ColourArg(args, 4), Graphics_ColourArg(args, 5), TKGB(args, 6));
}
TK_BUILTIN(F_DrawRoundRectColourExt)
{
    GR_Draw_RoundRectColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                            Graphics_ColourArg(args, 6), Graphics_ColourArg(args, 7), TKGB(args, 8));
}
TK_BUILTIN(F_DrawTriangle)
{
    // With the test above 0, an outline argument of 0.3 counts as true and -1 as false.
    GR_Draw_Triangle(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                     TKGF(args, 6) > 0.0f);
}
TK_BUILTIN(F_DrawTriangleColour)
{
    GR_Draw_TriangleColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                           Graphics_ColourArg(args, 6), Graphics_ColourArg(args, 7), Graphics_ColourArg(args, 8),
                           TKGB(args, 9));
}
TK_BUILTIN(F_DrawCircle)
{
    GR_Draw_Circle(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGB(args, 3));
}
TK_BUILTIN(F_DrawCircleColour)
{
    GR_Draw_CircleColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), Graphics_ColourArg(args, 3),
                         Graphics_ColourArg(args, 4), TKGB(args, 5));
}
TK_BUILTIN(F_DrawEllipse)
{
    GR_Draw_Ellipse(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGB(args, 4));
}
TK_BUILTIN(F_DrawEllipseColour)
{
    GR_Draw_EllipseColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), Graphics_ColourArg(args, 4),
                          Graphics_ColourArg(args, 5), TKGB(args, 6));
}
TK_BUILTIN(F_DrawArrow)
{
    GR_Draw_Arrow(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4));
}
TK_BUILTIN(F_DrawButton)
{
    // As with draw_rectangle, the flag moves from the last argument to the first parameter.
    GR_Draw_Button(TKGB(args, 4), TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}
// Reads its eleven arguments into locals in script order, because the drawer takes them in quite
// another order: colours first, the amount near the end.
TK_BUILTIN(F_DrawHealthbar)
{
    const float x1 = TKGF(args, 0), y1 = TKGF(args, 1), x2 = TKGF(args, 2), y2 = TKGF(args, 3);
    const float amount = TKGF(args, 4);
    const uint32_t back = Graphics_ColourArg(args, 5), low = Graphics_ColourArg(args, 6),
                   high = Graphics_ColourArg(args, 7);
    const int direction = TKGI32(args, 8);
    const bool showBack = TKGB(args, 9), showBorder = TKGB(args, 10);
    // The script gives only the low and high colours. The middle one is their half-way merge,
    // passed between them.
    GR_Draw_Healthbar(back, low, Colour_Merge(low, high, 0.5f), high, direction, showBack, x1, y1, x2, y2, amount,
                      showBorder);
}
TK_BUILTIN(F_DrawPath)
{
    // The path is looked up by number on each call, so a number without a path has to be handled
    // here: it is reported and nothing is drawn.
    CPath* path = Path_Get(TKGI32(args, 0));
    if (path == nullptr)
    {
        Error_ReportWithContext("Trying to drawn non-existing path.", false);
        return;
    }
    // An absolute path is drawn at its own coordinates.
    const bool absolute = TKGB(args, 3);
    // With an absolute path, arguments 1 and 2 are not even read and the offset is 0. Otherwise
    // they are passed as the position.
    path->Draw(absolute, absolute ? 0.0f : TKGF(args, 1), absolute ? 0.0f : TKGF(args, 2));
}
TK_BUILTIN(F_DrawSetCirclePrecision)
{
    GR_Draw_SetCirclePrecision(TKGI32(args, 0));
}

TK_BUILTIN(F_DrawPrimitiveBegin)
{
    // The -1 fills the place where the textured form passes its texture.
    GR_Draw_PrimitiveBegin(TKGI32(args, 0), -1);
}
TK_BUILTIN(F_DrawPrimitiveBeginTexture)
{
    // Read into a local first, since C++ does not fix the order in which a call's arguments are
    // evaluated.
    const int kind = TKGI32(args, 0);
    GR_Draw_PrimitiveBegin(kind, TKGPtrOrInt(args, 1));
}
// No primitive is named in the call: the vertex handlers rely on state that the drawing code keeps
// between draw_primitive_begin and draw_primitive_end.
TK_BUILTIN(F_DrawVertex)
{
    GR_Draw_Vertex(TKGF(args, 0), TKGF(args, 1));
}
TK_BUILTIN(F_DrawVertexColour)
{
    // Argument 3 is a float passed beside the colour, not packed into its top byte.
    GR_Draw_VertexColour(TKGF(args, 0), TKGF(args, 1), Graphics_ColourArg(args, 2), TKGF(args, 3));
}
TK_BUILTIN(F_DrawVertexTexture)
{
    GR_Draw_VertexTexture(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}
TK_BUILTIN(F_DrawVertexTextureColour)
{
    // Arguments 0 to 3 match the plain textured vertex; the colour and one more float follow.
    GR_Draw_VertexTextureColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), Graphics_ColourArg(args, 4),
                                TKGF(args, 5));
}
TK_BUILTIN(F_DrawPrimitiveEnd)
{
    GR_Draw_PrimitiveEnd();
}

// Names with colour have a twin with color that shares the handler, so a changed count or flag
// must go into both rows. The count is the highest argument index read plus one: draw_healthbar
// reads 0 to 10, hence 11.
const SBuiltinEntry kRows[] = {
    {"draw_set_colour", F_DrawSetColour, 1, false},
    {"draw_set_color", F_DrawSetColour, 1, false},
    {"draw_get_colour", F_DrawGetColour, 0, false},
    {"draw_get_color", F_DrawGetColour, 0, false},
    {"draw_set_alpha", F_DrawSetAlpha, 1, false},
    {"draw_get_alpha", F_DrawGetAlpha, 0, false},
    {"make_colour_rgb", F_MakeColourRGB, 3, false},
    {"make_color_rgb", F_MakeColourRGB, 3, false},
    {"make_colour", F_MakeColourRGB, 3, false},
    {"make_color", F_MakeColourRGB, 3, false},
    {"make_colour_hsv", F_MakeColourHSV, 3, false},
    {"make_color_hsv", F_MakeColourHSV, 3, false},
    {"colour_get_red", F_ColourGetRed, 1, false},
    {"color_get_red", F_ColourGetRed, 1, false},
    {"colour_get_green", F_ColourGetGreen, 1, false},
    {"color_get_green", F_ColourGetGreen, 1, false},
    {"colour_get_blue", F_ColourGetBlue, 1, false},
    {"color_get_blue", F_ColourGetBlue, 1, false},
    {"colour_get_hue", F_ColourGetHue, 1, false},
    {"color_get_hue", F_ColourGetHue, 1, false},
    {"colour_get_saturation", F_ColourGetSaturation, 1, false},
    {"color_get_saturation", F_ColourGetSaturation, 1, false},
    {"colour_get_value", F_ColourGetValue, 1, false},
    {"color_get_value", F_ColourGetValue, 1, false},
    {"merge_colour", F_MergeColour, 3, false},
    {"merge_color", F_MergeColour, 3, false},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1, true},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, true},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, true},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, true},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1, false},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0, false},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef, 1, false},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef, 0, false},
    {"draw_clear", F_DrawClear, 1, false},
    {"draw_clear_alpha", F_DrawClearAlpha, 2, false},
    {"draw_getpixel", F_DrawGetPixel, 2, false},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2, false},
    {"draw_point", F_DrawPoint, 2, false},
    {"draw_point_colour", F_DrawPointColour, 3, true},
    {"draw_point_color", F_DrawPointColour, 3, true},
    {"draw_line", F_DrawLine, 4, false},
    {"draw_line_width", F_DrawLineWidth, 5, false},
    {"draw_line_colour", F_DrawLineColour, 6, true},
    {"draw_line_color", F_DrawLineColour, 6, true},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7, true},
    {"draw_line_width_color", F_DrawLineWidthColour, 7, true},
    {"draw_rectangle", F_DrawRectangle, 5, false},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9, true},
    {"draw_rectangle_color", F_DrawRectangleColour, 9, true},
    {"draw_roundrect", F_DrawRoundRect, 5, false},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7, false},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7, true},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7, true},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9, true},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9, true},
    {"draw_triangle", F_DrawTriangle, 7, false},
    {"draw_triangle_colour", F_DrawTriangleColour, 10, true},
    {"draw_triangle_color", F_DrawTriangleColour, 10, true},
    {"draw_circle", F_DrawCircle, 4, false},
    {"draw_circle_colour", F_DrawCircleColour, 6, true},
    {"draw_circle_color", F_DrawCircleColour, 6, true},
    {"draw_ellipse", F_DrawEllipse, 5, false},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7, true},
    {"draw_ellipse_color", F_DrawEllipseColour, 7, true},
    {"draw_arrow", F_DrawArrow, 5, false},
    {"draw_button", F_DrawButton, 5, false},
    {"draw_healthbar", F_DrawHealthbar, 11, false},
    {"draw_path", F_DrawPath, 4, false},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, true},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1, true},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, true},
    {"draw_vertex", F_DrawVertex, 2, true},
    {"draw_vertex_colour", F_DrawVertexColour, 4, true},
    {"draw_vertex_color", F_DrawVertexColour, 4, true},
    {"draw_vertex_texture", F_DrawVertexTexture, 4, true},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, true},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6, true},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0, true},
};
} // namespace

// The handlers are local to this file, so this table is how they become reachable by name.
void GraphicsDraw_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}

// Takes a plain integer, so compiled code need not build an argument array. The mode is passed on
// unchecked.
void F_DrawSetBlendMode_Direct(int mode)
{
    GR_D3D_SetBlendMode(mode);
}

// Packs red lowest and blue highest: (255, 128, 0) gives 255 + 128 * 256 = 33023. A red of 256
// gives the same number as a green of 1. The unsigned types make overflow wrap, where signed
// arithmetic would be undefined.
uint32_t F_MakeColour_Direct(int red, int green, int blue)
{
    // 32-bit integer arithmetic without clamping: a channel above 255 spills into the next.
    return static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u + static_cast<uint32_t>(blue) * 65536u;
}

// The channels keep the sign of the colour (truncating division and remainder).
int F_ColourGetRed_Direct(int colour)
{
    // 33023 gives 255, and -1 gives -1 rather than 255.
    return colour % 256;
}

// Dividing by 256 first removes red: 33023 / 256 is 128. For -1 the division already gives 0, so
// only the red channel shows the sign.
int F_ColourGetGreen_Direct(int colour)
{
    return (colour / 256) % 256;
}

// The remainder drops bits above the blue byte, so a colour with a filled top byte still reads
// correctly: 0x01FFFFFF / 65536 is 511, and 511 % 256 is 255.
int F_ColourGetBlue_Direct(int colour)
{
    return (colour / 65536) % 256;
}
