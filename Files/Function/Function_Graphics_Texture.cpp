// Texture ids and texture coordinates of sprites, backgrounds and fonts, and the texture sampling switches.
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Font/FontTable.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Instance/Instance.h"
#include "Files/Sprite/SpriteTable.h"

#include <cmath>

namespace
{
// Looks up the texture behind a sprite, background or font and hands it to scripts either as a
// pointer-kind value or as an array of coordinates. TextureSprite does the reading and checking
// for both sprite calls, while backgrounds and fonts are checked in place; SetTextureValue or
// MakeUVs then writes the result. An id given out this way can come back through the texture_
// queries, which read pointers and integers alike. The sampling switches go straight to the
// GR_D3D_ state, and the global scale lives in g_TextureGlobalScale.
void SetTextureValue(RValue& result, intptr_t id)
{
    // Released first, since the fields below overwrite the only reference to the old value.
    RValue_Release(&result);
    result.kind = KIND_PTR;
    result.flags = 0;
    result.ptr = reinterpret_cast<void*>(id);
}

// The uv array of a texture id: the page rectangle and trim of a page-entry reference, else the whole texture.
void MakeUVs(RValue& result, intptr_t id, int n)
{
    // Defaults for an untrimmed whole texture: corners 0, 0 to 1, 1, offsets 0, 0 and size ratios
    // 1, 1. They stand whenever the id is -1, does not resolve, or has no page entry or page.
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    int slot = -1;
    TKTPageEntry* entry = nullptr;
    STexturePage* page = nullptr;
    if (id != -1 && GR_Texture_ResolveScriptValue(id, &slot, &entry) && entry != nullptr)
        page = GR_Texture_GetPage(entry->tex);
    if (page != nullptr)
    {
        // Entries 0-3 in single precision, as the page's texel sizes are.
        uvs[0] = static_cast<float>(entry->x * page->texelWidth);
        uvs[1] = static_cast<float>(entry->y * page->texelHeight);
        // The right edge uses the cropped width. With x 64, cropW 32 and a texel width of 1/256,
        // the left edge is 0.25 and the right 0.375.
        uvs[2] = static_cast<float>((entry->x + entry->cropW) * page->texelWidth);
        uvs[3] = static_cast<float>((entry->y + entry->cropH) * page->texelHeight);
        // The trim offsets stay in the entry's own units; they are not multiplied by the texel
        // size.
        uvs[4] = entry->xoff;
        uvs[5] = entry->yoff;
        // Share of the original width that is kept: w 48 of origW 64 gives 0.75. The cast keeps
        // the fraction, and a zero original size gives 0 instead of a division by zero.
        uvs[6] = entry->origW != 0 ? static_cast<double>(entry->w) / entry->origW : 0.0;
        uvs[7] = entry->origH != 0 ? static_cast<double>(entry->h) / entry->origH : 0.0;
    }
    // Only the first n values are handed over, so n must not exceed the eight in the array.
    RValue_MakeRealArray(result, n, uvs);
}

// The subimage argument; a negative one becomes floor(image_index) of the calling instance.
int SubimageOrInstance(RValue* args, int index, CInstance* self)
{
    int subimg = TKGI32(args, index);
    // Without a calling instance the negative number is returned unchanged.
    if (subimg < 0 && self != nullptr) subimg = self->ImageFrame();
    return subimg;
}

// The sprite of sprite_get_texture and sprite_get_uvs (sprite read first, then the subimage); reported when
// missing or not a bitmap sprite, with the result -1 for the texture form.
const CSprite* TextureSprite(RValue& result, RValue* args, CInstance* self, int* subimg, bool uvs)
{
    const int index = TKGI32(args, 0);
    *subimg = SubimageOrInstance(args, 1, self);
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr)
    {
        Error_ReportWithContext("Trying to get texture from non-existing sprite.", false);
        return nullptr;
    }
    // Bitmap sprites leave here; below this line the sprite is known to be vector or skeleton.
    if (sprite->m_kind != SPRITE_KIND_VECTOR && sprite->m_kind != SPRITE_KIND_SKELETON) return sprite;
    if (uvs)
    {
        // Both unsupported kinds share this message, and result is left as it was.
        Error_ReportWithContext("sprite_get_uvs: not supported for vector sprites", false);
        return nullptr;
    }
    Graphics_SetReal(result, -1);
    Error_ReportWithContext(sprite->m_kind == SPRITE_KIND_VECTOR
                                ? "sprite_get_texture: not supported for vector sprites"
                                : "sprite_get_texture: not supported for skeleton based sprites",
                            false);
    return nullptr;
}
TK_BUILTIN(F_SpriteGetTexture)
{
    int subimg;
    // subimg has no starting value, but TextureSprite writes it before any of its returns, so it
    // is set whenever a sprite comes back.
    if (const CSprite* sprite = TextureSprite(result, args, self, &subimg, false))
        SetTextureValue(result, sprite->GetTexture(subimg));
}
TK_BUILTIN(F_BackgroundGetTexture)
{
    const int index = TKGI32(args, 0);
    // Has to come before Background_Data, whose return is dereferenced without a null test.
    if (!Background_Exists(index))
    {
        Error_ReportWithContext("Trying to get texture from non-existing background.", false);
        return;
    }
    SetTextureValue(result, Background_Data(index)->GetTexture());
}
TK_BUILTIN(F_FontGetTexture)
{
    const int index = TKGI32(args, 0);
    if (!Font_Exists(index))
    {
        Error_ReportWithContext("trying to get texture from non-existing font", false);
        return;
    }
    SetTextureValue(result, Font_Data(index)->GetTexture());
}
TK_BUILTIN(F_SpriteGetUVs)
{
    int subimg;
    if (const CSprite* sprite = TextureSprite(result, args, self, &subimg, true))
        MakeUVs(result, sprite->GetTexture(subimg), 8);
}
TK_BUILTIN(F_BackgroundGetUVs)
{
    const int index = TKGI32(args, 0);
    if (!Background_Exists(index))
    {
        Error_ReportWithContext("Trying to get texture from non-existing background.", false);
        return;
    }
    MakeUVs(result, Background_Data(index)->GetTexture(), 8);
}
TK_BUILTIN(F_FontGetUVs)
{
    const int index = TKGI32(args, 0);
    if (!Font_Exists(index))
    {
        Error_ReportWithContext("trying to get texture from non-existing font", false);
        return;
    }
    // Fonts get only the rectangle, four values, without the trim offsets and ratios.
    MakeUVs(result, Font_Data(index)->GetTexture(), 4);
}
TK_BUILTIN(F_TextureGetUVs)
{
    // No report for a bad id: -1, for example, yields the whole-texture array 0, 0, 1, 1, 0, 0, 1,
    // 1.
    MakeUVs(result, TKGPtrOrInt(args, 0), 8);
}
TK_BUILTIN(F_TextureExists)
{
    Graphics_SetReal(result, GR_Texture_Exists(static_cast<int32_t>(TKGPtrOrInt(args, 0))) ? 1 : 0);
}
// The part of a used table slot's texture its page covers; 1 for anything else (page-entry references included).
int32_t TableSlot(RValue* args)
{
    const intptr_t id = TKGPtrOrInt(args, 0);
    // The range is tested at full pointer width before narrowing, so a large value cannot wrap
    // round into a valid slot number. Negative ids and page-entry references all become -1.
    return id >= 0 && id < TEXTURE_PAGE_REFERENCE_MIN ? static_cast<int32_t>(id) : -1;
}
TK_BUILTIN(F_TextureGetWidth)
{
    Graphics_SetReal(result, GR_Texture_GetWidth(TableSlot(args)));
}
TK_BUILTIN(F_TextureGetHeight)
{
    Graphics_SetReal(result, GR_Texture_GetHeight(TableSlot(args)));
}
TK_BUILTIN(F_TextureSetInterpolation)
{
    GR_D3D_SetInterpolation(TKGB(args, 0));
}
TK_BUILTIN(F_TextureSetInterpolationExt)
{
    // Both arguments are converted before the stage is tested; a stage out of range is then
    // ignored without a report.
    const int stage = TKGI32(args, 0);
    const bool on = TKGB(args, 1);
    if (stage >= 0 && stage < GPU_SAMPLER_STAGE_COUNT) GR_D3D_SetInterpolationExt(stage, on);
}
TK_BUILTIN(F_TextureSetRepeat)
{
    GR_D3D_SetRepeat(TKGB(args, 0));
}
TK_BUILTIN(F_TextureSetRepeatExt)
{
    const int stage = TKGI32(args, 0);
    const bool on = TKGB(args, 1);
    if (stage >= 0 && stage < GPU_SAMPLER_STAGE_COUNT) GR_D3D_SetRepeatExt(stage, on);
}
TK_BUILTIN(F_TextureSetBlending)
{
    // The value is read and dropped; the lasting effect is that the pending batch is flushed.
    TKGB(args, 0);
    GR_Batch_Flush();
}
// Shared by texture_preload and texture_set_priority, which are accepted and do nothing.
TK_BUILTIN(F_TextureIgnore) {}
TK_BUILTIN(F_TextureGlobalScale)
{
    const int32_t scale = TKGI32(args, 0);
    // A power of two has a single bit set, so 8 & 7 is 0 and passes, while 6 & 5 is 4 and fails.
    // The test for zero and below is needed as well, since 0 & -1 is also 0.
    if (scale <= 0 || (scale & (scale - 1)) != 0)
    {
        VM_Error("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return; // an invalid scale is never stored, even when a debugger lets the run go on
    }
    g_TextureGlobalScale = scale;
}

// Same name as the tables of the other files; the unnamed namespace keeps them apart.
const SBuiltinEntry kRows[] = {
    {"sprite_get_texture", F_SpriteGetTexture, 2, true},
    {"background_get_texture", F_BackgroundGetTexture, 1, true},
    {"font_get_texture", F_FontGetTexture, 1, true},
    {"sprite_get_uvs", F_SpriteGetUVs, 2, true},
    {"background_get_uvs", F_BackgroundGetUVs, 2, true},
    {"font_get_uvs", F_FontGetUVs, 2, true},
    {"texture_get_uvs", F_TextureGetUVs, 1, true},
    {"texture_exists", F_TextureExists, 1, true},
    {"texture_get_width", F_TextureGetWidth, 1, true},
    {"texture_get_height", F_TextureGetHeight, 1, true},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1, true},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, true},
    {"texture_set_repeat", F_TextureSetRepeat, 1, true},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2, true},
    {"texture_set_blending", F_TextureSetBlending, 1, true},
    {"texture_preload", F_TextureIgnore, 1, true},
    {"texture_set_priority", F_TextureIgnore, 2, true},
    {"texture_global_scale", F_TextureGlobalScale, 1, true},
};
} // namespace

void GraphicsTexture_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}

int32_t Graphics_GetTextureGlobalScale()
{
    return g_TextureGlobalScale;
}
