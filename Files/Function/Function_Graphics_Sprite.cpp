// draw_self, the draw_sprite and draw_background families, the vector-shape built-ins and the typed entry points
// compiled code calls directly. Each resolves its resource, fills in what the script left out and hands the call to
// the sprite or background drawers.
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Instance/Instance.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>

namespace
{
// Used by the forms that have no colour argument. Opacity is not part of it; it travels as a
// separate alpha value.
constexpr uint32_t kWhite = 0xFFFFFF;

// Steps 1 and 2 of every sprite form: the subimage (a negative one replaced by floor(image_index) of self), then
// the sprite, reported when missing.
const CSprite* ReadSprite(RValue* args, CInstance* self, int* subimg)
{
    *subimg = TKGI32(args, 1);
    // Without a self there is no image_index to fall back on, and the negative number goes on to
    // the drawer unchanged. ImageFrame() without an argument rounds down, unlike the typed entries
    // at the end of the file.
    if (*subimg < 0 && self != nullptr) *subimg = self->ImageFrame();
    // The sprite argument is read after the subimage, so a bad subimage argument shows up before a
    // missing sprite does.
    const CSprite* sprite = Sprite_Data(TKGI32(args, 0));
    if (sprite == nullptr) Error_ReportWithContext("Trying to draw non-existing sprite.", false);
    return sprite;
}

// Step 3 of the forms that take only bitmap sprites.
bool RefusesKind(const CSprite* sprite, const char* vectorMessage, const char* skeletonMessage)
{
    // True means the error has been reported and the caller must return without drawing. The
    // sprite is dereferenced at once, so callers test for null first. Both messages come from the
    // caller because they carry the name of its script function.
    if (sprite->m_kind == SPRITE_KIND_VECTOR)
    {
        Error_ReportWithContext(vectorMessage, false);
        return true;
    }
    if (sprite->m_kind == SPRITE_KIND_SKELETON)
    {
        Error_ReportWithContext(skeletonMessage, false);
        return true;
    }
    return false;
}

TK_BUILTIN(F_DrawSelf)
{
    // Without a self the call does nothing and reports nothing; only a missing sprite is an error.
    if (self == nullptr) return;
    if (!Sprite_Exists(self->m_spriteIndex))
    {
        Error_ReportWithContext("Trying to draw non-existing sprite.", false);
        return;
    }
    // The drawing is left to the typed entry, so scripts and compiled code share one path,
    // including the handling of g_pDrawInstance.
    F_DrawSelf_Direct(self);
}
TK_BUILTIN(F_DrawSprite)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr) return;
    // Only subimage and position are passed; no colour, scale or alpha is chosen here, unlike in
    // the stretched, part and tiled forms.
    sprite->DrawSimple(subimg, TKGF(args, 2), TKGF(args, 3));
}
TK_BUILTIN(F_DrawSpriteExt)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr) return;
    // Declarators run left to right, so the arguments are read in script order. Inside a single
    // call C++ leaves that order open, and which of two bad arguments is met first could vary. At
    // most one reader is therefore left in the Draw call, here the one for alpha.
    const float x = TKGF(args, 2), y = TKGF(args, 3), xscale = TKGF(args, 4), yscale = TKGF(args, 5);
    const float rot = TKGF(args, 6);
    const uint32_t colour = Graphics_ColourArg(args, 7);
    sprite->Draw(subimg, colour, x, y, xscale, yscale, rot, TKGF(args, 8));
}
TK_BUILTIN(F_DrawSpritePos)
{
    // Does not go through ReadSprite: the sprite is read before the subimage, and a negative
    // subimage is passed on as it is instead of being replaced by image_index.
    const CSprite* sprite = Sprite_Data(TKGI32(args, 0));
    const int subimg = TKGI32(args, 1);
    if (sprite == nullptr)
    {
        Error_ReportWithContext("Trying to draw non-existing sprite.", false);
        return;
    }
    if (RefusesKind(sprite, "draw_sprite_pos: not supported for vector sprites",
                    "draw_sprite_pos: not supported for skeleton based sprites"))
        return;
    // Arguments 2 to 9 are the four corners as x, y pairs, and argument 10 is the alpha.
    float p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = TKGF(args, 2 + i);
    sprite->DrawPos(subimg, 0xFFFFFFFFu, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], TKGF(args, 10));
}
TK_BUILTIN(F_DrawSpriteStretched)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr) return;
    const float x = TKGF(args, 2), y = TKGF(args, 3), w = TKGF(args, 4), h = TKGF(args, 5);
    // With no colour or alpha argument, the plain form uses white and the current draw alpha. The
    // _ext form below takes both from the script and ignores the draw alpha.
    sprite->DrawStretched(subimg, kWhite, x, y, w, h, GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawSpriteStretchedExt)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr) return;
    const float x = TKGF(args, 2), y = TKGF(args, 3), w = TKGF(args, 4), h = TKGF(args, 5);
    const uint32_t colour = Graphics_ColourArg(args, 6);
    sprite->DrawStretched(subimg, colour, x, y, w, h, TKGF(args, 7));
}
TK_BUILTIN(F_DrawSpritePart)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    // The null test has to stay on the left of ||, since RefusesKind reads the sprite's kind. By
    // the time this returns, one of the two helpers has already reported the error.
    if (sprite == nullptr || RefusesKind(sprite, "draw_sprite_part: not supported for vector sprites",
                                         "draw_sprite_part: not supported for skeleton based sprites"))
        return;
    // Arguments 2 to 7 in script order: left, top, width, height, x, y. The scale is fixed at 1.
    float v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = TKGF(args, 2 + i);
    sprite->DrawPart(subimg, kWhite, v[0], v[1], v[2], v[3], v[4], v[5], 1, 1, GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawSpritePartExt)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr || RefusesKind(sprite, "draw_sprite_part_ext: not supported for vector sprites",
                                         "draw_sprite_part_ext: not supported for skeleton based sprites"))
        return;
    // The same six values as the plain form, then the two scales in v[6] and v[7], from arguments
    // 8 and 9. The colour follows at 10 and the alpha at 11.
    float v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = TKGF(args, 2 + i);
    const uint32_t colour = Graphics_ColourArg(args, 10);
    sprite->DrawPart(subimg, colour, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], TKGF(args, 11));
}
TK_BUILTIN(F_DrawSpriteGeneral)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr || RefusesKind(sprite, "draw_sprite_general: not supported for vector sprites",
                                         "draw_sprite_general: not supported for skeleton based sprites"))
        return;
    // Nine floats from arguments 2 to 10, then four colours at 11 to 14 and the alpha at 15, which
    // makes up the 16 arguments in the table.
    float v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = TKGF(args, 2 + i);
    const uint32_t c1 = Graphics_ColourArg(args, 11), c2 = Graphics_ColourArg(args, 12),
                   c3 = Graphics_ColourArg(args, 13), c4 = Graphics_ColourArg(args, 14);
    sprite->DrawGeneral(subimg, c1, c2, c3, c4, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], TKGF(args, 15));
}
TK_BUILTIN(F_DrawSpriteTiled)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr) return;
    const float x = TKGF(args, 2), y = TKGF(args, 3);
    // The room's size is asked for on each call, so the tiling follows the room that is current at
    // that moment. Scale is 1 and alpha is the current draw alpha.
    sprite->DrawTiled(subimg, true, true, kWhite, x, y, 1, 1, 0, 0, Graphics_RoomWidth(), Graphics_RoomHeight(),
                      GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawSpriteTiledExt)
{
    int subimg;
    const CSprite* sprite = ReadSprite(args, self, &subimg);
    if (sprite == nullptr) return;
    const float x = TKGF(args, 2), y = TKGF(args, 3), xscale = TKGF(args, 4), yscale = TKGF(args, 5);
    // The colour is taken before the call and the alpha within it, which keeps the reading order
    // fixed as in the other _ext forms.
    const uint32_t colour = Graphics_ColourArg(args, 6);
    sprite->DrawTiled(subimg, true, true, colour, x, y, xscale, yscale, 0, 0, Graphics_RoomWidth(),
                      Graphics_RoomHeight(), TKGF(args, 7));
}

