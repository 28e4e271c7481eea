// The sprite built-ins of the resource family: getters, setters, creation from files, the screen and surfaces,
// copying, deletion, saving as PNG, and texture prefetch and flush.
#include "Files/Function/Function_Resource.h"
#include "Files/Code/Builtins.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Platform/TBitmap.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Run/SpatialIndex.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/SpriteAdd.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ResourceArgs;
using Args = RValue*;

// Everything that is not a bitmap sprite counts as a vector here, skeleton sprites included. The
// messages that follow this test therefore say "vector" for skeleton sprites as well.
bool IsVector(const CSprite* s)
{
    return s->m_kind != SPRITE_KIND_BITMAP;
}

TK_BUILTIN(F_SpriteExists)
{
    Game_SetReal(result, Sprite_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_SpriteGetName)
{
    // The name is fetched only for a sprite that exists; a missing one passes null to
    // Resource_SetName.
    Resource_SetName(result, Sprite_Exists(I(args, 0)) ? Sprite_GetName(I(args, 0)) : nullptr);
}
TK_BUILTIN(F_SpriteGetNumber)
{
    // The sprite getters name -1 as the value for a missing sprite, and the lambda reads the field
    // of one that exists.
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_numFrames; });
}
TK_BUILTIN(F_SpriteGetWidth)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_width; });
}
TK_BUILTIN(F_SpriteGetHeight)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_height; });
}
TK_BUILTIN(F_SpriteGetTransparent)
{
    // The flag is turned into 1 or 0, so -1 remains free to mean a missing sprite. The smooth,
    // preload and precise getters do the same.
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bTransparent ? 1 : 0; });
}
TK_BUILTIN(F_SpriteGetSmooth)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bSmooth ? 1 : 0; });
}
TK_BUILTIN(F_SpriteGetPreload)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bPreload ? 1 : 0; });
}
TK_BUILTIN(F_SpriteGetPrecise)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bPrecise ? 1 : 0; });
}
TK_BUILTIN(F_SpriteGetXOffset)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_xOrigin; });
}
TK_BUILTIN(F_SpriteGetYOffset)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_yOrigin; });
}
TK_BUILTIN(F_SpriteGetBBoxMode)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bboxMode; });
}
TK_BUILTIN(F_SpriteGetBBoxLeft)
{
    // The four edges are read as they are stored, without combining them into a size.
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bbox.left; });
}
TK_BUILTIN(F_SpriteGetBBoxRight)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bbox.right; });
}
TK_BUILTIN(F_SpriteGetBBoxTop)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bbox.top; });
}
TK_BUILTIN(F_SpriteGetBBoxBottom)
{
    Resource_Get(result, Sprite_Data(I(args, 0)), -1, [](const CSprite& s) { return s.m_bbox.bottom; });
}

