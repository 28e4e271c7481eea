// The drawing actions: every x and y they draw at gets self's position added when the relative flag is set.
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Code/Builtins.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Font/Text.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Type.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Instance/Instance.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFF;

// The rectangle of arguments 0 to 3, each corner relative.
struct SActionRect
{
    float x1, y1, x2, y2;
};

SActionRect RectArgs(const CInstance* self, RValue* args)
{
    return {Action_X(self, TKGF(args, 0)), Action_Y(self, TKGF(args, 1)), Action_X(self, TKGF(args, 2)),
            Action_Y(self, TKGF(args, 3))};
}

uint32_t Colour(RValue* args, int index)
{
    return Graphics_ColourArg(args, index);
}
} // namespace

// action_draw_sprite(sprite, x, y, subimage): a negative subimage draws self's current image.
TK_BUILTIN(F_ActionDrawSprite)
{
    const CSprite* sprite = Sprite_Data(TKGI32(args, 0));
    if (sprite == nullptr)
    {
        Error_ReportWithContext("Trying to draw a non-existing sprite.", false);
        return;
    }
    int subimage = TKGI32(args, 3);
    if (subimage < 0) subimage = self != nullptr ? self->ImageFrame(true) : 0;
    sprite->Draw(subimage, kWhite, Action_X(self, TKGF(args, 1)), Action_Y(self, TKGF(args, 2)), 1.0f, 1.0f, 0.0f,
                 1.0f);
}

// action_draw_background(background, x, y, tiled): tiled above 0 covers the room in both directions.
TK_BUILTIN(F_ActionDrawBackground)
{
    const CBackground* background = Background_Data(TKGI32(args, 0));
    if (background == nullptr)
    {
        Error_ReportWithContext("Trying to draw a non-existing background.", false);
        return;
    }
    const bool tiled = TKGI32(args, 3) > 0;
    background->DrawTiled(tiled, tiled, kWhite, Action_X(self, TKGF(args, 1)), Action_Y(self, TKGF(args, 2)), 1.0f,
                          1.0f, 0.0f, 0.0f, Graphics_RoomWidth(), Graphics_RoomHeight(), 1.0f);
}

TK_BUILTIN(F_ActionDrawText)
{
    GR_Text_Draw(Action_HashText(&args[0]).c_str(), -1, -1, Action_X(self, TKGF(args, 1)),
                 Action_Y(self, TKGF(args, 2)));
}

// action_draw_text_transformed(text, x, y, xscale, yscale, angle)
TK_BUILTIN(F_ActionDrawTextTransformed)
{
    GR_Text_DrawTransformed(Action_HashText(&args[0]).c_str(), -1, -1, Action_X(self, TKGF(args, 1)),
                            Action_Y(self, TKGF(args, 2)), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5));
}

// action_draw_variable(value, x, y): the value as string() writes it, '#' left alone.
TK_BUILTIN(F_ActionDrawVariable)
{
    char* text = RValue_ToNewText(&args[0]);
    GR_Text_Draw(text, -1, -1, Action_X(self, TKGF(args, 1)), Action_Y(self, TKGF(args, 2)));
    TK_FREE(text);
}

// action_draw_rectangle(x1, y1, x2, y2, outline): an outline when the last argument counts above 0.
TK_BUILTIN(F_ActionDrawRectangle)
{
    const SActionRect r = RectArgs(self, args);
    GR_Draw_Rectangle(TKGI32(args, 4) > 0, r.x1, r.y1, r.x2, r.y2);
}

// Colour 1 on the left corners, colour 2 on the right ones.
TK_BUILTIN(F_ActionDrawGradientHor)
{
    const SActionRect r = RectArgs(self, args);
    const uint32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
    GR_Draw_RectangleColour(r.x1, r.y1, r.x2, r.y2, c1, c2, c2, c1, false);
}

// Colour 1 on the top corners, colour 2 on the bottom ones.
TK_BUILTIN(F_ActionDrawGradientVert)
{
    const SActionRect r = RectArgs(self, args);
    const uint32_t c1 = Colour(args, 4), c2 = Colour(args, 5);
    GR_Draw_RectangleColour(r.x1, r.y1, r.x2, r.y2, c1, c1, c2, c2, false);
}

TK_BUILTIN(F_ActionDrawEllipse)
{
    const SActionRect r = RectArgs(self, args);
    GR_Draw_Ellipse(r.x1, r.y1, r.x2, r.y2, TKGB(args, 4));
}

// Colour 1 in the centre, colour 2 at the edge.
TK_BUILTIN(F_ActionDrawEllipseGradient)
{
    const SActionRect r = RectArgs(self, args);
    GR_Draw_EllipseColour(r.x1, r.y1, r.x2, r.y2, Colour(args, 4), Colour(args, 5), false);
}

TK_BUILTIN(F_ActionDrawLine)
{
    const SActionRect r = RectArgs(self, args);
    GR_Draw_Line(r.x1, r.y1, r.x2, r.y2);
}

// action_draw_arrow(x1, y1, x2, y2, tip size)
TK_BUILTIN(F_ActionDrawArrow)
{
    const SActionRect r = RectArgs(self, args);
    GR_Draw_Arrow(r.x1, r.y1, r.x2, r.y2, TKGF(args, 4));
}

TK_BUILTIN(F_ActionColour)
{
    GR_Draw_SetColour(Colour(args, 0));
}

// action_font(font, horizontal alignment)
TK_BUILTIN(F_ActionFont)
{
    GR_Text_SetFont(TKGI32(args, 0));
    GR_Text_SetHAlign(TKGI32(args, 1));
}