// The resource of a background form: with new-format data a sprite (drawn at frame 0), else a background; reported
// when missing.
struct SBackgroundTarget
{
    // At most one of the two pointers is set. Users test Found() first, then sprite, and may take
    // background as non-null in the else branch.
    const CSprite* sprite = nullptr;
    const CBackground* background = nullptr;
    bool Found() const { return sprite != nullptr || background != nullptr; }
};
SBackgroundTarget ReadBackground(RValue* args)
{
    SBackgroundTarget target;
    const bool newFormat = g_bNewFormatData;
    const int index = TKGI32(args, 0);
    // The flag decides which table the index refers to, so the same number can name a sprite with
    // one data format and a background with the other. Only one table is consulted; there is no
    // fallback to the other.
    if (newFormat)
        target.sprite = Sprite_Data(index);
    else
        target.background = Background_Exists(index) ? Background_Data(index) : nullptr;
    if (!target.Found()) Error_ReportWithContext("Trying to draw non-existing background.", false);
    return target;
}
TK_BUILTIN(F_DrawBackground)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    // Background forms have no subimage argument, so every argument sits one place lower than in
    // the matching sprite form: x is argument 1 here and 2 in draw_sprite.
    const float x = TKGF(args, 1), y = TKGF(args, 2);
    if (t.sprite != nullptr)
        t.sprite->DrawSimple(0, x, y);
    else
        t.background->Draw(x, y);
}
TK_BUILTIN(F_DrawBackgroundExt)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    const float x = TKGF(args, 1), y = TKGF(args, 2), xscale = TKGF(args, 3), yscale = TKGF(args, 4);
    const float rot = TKGF(args, 5);
    const uint32_t colour = Graphics_ColourArg(args, 6);
    // Alpha is read into a local because two different calls follow; both branches then get
    // exactly the same values.
    const float alpha = TKGF(args, 7);
    if (t.sprite != nullptr)
        t.sprite->Draw(0, colour, x, y, xscale, yscale, rot, alpha);
    else
        t.background->DrawExt(colour, x, y, xscale, yscale, rot, alpha);
}
// Common body of both stretched forms. t must already have passed Found(), otherwise the else
// branch would dereference null.
void StretchedBackground(const SBackgroundTarget& t, RValue* args, bool ext)
{
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = TKGF(args, 1 + i);
    // Arguments 5 and 6 exist only in the _ext form. The plain form is registered with 5
    // arguments, indices 0 to 4, so they must not be read unless ext is set.
    const uint32_t colour = ext ? Graphics_ColourArg(args, 5) : kWhite;
    const float alpha = ext ? TKGF(args, 6) : GR_Draw_GetAlpha();
    if (t.sprite != nullptr)
        t.sprite->DrawStretched(0, colour, v[0], v[1], v[2], v[3], alpha);
    else
        t.background->DrawStretched(colour, v[0], v[1], v[2], v[3], alpha);
}
TK_BUILTIN(F_DrawBackgroundStretched)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (t.Found()) StretchedBackground(t, args, false);
}
TK_BUILTIN(F_DrawBackgroundStretchedExt)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (t.Found()) StretchedBackground(t, args, true);
}
// v holds six values: left, top, width, height, x, y. The scales are separate parameters, so the
// plain form can pass 1 without growing its array. As above, t must have been found.
void PartBackground(const SBackgroundTarget& t, const float* v, float xscale, float yscale, uint32_t colour,
                    float alpha)
{
    if (t.sprite != nullptr)
        t.sprite->DrawPart(0, colour, v[0], v[1], v[2], v[3], v[4], v[5], xscale, yscale, alpha);
    else
        t.background->DrawPart(colour, v[0], v[1], v[2], v[3], v[4], v[5], xscale, yscale, alpha);
}
TK_BUILTIN(F_DrawBackgroundPart)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    float v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = TKGF(args, 1 + i);
    PartBackground(t, v, 1, 1, kWhite, GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawBackgroundPartExt)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    // v[0] to v[5] are what PartBackground reads from the array; v[6] and v[7], from arguments 7
    // and 8, are passed on as the scales. The colour is argument 9 and the alpha argument 10.
    float v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = TKGF(args, 1 + i);
    const uint32_t colour = Graphics_ColourArg(args, 9);
    PartBackground(t, v, v[6], v[7], colour, TKGF(args, 10));
}
TK_BUILTIN(F_DrawBackgroundGeneral)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    // Nine floats from arguments 1 to 9, four colours at 10 to 13 and the alpha at 14: 15
    // arguments, one fewer than draw_sprite_general.
    float v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = TKGF(args, 1 + i);
    const uint32_t c1 = Graphics_ColourArg(args, 10), c2 = Graphics_ColourArg(args, 11),
                   c3 = Graphics_ColourArg(args, 12), c4 = Graphics_ColourArg(args, 13);
    const float alpha = TKGF(args, 14);
    if (t.sprite != nullptr)
        t.sprite->DrawGeneral(0, c1, c2, c3, c4, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], alpha);
    else
        t.background->DrawGeneral(c1, c2, c3, c4, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], alpha);
}
// Both tiled forms end here with their defaults already filled in. The sprite branch adds only the
// fixed frame 0; everything else is the same for both kinds of resource.
void TiledBackground(const SBackgroundTarget& t, float x, float y, float xscale, float yscale, uint32_t colour,
                     float alpha)
{
    if (t.sprite != nullptr)
        t.sprite->DrawTiled(0, true, true, colour, x, y, xscale, yscale, 0, 0, Graphics_RoomWidth(),
                            Graphics_RoomHeight(), alpha);
    else
        t.background->DrawTiled(true, true, colour, x, y, xscale, yscale, 0, 0, Graphics_RoomWidth(),
                                Graphics_RoomHeight(), alpha);
}
TK_BUILTIN(F_DrawBackgroundTiled)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    const float x = TKGF(args, 1), y = TKGF(args, 2);
    TiledBackground(t, x, y, 1, 1, kWhite, GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawBackgroundTiledExt)
{
    const SBackgroundTarget t = ReadBackground(args);
    if (!t.Found()) return;
    const float x = TKGF(args, 1), y = TKGF(args, 2), xscale = TKGF(args, 3), yscale = TKGF(args, 4);
    const uint32_t colour = Graphics_ColourArg(args, 5);
    TiledBackground(t, x, y, xscale, yscale, colour, TKGF(args, 6));
}