// Setters.
TK_BUILTIN(F_SpriteSetOffset)
{
    CSprite* s = Sprite_Data(I(args, 0));
    if (s == nullptr) return;
    s->m_xOrigin = I(args, 1);
    s->m_yOrigin = I(args, 2);
    // The radius is computed from the sprite's current state, so this must follow both origin
    // assignments.
    s->ComputeRadius();
    // Instances are marked after the sprite has changed, so that what they derive from it is
    // brought up to date. The other setters that alter the collision shape end in the same way.
    Sprite_MarkInstancesDirty(I(args, 0));
}
TK_BUILTIN(F_SpriteSetBBoxMode)
{
    CSprite* s = Sprite_Data(I(args, 0));
    if (s == nullptr) return;
    // The mode is passed on unchecked; SetBoundingBoxMode decides what to do with an unknown one.
    s->SetBoundingBoxMode(I(args, 1));
    Sprite_MarkInstancesDirty(I(args, 0));
}
TK_BUILTIN(F_SpriteSetBBox)
{
    CSprite* s = Sprite_Data(I(args, 0));
    if (s == nullptr) return;
    tagTKRECT rect;
    // The script order is left, top, right, bottom. The fields are assigned by name, so the order
    // of the members in the rectangle type does not matter.
    rect.left = I(args, 1), rect.top = I(args, 2), rect.right = I(args, 3), rect.bottom = I(args, 4);
    s->SetBoundingBox(rect);
    Sprite_MarkInstancesDirty(I(args, 0));
}
TK_BUILTIN(F_SpriteSetPrecise)
{
    CSprite* s = Sprite_Data(I(args, 0));
    if (s == nullptr) return;
    const bool precise = Flag(args, 1);
    // Only switching precise collision on can be refused, and only for a non-bitmap sprite without
    // masks. Switching it off goes through for every kind. On refusal neither the sprite nor its
    // instances are touched.
    if (precise && IsVector(s) && s->m_masks.empty())
    {
        Resource_Report("sprite_set_precise: can't set precise collision on vector sprite with no collision masks "
                        "generated");
        return;
    }
    s->SetPrecise(precise);
    Sprite_MarkInstancesDirty(I(args, 0));
}
TK_BUILTIN(F_SpriteSetAlphaFromSprite)
{
    CSprite* target = Sprite_Data(I(args, 0));
    const CSprite* source = Sprite_Data(I(args, 1));
    // A missing sprite on either side ends the call silently, while an unsupported kind is
    // reported.
    if (target == nullptr || source == nullptr) return;
    // The target is tested first, so with two vector sprites only the message about the sprite to
    // change appears.
    if (IsVector(target))
        Resource_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                        "vector sprite");
    else if (IsVector(source))
        Resource_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                        "transparency from is a vector sprite");
    else
        target->SetAlphaFromSprite(*source);
}
TK_BUILTIN(F_SpriteCollisionMask)
{
    CSprite* s = Sprite_Data(I(args, 0));
    // A sprite without frames has nothing to build a mask from, so it is skipped along with a
    // missing one.
    if (s == nullptr || s->m_numFrames <= 0) return;
    if (IsVector(s))
    {
        Resource_Report("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    // Precise collision is switched on before the masks are built, and this happens whatever the
    // arguments say.
    s->SetPrecise(true);
    tagTKRECT box;
    // The box sits in the middle of the argument list, at 3 to 6; the mask call also takes
    // arguments 1 and 2 before it and 7 and 8 after it.
    box.left = I(args, 3), box.top = I(args, 4), box.right = I(args, 5), box.bottom = I(args, 6);
    s->CreateCollisionMask(Flag(args, 1), I(args, 2), box, I(args, 7), I(args, 8));
    Sprite_MarkInstancesDirty(I(args, 0));
}

// Creation from files.
TK_BUILTIN(F_SpriteAddGEN8)
{
    // This form takes 6 arguments. The two fixed false values stand where the older form passes
    // its arguments 2 and 5, so the remaining arguments move down.
    Game_SetReal(result, Sprite_Add(TKGS(args, 0), I(args, 1), false, Flag(args, 2), Flag(args, 3), false, I(args, 4),
                                    I(args, 5)));
}
TK_BUILTIN(F_SpriteAddOlder)
{
    // All eight arguments map in order onto Sprite_Add, with nothing fixed here.
    Game_SetReal(result, Sprite_Add(TKGS(args, 0), I(args, 1), Flag(args, 2), Flag(args, 3), Flag(args, 4),
                                    Flag(args, 5), I(args, 6), I(args, 7)));
}
TK_BUILTIN(F_SpriteReplaceGEN8)
{
    // A missing sprite gives -1, which differs from the 0 of a replacement that failed.
    if (!Sprite_Exists(I(args, 0)))
    {
        Game_SetReal(result, -1);
        return;
    }
    // The two fixed values are true here, whereas the matching sprite_add passes false in the same
    // places. They must not be copied from one call to the other.
    Game_SetReal(result, Sprite_Replace(I(args, 0), TKGS(args, 1), I(args, 2), true, Flag(args, 3), Flag(args, 4), true,
                                        I(args, 5), I(args, 6))
                             ? 1.0
                             : 0.0);
}
TK_BUILTIN(F_SpriteReplaceOlder)
{
    if (!Sprite_Exists(I(args, 0)))
    {
        Game_SetReal(result, -1);
        return;
    }
    // The layout is that of the older sprite_add with the sprite index put in front, so each
    // argument sits one place higher.
    Game_SetReal(result, Sprite_Replace(I(args, 0), TKGS(args, 1), I(args, 2), Flag(args, 3), Flag(args, 4),
                                        Flag(args, 5), Flag(args, 6), I(args, 7), I(args, 8))
                             ? 1.0
                             : 0.0);
}
TK_BUILTIN(F_SpriteAddAlpha)
{
    // The alpha loads take no preload flag (argument 3): their frames are always preloaded.
    Game_SetReal(result, Sprite_AddAlpha(TKGS(args, 0), I(args, 1), Flag(args, 2), I(args, 4), I(args, 5)));
}
TK_BUILTIN(F_SpriteReplaceAlpha)
{
    // Argument 4 is skipped just as argument 3 is in sprite_add_alpha, one place higher because
    // the sprite index comes first.
    if (Sprite_Exists(I(args, 0)))
        Sprite_ReplaceAlpha(I(args, 0), TKGS(args, 1), I(args, 2), Flag(args, 3), I(args, 5), I(args, 6));
    // The result is -1 on both paths, so it says nothing about whether the replacement took place.
    Game_SetReal(result, -1);
}

// Creation from the screen and surfaces: a new empty sprite is the result whether or not a bitmap was read.
struct SFromBitmap
{
    // The callers fill this struct by position in braces, so reordering the fields would silently
    // swap flags of the same type.
    bool precise, transparent, smooth, preload;
    int xorig, yorig;
    bool keepAlpha;
};

// Takes over the pixels of the grab and frees them after use. The grab is an argument, so the
// screen or surface has already been read by the time the new sprite is added.
void CreateFromBitmap(RValue& result, SResourceGrab grab, const SFromBitmap& f)
{
    // The sprite is added before the pixels are tested, so a failed grab still uses up an index
    // and leaves an empty sprite behind it.
    const int index = Sprite_AddEmpty();
    if (grab.pixels != nullptr)
    {
        // The pixel buffer is read as one 32-bit value per pixel, and the sprite is looked up by
        // the index that was just handed out.
        Sprite_Data(index)->CreateFromBitmap(reinterpret_cast<const uint32_t*>(grab.pixels), grab.width, grab.height,
                                             f.precise, f.transparent, f.smooth, f.preload, f.xorig, f.yorig,
                                             f.keepAlpha);
        TK_FREE(grab.pixels);
    }
    Game_SetReal(result, index);
}

TK_BUILTIN(F_SpriteCreateFromScreenGEN8)
{
    // One flag sets two opposite fields: with 1, transparent is true and keepAlpha false; with 0,
    // it is the other way round. The bitmap is thus either keyed by its background or keeps its
    // own alpha, not both.
    const bool removeBack = Flag(args, 4);
    CreateFromBitmap(result, Resource_GrabScreen(I(args, 0), I(args, 1), I(args, 2), I(args, 3)),
                     {true, removeBack, Flag(args, 5), true, I(args, 6), I(args, 7), !removeBack});
}
TK_BUILTIN(F_SpriteCreateFromScreenOlder)
{
    // The older form takes all four flags from the script and does not keep the alpha of the
    // screen.
    CreateFromBitmap(result, Resource_GrabScreen(I(args, 0), I(args, 1), I(args, 2), I(args, 3)),
                     {Flag(args, 4), Flag(args, 5), Flag(args, 6), Flag(args, 7), I(args, 8), I(args, 9), false});
}
TK_BUILTIN(F_SpriteCreateFromSurfaceGEN8)
{
    // Every argument is one place higher than in the screen form, because the surface comes first.
    // The preload field is false here and true there.
    const bool removeBack = Flag(args, 5);
    CreateFromBitmap(result, Resource_GrabSurface(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4)),
                     {true, removeBack, Flag(args, 6), false, I(args, 7), I(args, 8), !removeBack});
}
TK_BUILTIN(F_SpriteCreateFromSurfaceOlder)
{
    // Unlike the older screen form, this one keeps the surface's alpha whatever the transparent
    // flag says.
    CreateFromBitmap(result, Resource_GrabSurface(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4)),
                     {Flag(args, 5), Flag(args, 6), Flag(args, 7), Flag(args, 8), I(args, 9), I(args, 10), true});
}