// The vector-shape forms; the sprite is read first and the shape id used unchanged.
TK_BUILTIN(F_CollisionShape)
{
    const CSprite* sprite = Sprite_Data(TKGI32(args, 0));
    if (sprite == nullptr)
    {
        Error_ReportWithContext("Trying to draw non-existing sprite.", false);
        return;
    }
    // The id goes to ShapeCollision as it is: a negative one is not replaced by image_index as a
    // negative subimage would be.
    const int id = TKGI32(args, 1);
    float v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = TKGF(args, 2 + i);
    const bool hit = sprite->ShapeCollision(id, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    // The old value is released before kind is overwritten. Once the kind says bool, anything the
    // value held before could no longer be recognised and given up. When the sprite is missing the
    // function has already returned and result is untouched.
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.flags = 0;
    result.val = hit ? 1.0 : 0.0;
}
TK_BUILTIN(F_DrawShape)
{
    const CSprite* sprite = Sprite_Data(TKGI32(args, 0));
    if (sprite == nullptr)
    {
        Error_ReportWithContext("Trying to draw non-existing sprite.", false);
        return;
    }
    // Integers at 1 to 3, floats at 4 to 8, two colours at 9 and 10 and the alpha-position float
    // at 11, read in that order up to the last one.
    const int id = TKGI32(args, 1), depth = TKGI32(args, 2), clipDepth = TKGI32(args, 3);
    float v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = TKGF(args, 4 + i);
    // Both colours are read as signed integers and converted to unsigned in the call, keeping the
    // bit pattern: -1 becomes 0xFFFFFFFF.
    const int colour = TKGI32(args, 9), addColour = TKGI32(args, 10);
    sprite->DrawShape(id, depth, clipDepth, v[0], v[1], v[2], v[3], v[4], static_cast<uint32_t>(colour),
                      static_cast<uint32_t>(addColour), TKGF(args, 11));
}
// Reads its arguments and draws nothing: text in vector shapes is not drawn by this runner.
TK_BUILTIN(F_DrawShapeString)
{
    if (Sprite_Data(TKGI32(args, 0)) == nullptr)
    {
        Error_ReportWithContext("Trying to draw non-existing sprite.", false);
        return;
    }
    // The values are dropped, but the readers still run, so an argument of the wrong type is
    // treated just as it would be in a form that draws.
    TKGI32(args, 1);
    TKGS(args, 2);
    for (int i = 3; i < 8; ++i)
        TKGF(args, i);
    TKGI32(args, 8);
    TKGI32(args, 9);
    TKGF(args, 10);
}

// The count in a row is one more than the highest argument index its function reads:
// draw_sprite_ext reads up to args[8] and is listed with 9. Changing which arguments a function
// reads means changing its row too.
const SBuiltinEntry kRows[] = {
    {"draw_self", F_DrawSelf, 0, false},
    {"draw_sprite", F_DrawSprite, 4, false},
    {"draw_sprite_ext", F_DrawSpriteExt, 9, true},
    {"draw_sprite_pos", F_DrawSpritePos, 11, false},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6, false},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, true},
    {"draw_sprite_part", F_DrawSpritePart, 8, false},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12, true},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16, true},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4, false},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, true},
    {"draw_background", F_DrawBackground, 3, false},
    {"draw_background_ext", F_DrawBackgroundExt, 8, true},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5, false},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7, true},
    {"draw_background_part", F_DrawBackgroundPart, 7, false},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11, true},
    {"draw_background_general", F_DrawBackgroundGeneral, 15, true},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3, false},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7, true},
    {"collision_shape", F_CollisionShape, 9, true},
    {"draw_shape", F_DrawShape, 12, true},
    {"draw_shape_string", F_DrawShapeString, 11, true},
};
} // namespace

// Makes the table's functions available under their script names. The skeleton file has its own
// kRows; the unnamed namespaces keep the two apart.
void GraphicsSprite_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}

// The instance-being-drawn slot is saved and restored around the call rather than emptied, so that a draw_self
// inside a Draw event leaves the slot as the room drawer set it for the rest of the event.
void F_DrawSelf_Direct(CInstance* self)
{
    // Tests self and the sprite again although F_DrawSelf has done so, because compiled code
    // enters here directly.
    if (self == nullptr) return;
    const CSprite* sprite = Sprite_Data(self->m_spriteIndex);
    if (sprite == nullptr)
    {
        Error_ReportWithContext("Trying to draw non-existing sprite.", false);
        return;
    }
    // Set only after the sprite is known to exist, so the error return above leaves the slot
    // alone. Between here and the restore there is no early return; adding one would leave the
    // slot pointing at self after the call.
    CInstance* previous = g_pDrawInstance;
    g_pDrawInstance = self;
    // Everything comes from the instance's own variables. The blend colour is stored signed and
    // converted, and image_alpha is used instead of the current draw alpha.
    sprite->Draw(self->ImageFrame(), static_cast<uint32_t>(self->m_imageBlend), self->m_x, self->m_y,
                 self->m_imageXScale, self->m_imageYScale, self->m_imageAngle, self->m_imageAlpha);
    g_pDrawInstance = previous;
}