// Owns the pixels of the grab from here on: it frees them once the frame has been added, and a
// grab without pixels adds nothing.
void AddFrame(CSprite* s, SResourceGrab grab, bool removeBack, bool smooth)
{
    if (grab.pixels == nullptr) return;
    // The last argument is the opposite of removeBack, the same pairing that the newer creation
    // functions use.
    s->AddFrameFromBitmap(reinterpret_cast<const uint32_t*>(grab.pixels), grab.width, grab.height, removeBack, smooth,
                          !removeBack);
    TK_FREE(grab.pixels);
}

// Adding a frame from the screen or a surface; the older registrations lack the two trailing flags, which count as
// 0 and are not read.
void AddFrameFromScreen(Args a, int argc)
{
    CSprite* s = Sprite_Data(I(a, 0));
    // The sprite is checked before the screen is read, so the early returns have no pixel buffer
    // to free.
    if (s == nullptr) return;
    if (IsVector(s))
    {
        Resource_Report("sprite_add_from_screen: not supported with vector sprites");
        return;
    }
    // The test on argc must come first. The older registration passes 5 arguments, so the last
    // valid index is 4 and a[5] may not be read; the newer one passes 7, which makes both flags
    // readable.
    const bool removeBack = argc > 5 && Flag(a, 5);
    const bool smooth = argc > 6 && Flag(a, 6);
    AddFrame(s, Resource_GrabScreen(I(a, 1), I(a, 2), I(a, 3), I(a, 4)), removeBack, smooth);
}
void AddFrameFromSurface(Args a, int argc)
{
    CSprite* s = Sprite_Data(I(a, 0));
    if (s == nullptr) return;
    if (IsVector(s))
    {
        Resource_Report("sprite_add_from_surface: not supported with vector sprites");
        return;
    }
    // A surface frame may only be added to a sprite that holds its own frames, and the message
    // tells the script writer to duplicate the sprite first. This too is tested before the surface
    // is read.
    if (!s->HasOwnFrames())
    {
        Resource_Report("sprite_add_from_surface() requires the destination sprite to have been duplicated");
        return;
    }
    // The limits are one higher than for the screen, since the surface takes argument 1: the older
    // form has 6 arguments and stops at index 5, the newer one has 8 and reaches index 7.
    const bool removeBack = argc > 6 && Flag(a, 6);
    const bool smooth = argc > 7 && Flag(a, 7);
    AddFrame(s, Resource_GrabSurface(I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5)), removeBack, smooth);
}
TK_BUILTIN(F_SpriteAddFromScreen)
{
    // The newer and the older table register this same function with different counts, so argc has
    // to be handed on for the helper to tell them apart.
    AddFrameFromScreen(args, argc);
}
TK_BUILTIN(F_SpriteAddFromSurface)
{
    AddFrameFromSurface(args, argc);
}
TK_BUILTIN(F_Unsupported)
{
    // Stands in for names that are registered but do no work in the newer data format. The
    // arguments are not read.
    DebugConsole->Output("unsupported function");
    Game_SetReal(result, -1);
}

// Copies and deletion.
TK_BUILTIN(F_SpriteDelete)
{
    // A missing sprite gives -1 without a report; 1 and 0 tell whether the deletion of an existing
    // one succeeded.
    if (!Sprite_Exists(I(args, 0)))
        Game_SetReal(result, -1);
    else
        Game_SetReal(result, Sprite_Delete(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_SpriteDuplicate)
{
    const CSprite* s = Sprite_Data(I(args, 0));
    // Only a missing sprite gives -1. The two unsupported kinds are reported and leave result
    // unset, and they are tested one by one, not with IsVector, so that each gets its own message.
    if (s == nullptr)
        Game_SetReal(result, -1);
    else if (s->m_kind == SPRITE_KIND_SKELETON)
        Resource_Report("sprite_duplicate: not supported for skeleton based sprites");
    else if (s->m_kind == SPRITE_KIND_VECTOR)
        Resource_Report("sprite_duplicate: not supported for vector sprites");
    else
        Game_SetReal(result, Sprite_Duplicate(I(args, 0)));
}

// The checks shared by sprite_assign and sprite_merge; false when one of them reported.
bool CheckPair(const char* op, const char* missing, int target, int source)
{
    const CSprite* t = Sprite_Data(target);
    const CSprite* s = Sprite_Data(source);
    // This must come before the kinds are read. The caller supplies the wording, because one
    // message covers a missing target and a missing source alike.
    if (t == nullptr || s == nullptr)
    {
        Resource_Report(missing);
        return false;
    }
    const std::string name = op;
    std::string message;
    // Vector sprites are tested before skeleton ones, and the target before the source within each
    // kind. A skeleton target with a vector source is therefore reported for its source. Only the
    // first match is reported.
    if (t->m_kind == SPRITE_KIND_VECTOR)
        message = name + ": not supported for vector sprites - destination sprite is a vector sprite";
    else if (s->m_kind == SPRITE_KIND_VECTOR)
        message = name + ": not supported for vector sprites - source sprite is a vector sprite";
    else if (t->m_kind == SPRITE_KIND_SKELETON)
        message = name + ": not supported for skeleton based sprites - destination sprite is a skeleton sprite";
    else if (s->m_kind == SPRITE_KIND_SKELETON)
        message = name + ": not supported for skeleton based sprites - source sprite is a skeleton sprite";
    // An empty message means that no test matched, so the pair may be used.
    if (message.empty()) return true;
    Resource_Report(message.c_str());
    return false;
}
TK_BUILTIN(F_SpriteAssign)
{
    if (!CheckPair("sprite_assign", "Cannot assign to or from non-existing sprite", I(args, 0), I(args, 1))) return;
    // The shared checks have already reported their own failures, so this message appears only
    // when the assignment itself fails.
    if (!Sprite_Assign(I(args, 0), I(args, 1))) Resource_Report("Error assigning a sprite.");
}
TK_BUILTIN(F_SpriteMerge)
{
    if (!CheckPair("sprite_merge", "Cannot merge to or from non-existing sprite", I(args, 0), I(args, 1))) return;
    // Both pointers can be used without a test, because CheckPair returns true only when both
    // sprites exist. The first sprite is the one changed.
    Sprite_Data(I(args, 0))->Merge(*Sprite_Data(I(args, 1)));
}

// The pixels of a frame's own bitmap (the frame wrapped to the count); null without bitmap data.
const uint32_t* FramePixels(const CSprite& s, int frame, int* width, int* height)
{
    const int f = s.WrapFrame(frame);
    // The index is compared with the number of bitmaps and not with the frame count, since a
    // sprite may have frames without a bitmap of its own. The test for a negative value comes
    // before the cast to an unsigned type.
    if (f < 0 || static_cast<size_t>(f) >= s.m_frameBitmaps.size()) return nullptr;
    return Bitmap32_Pixels(s.m_frameBitmaps[static_cast<size_t>(f)], width, height);
}

// Saving frames as PNG files in the save area.
bool WriteBitmap(const char* file, const uint32_t* pixels, int width, int height)
{
    char path[1024];
    // The script's file name is mapped into the save area first, and only the mapped path is
    // opened for writing.
    LoadSave_MapToSaveArea(path, sizeof path, file);
    if (path[0] == '\0') return false; // a name that may not be written
    return write_png_file(path, reinterpret_cast<const unsigned char*>(pixels), width, height);
}
TK_BUILTIN(F_SpriteSave)
{
    const CSprite* s = Sprite_Data(I(args, 0));
    const char* file = TKGS(args, 2);
    // A missing sprite or file name ends the call without a message and before any bitmap is made.
    if (s == nullptr || file == nullptr) return;
    if (IsVector(s))
    {
        Resource_Report("sprite_save: not supported for vector sprites");
        return;
    }
    // The returned bitmap belongs to this function, and the smart pointer deletes it on every way
    // out. It must stay alive until the file is written, because pixels points into it.
    const std::unique_ptr<TBitmap> frame(s->GetFrameBitmap32(I(args, 1)));
    uint8_t* pixels = nullptr;
    if (frame != nullptr) frame->Lock(0, &pixels, nullptr);
    // One test covers two failures: without a frame Lock is not called, and a lock that gives no
    // data leaves the pointer null. In the else branch frame is therefore known to exist.
    if (pixels == nullptr)
        DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
    else
        WriteBitmap(file, reinterpret_cast<const uint32_t*>(pixels), frame->GetWidth(), frame->GetHeight());
}
TK_BUILTIN(F_SpriteSaveStrip)
{
    const CSprite* s = Sprite_Data(I(args, 0));
    const char* file = TKGS(args, 1);
    if (s == nullptr) return;
    if (IsVector(s))
    {
        Resource_Report("sprite_save_strip: not supported for vector sprites");
        return;
    }
    // These tests keep the strip from being allocated with a size of zero frames and from being
    // written without a name.
    if (file == nullptr || *file == '\0' || s->m_numFrames <= 0) return;
    const int width = s->m_width, height = s->m_height, frames = s->m_numFrames;
    // The cast on the first factor makes the whole product size_t, so it is not computed in int.
    // The fill value remains wherever a frame's bitmap is smaller than the sprite.
    std::vector<uint32_t> strip(static_cast<size_t>(frames) * width * height, 0xFF000000u);
    for (int f = 0; f < frames; ++f)
    {
        int w = 0, h = 0;
        const uint32_t* pixels = FramePixels(*s, f, &w, &h);
        // One frame without a bitmap abandons the strip. Nothing has been written to disk yet, so
        // no partial file is left.
        if (pixels == nullptr)
        {
            DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        // Copies only where frame and cell overlap. The strip's row is frames * width long, the
        // frame's row is w. With 4 frames of width 16, pixel x 3, y 1 of frame 2 goes to 1 * 64 +
        // 2 * 16 + 3 = 99 and comes from 1 * 16 + 3 = 19.
        for (int y = 0; y < height && y < h; ++y)
            for (int x = 0; x < width && x < w; ++x)
                strip[static_cast<size_t>(y) * frames * width + static_cast<size_t>(f) * width + x] =
                    pixels[static_cast<size_t>(y) * w + x];
    }
    // The frames lie side by side in a single row, so 4 frames of width 16 give an image 64 wide
    // and one sprite high.
    WriteBitmap(file, strip.data(), frames * width, height);
}

// Playback speed (layered data only).
TK_BUILTIN(F_SpriteSetSpeed)
{
    CSprite* s = Sprite_Data(I(args, 0));
    if (s == nullptr)
    {
        DebugConsole->Output("Sprite id %d not found\n", I(args, 0));
        return;
    }
    // Speed and speed type are stored together without a range test; the type tells how the speed
    // is meant, so a script sets both in one call.
    s->m_speed = TKGF(args, 1);
    s->m_speedType = I(args, 2);
}
TK_BUILTIN(F_SpriteGetSpeedType)
{
    const CSprite* s = Sprite_Data(I(args, 0));
    // Unlike the plain getters, the two speed getters also print a message for a missing sprite
    // before giving -1.
    if (s == nullptr) DebugConsole->Output("Sprite id %d not found\n", I(args, 0));
    Game_SetReal(result, s != nullptr ? s->m_speedType : -1);
}
TK_BUILTIN(F_SpriteGetSpeed)
{
    const CSprite* s = Sprite_Data(I(args, 0));
    if (s == nullptr) DebugConsole->Output("Sprite id %d not found\n", I(args, 0));
    Game_SetReal(result, s != nullptr ? s->m_speed : -1);
}
TK_BUILTIN(F_NoEffect)
{
    // Answers 0 without reading its arguments, which lets one function serve names with different
    // argument counts.
    Game_SetReal(result, 0);
}

// Prefetch and flush of the textures of every frame.
void ForEachFrameTexture(const CSprite& s, void (*op)(SGLTexture*))
{
    // Passes the texture of each frame to op. Frames that share a texture page pass the same
    // texture more than once, so op must tolerate repeats.
    for (int f = 0; f < s.m_numFrames; ++f)
    {
        SGLTexture* texture = nullptr;
        // A frame on a texture page takes the page's texture; only a frame without a page entry
        // falls back to the sprite's own textures. The else belongs to this outer test, so an
        // entry whose page is not found leaves the texture null.
        if (TKTPageEntry* entry = s.GetPageEntry(f))
        {
            if (STexturePage* page = GR_Texture_GetPage(entry->tex)) texture = page->texture;
        }
        else if (static_cast<size_t>(f) < s.m_ownTextures.size())
            texture = GR_Texture_GetGLTexture(s.m_ownTextures[static_cast<size_t>(f)]);
        // A frame for which no texture was found is skipped, and the loop goes on with the next
        // one.
        if (texture != nullptr) op(texture);
    }
}

// One sprite's prefetch or flush: 0 when done or missing, -1 for a vector sprite (messages with the caller's name).
int PrefetchOrFlush(const char* name, int index, bool flush, bool multi)
{
    const CSprite* s = Sprite_Data(index);
    if (s == nullptr)
    {
        DebugConsole->Output("%s: Sprite id %d not found\n", name, index);
        // A missing sprite is printed but counts as done, so one bad index in an array is not
        // treated as a failure.
        return 0;
    }
    if (IsVector(s))
    {
        DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", name, index);
        return -1;
    }
    // Drawing that is still batched may use these textures, so it is sent off before they are
    // flushed. In a multi call the caller has already done this once for the whole array.
    if (flush && !multi) GR_Batch_Flush();
    ForEachFrameTexture(*s, flush ? FlushTexture : PrefetchTexture);
    return 0;
}
TK_BUILTIN(F_SpritePrefetch)
{
    // The result is -1 until the work has returned its own value, which then replaces it.
    Game_SetReal(result, -1);
    Game_SetReal(result, PrefetchOrFlush("sprite_prefetch", I(args, 0), false, false));
}
TK_BUILTIN(F_SpriteFlush)
{
    Game_SetReal(result, -1);
    Game_SetReal(result, PrefetchOrFlush("sprite_flush", I(args, 0), true, false));
}
void PrefetchOrFlushMulti(RValue& result, const char* name, const RValue& array, bool flush)
{
    Game_SetReal(result, -1);
    // The batch is flushed once here, ahead of the first sprite, which is why the calls below pass
    // multi as true. An argument that is not an array names no textures, so the batch is left
    // alone.
    if (flush && array.Kind() == KIND_ARRAY) GR_Batch_Flush();
    // The callback gives true for a sprite that was handled or is missing, and false for a vector
    // sprite, whose return value is -1.
    const bool done = Resource_ForEachArrayIndex(
        name, array, [name, flush](int index) { return PrefetchOrFlush(name, index, flush, true) == 0; });
    // The -1 set at the start stays in place unless the whole walk succeeded.
    if (done) Game_SetReal(result, 0);
}
TK_BUILTIN(F_SpritePrefetchMulti)
{
    PrefetchOrFlushMulti(result, "sprite_prefetch_multi", args[0], false);
}
TK_BUILTIN(F_SpriteFlushMulti)
{
    PrefetchOrFlushMulti(result, "sprite_flush_multi", args[0], true);
}

// These rows do not depend on the data format. The counts include the sprite index, so
// sprite_collision_mask has 9 for its arguments 0 to 8.
const SBuiltinEntry kAlways[] = {
    {"sprite_exists", F_SpriteExists, 1, false},
    {"sprite_get_name", F_SpriteGetName, 1, false},
    {"sprite_name", F_SpriteGetName, 1, false},
    {"sprite_get_number", F_SpriteGetNumber, 1, false},
    {"sprite_get_width", F_SpriteGetWidth, 1, false},
    {"sprite_get_height", F_SpriteGetHeight, 1, false},
    {"sprite_get_transparent", F_SpriteGetTransparent, 1, false},
    {"sprite_get_smooth", F_SpriteGetSmooth, 1, false},
    {"sprite_get_preload", F_SpriteGetPreload, 1, false},
    {"sprite_get_precise", F_SpriteGetPrecise, 1, false},
    {"sprite_get_xoffset", F_SpriteGetXOffset, 1, false},
    {"sprite_get_yoffset", F_SpriteGetYOffset, 1, false},
    {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1, false},
    {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1, false},
    {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1, false},
    {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1, false},
    {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1, false},
    {"sprite_set_offset", F_SpriteSetOffset, 3, false},
    {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, false},
    {"sprite_set_bbox", F_SpriteSetBBox, 5, false},
    {"sprite_set_precise", F_SpriteSetPrecise, 2, false},
    {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, false},
    {"sprite_collision_mask", F_SpriteCollisionMask, 9, false},
};

// The names shared with the older table have other counts here: sprite_add takes 6 arguments
// instead of 8. Only one of the two tables may be registered.
const SBuiltinEntry kGEN8[] = {
    {"sprite_add", F_SpriteAddGEN8, 6, false},
    {"sprite_replace", F_SpriteReplaceGEN8, 7, false},
    {"sprite_create_from_screen", F_SpriteCreateFromScreenGEN8, 8, false},
    {"sprite_create_from_surface", F_SpriteCreateFromSurfaceGEN8, 9, false},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, false},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, false},
    {"sprite_add_sprite", F_Unsupported, 1, false},
    {"sprite_replace_sprite", F_Unsupported, 2, false},
};

// The two add_from rows use the same functions as the newer table but with two arguments fewer,
// which is how those functions know that the trailing flags are absent. The alpha loads exist only
// in this table.
const SBuiltinEntry kOlder[] = {
    {"sprite_add", F_SpriteAddOlder, 8, false},
    {"sprite_replace", F_SpriteReplaceOlder, 9, false},
    {"sprite_add_alpha", F_SpriteAddAlpha, 6, false},
    {"sprite_replace_alpha", F_SpriteReplaceAlpha, 7, false},
    {"sprite_create_from_screen", F_SpriteCreateFromScreenOlder, 10, false},
    {"sprite_create_from_surface", F_SpriteCreateFromSurfaceOlder, 11, false},
    {"sprite_add_from_screen", F_SpriteAddFromScreen, 5, false},
    {"sprite_add_from_surface", F_SpriteAddFromSurface, 6, false},
};

// These are registered for both formats, and the functions themselves refuse the sprite kinds they
// cannot handle.
const SBuiltinEntry kCopies[] = {
    {"sprite_delete", F_SpriteDelete, 1, false}, {"sprite_duplicate", F_SpriteDuplicate, 1, false},
    {"sprite_assign", F_SpriteAssign, 2, false}, {"sprite_merge", F_SpriteMerge, 2, false},
    {"sprite_save", F_SpriteSave, 3, false},
};

// Kept in a table of its own because it is registered only for the newer data, while sprite_save
// is available in both.
const SBuiltinEntry kSaveStrip[] = {
    {"sprite_save_strip", F_SpriteSaveStrip, 2, false},
};

// The speed functions depend on a different flag from the other tables, so they need a separate
// table.
const SBuiltinEntry kNewFormat[] = {
    {"sprite_set_speed", F_SpriteSetSpeed, 3, false},
    {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, false},
    {"sprite_get_speed", F_SpriteGetSpeed, 1, false},
};

// The cache-size names and sprite_get_tpe share the function that just answers 0. The font name is
// registered here too, because it needs nothing but that function.
const SBuiltinEntry kCaches[] = {
    {"sprite_set_cache_size", F_NoEffect, 2, false},
    {"sprite_set_cache_size_ext", F_NoEffect, 3, false},
    {"font_set_cache_size", F_NoEffect, 2, false},
    {"sprite_get_tpe", F_NoEffect, 2, false},
    {"sprite_prefetch", F_SpritePrefetch, 1, false},
    {"sprite_flush", F_SpriteFlush, 1, false},
    {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, false},
    {"sprite_flush_multi", F_SpriteFlushMulti, 1, false},
};
} // namespace

// Chooses the tables once, from the format of the loaded data, so that data has to be known before
// this runs. A later change of format would not alter what is registered.
void Resource_RegisterSpriteFunctions()
{
    Builtin_RegisterTable(kAlways);
    // Exactly one of these two tables is used, because they define some of the same names with
    // different functions and argument counts.
    if (Resource_IsGEN8())
        Builtin_RegisterTable(kGEN8);
    else
        Builtin_RegisterTable(kOlder);
    Builtin_RegisterTable(kCopies);
    if (Resource_IsGEN8()) Builtin_RegisterTable(kSaveStrip);
    // This flag is tested apart from the GEN8 test, so the speed functions can be absent even when
    // the newer forms are registered.
    if (g_bNewFormatData) Builtin_RegisterTable(kNewFormat);
    Builtin_RegisterTable(kCaches);
}