namespace
{
// The typed entries replace a negative subimage by image_index truncated toward zero.
int TruncatedSubimage(CInstance* self, int subimg)
{
    // The true argument selects truncation. The two roundings differ only below zero: an
    // image_index of -0.5 truncates to 0 but rounds down to -1. A subimage of 0 or more is used as
    // given, and so is a negative one when self is null.
    return subimg < 0 && self != nullptr ? self->ImageFrame(true) : subimg;
}
} // namespace

// Unlike the draw_sprite built-in, a missing sprite is skipped without a report. The arguments
// arrive already typed, so no reader runs.
void F_DrawSprite_Direct(CInstance* self, int sprite, int subimg, float x, float y)
{
    if (const CSprite* s = Sprite_Data(sprite)) s->DrawSimple(TruncatedSubimage(self, subimg), x, y);
}

// The colour is converted to unsigned bit for bit and does not pass through Graphics_ColourArg as
// in the script form. A missing sprite is again skipped silently.
void F_DrawSpriteExt_Direct(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                            float rot, int colour, float alpha)
{
    if (const CSprite* s = Sprite_Data(sprite))
        s->Draw(TruncatedSubimage(self, subimg), static_cast<uint32_t>(colour), x, y, xscale, yscale, rot, alpha);
}

// Fills in the same defaults as the script form: white, scale 1 and the current draw alpha. It
// does not call RefusesKind, so vector and skeleton sprites reach DrawPart without an error report
// from here.
void F_DrawSpritePart_Direct(CInstance* self, int sprite, int subimg, float left, float top, float w, float h, float x,
                             float y)
{
    if (const CSprite* s = Sprite_Data(sprite))
        s->DrawPart(TruncatedSubimage(self, subimg), kWhite, left, top, w, h, x, y, 1, 1, GR_Draw_GetAlpha());
}
