// The background and font built-ins of the resource family, with the background texture prefetch and flush.
#include "Files/Function/Function_Resource.h"
#include "Files/Code/Builtins.h"
#include "Files/Graphics/Graphics_Bitmap32.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundAdd.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Font/Font.h"
#include "Files/Font/FontFile.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

namespace
{
using namespace ResourceArgs;
using Args = RValue*;

TK_BUILTIN(F_BackgroundExists)
{
    Game_SetReal(result, Background_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_BackgroundGetName)
{
    Resource_SetName(result, Background_Exists(I(args, 0)) ? Background_GetName(I(args, 0)) : nullptr);
}
TK_BUILTIN(F_BackgroundGetWidth)
{
    Resource_Get(result, Background_Data(I(args, 0)), -1, [](const CBackground& b) { return b.GetWidth(); });
}
TK_BUILTIN(F_BackgroundGetHeight)
{
    Resource_Get(result, Background_Data(I(args, 0)), -1, [](const CBackground& b) { return b.GetHeight(); });
}
TK_BUILTIN(F_BackgroundGetTransparent)
{
    Resource_Get(result, Background_Data(I(args, 0)), -1,
                 [](const CBackground& b) { return b.GetTransparent() ? 1 : 0; });
}
TK_BUILTIN(F_BackgroundGetSmooth)
{
    Resource_Get(result, Background_Data(I(args, 0)), -1, [](const CBackground& b) { return b.GetSmooth() ? 1 : 0; });
}
TK_BUILTIN(F_BackgroundGetPreload)
{
    Resource_Get(result, Background_Data(I(args, 0)), -1, [](const CBackground& b) { return b.GetPreload() ? 1 : 0; });
}
TK_BUILTIN(F_BackgroundSetAlphaFromBackground)
{
    CBackground* target = Background_Data(I(args, 0));
    const CBackground* source = Background_Data(I(args, 1));
    if (target != nullptr && source != nullptr) target->SetAlphaFromBackground(*source);
}

// Creation into a new empty background, which is the result.
TK_BUILTIN(F_BackgroundCreateColour)
{
    const int index = Background_AddEmpty();
    Background_Data(index)->CreateColour(I(args, 0), I(args, 1), I(args, 2), argc > 3 ? B(args, 3) : true);
    Game_SetReal(result, index);
}
TK_BUILTIN(F_BackgroundCreateGradient)
{
    const int index = Background_AddEmpty();
    Background_Data(index)->CreateGradient(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4),
                                           argc > 5 ? B(args, 5) : true);
    Game_SetReal(result, index);
}
void FromBitmap(RValue& result, SResourceGrab grab, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    const int index = Background_AddEmpty();
    if (grab.pixels != nullptr)
    {
        Background_Data(index)->CreateFromBitmap(reinterpret_cast<const uint32_t*>(grab.pixels), grab.width,
                                                 grab.height, transparent, smooth, preload, keepAlpha);
        TK_FREE(grab.pixels);
    }
    Game_SetReal(result, index);
}
TK_BUILTIN(F_BackgroundCreateFromScreenGEN8)
{
    const bool removeBack = I(args, 4) > 0;
    FromBitmap(result, Resource_GrabScreen(I(args, 0), I(args, 1), I(args, 2), I(args, 3)), removeBack, I(args, 5) > 0,
               false, !removeBack);
}
TK_BUILTIN(F_BackgroundCreateFromScreenOlder)
{
    FromBitmap(result, Resource_GrabScreen(I(args, 0), I(args, 1), I(args, 2), I(args, 3)), I(args, 4) > 0,
               I(args, 5) > 0, I(args, 6) > 0, false);
}
TK_BUILTIN(F_BackgroundCreateFromSurfaceGEN8)
{
    const bool removeBack = B(args, 5);
    FromBitmap(result, Resource_GrabSurface(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4)), removeBack,
               B(args, 6), true, !removeBack);
}
TK_BUILTIN(F_BackgroundCreateFromSurfaceOlder)
{
    const bool transparent = B(args, 5);
    FromBitmap(result, Resource_GrabSurface(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4)), transparent,
               B(args, 6), B(args, 7), !transparent);
}

// Files.
TK_BUILTIN(F_BackgroundAdd)
{
    Game_SetReal(result, Background_Add(TKGS(args, 0), B(args, 1), B(args, 2), argc > 3 ? B(args, 3) : true));
}
TK_BUILTIN(F_BackgroundAddAlpha)
{
    // The flag is handed on as the back end's preload: the alpha load itself never smooths.
    Game_SetReal(result, Background_AddAlpha(TKGS(args, 0), B(args, 1)));
}
bool CheckReplace(RValue& result, int index)
{
    if (Background_Exists(index)) return true;
    Resource_Report("Trying to replace non-existing background.");
    Game_SetReal(result, 0);
    return false;
}
TK_BUILTIN(F_BackgroundReplace)
{
    if (!CheckReplace(result, I(args, 0))) return;
    Game_SetReal(result,
                 Background_Replace(I(args, 0), TKGS(args, 1), B(args, 2), B(args, 3), argc > 4 ? B(args, 4) : true)
                     ? 1.0
                     : 0.0);
}
TK_BUILTIN(F_BackgroundReplaceAlpha)
{
    if (!CheckReplace(result, I(args, 0))) return;
    Game_SetReal(result, Background_ReplaceAlpha(I(args, 0), TKGS(args, 1), B(args, 2)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_Unsupported)
{
    DebugConsole->Output("unsupported function");
    Game_SetReal(result, -1);
}
TK_BUILTIN(F_BackgroundDelete)
{
    if (!Background_Exists(I(args, 0)))
    {
        Resource_Report("Trying to delete non-existing background.");
        Game_SetReal(result, 0);
        return;
    }
    Game_SetReal(result, Background_Delete(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_BackgroundDuplicate)
{
    if (!Background_Exists(I(args, 0)))
    {
        Resource_Report("Trying to duplicate non-existing background.");
        Game_SetReal(result, -1);
        return;
    }
    Game_SetReal(result, Background_Duplicate(I(args, 0)));
}
TK_BUILTIN(F_BackgroundAssign)
{
    if (!Background_Assign(I(args, 0), I(args, 1))) Resource_Report("Error assigning a background.");
}
TK_BUILTIN(F_BackgroundSave)
{
    const CBackground* b = Background_Data(I(args, 0));
    const char* file = TKGS(args, 1);
    if (b == nullptr || file == nullptr || *file == '\0')
    {
        Resource_Report("Trying to save non-existing background bitmap.");
        return;
    }
    int w = 0, h = 0;
    const uint32_t* pixels = b->m_pBitmap != nullptr ? Bitmap32_Pixels(b->m_pBitmap, &w, &h) : nullptr;
    if (pixels == nullptr)
    {
        DebugConsole->Output("background_save() failed - no bitmap data available\n");
        return;
    }
    char path[1024];
    LoadSave_MapToSaveArea(path, sizeof path, file);
    if (path[0] != '\0')
        write_png_file(path, reinterpret_cast<const unsigned char*>(pixels), b->GetWidth(), b->GetHeight());
}

// Prefetch and flush of a background's texture.
SGLTexture* TextureOf(const CBackground& b)
{
    if (b.m_pTPE != nullptr)
    {
        STexturePage* page = GR_Texture_GetPage(b.m_pTPE->tex);
        return page != nullptr ? page->texture : nullptr;
    }
    return GR_Texture_GetGLTexture(b.m_texture);
}
void PrefetchOrFlush(const char* name, int index, bool flush, bool multi)
{
    const CBackground* b = Background_Data(index);
    if (b == nullptr)
    {
        DebugConsole->Output("%s: Background id %d not found\n", name, index);
        return;
    }
    if (flush && !multi) GR_Batch_Flush();
    if (SGLTexture* texture = TextureOf(*b)) (flush ? FlushTexture : PrefetchTexture)(texture);
}
TK_BUILTIN(F_BackgroundPrefetch)
{
    PrefetchOrFlush("background_prefetch", I(args, 0), false, false);
    Game_SetReal(result, 0);
}
TK_BUILTIN(F_BackgroundFlush)
{
    PrefetchOrFlush("background_flush", I(args, 0), true, false);
    Game_SetReal(result, 0);
}
void PrefetchOrFlushMulti(RValue& result, const char* name, const RValue& array, bool flush)
{
    Game_SetReal(result, -1);
    if (flush && array.Kind() == KIND_ARRAY) GR_Batch_Flush();
    const bool done = Resource_ForEachArrayIndex(name, array,
                                                 [name, flush](int index)
                                                 {
                                                     PrefetchOrFlush(name, index, flush, true);
                                                     return true;
                                                 });
    if (done) Game_SetReal(result, 0);
}
TK_BUILTIN(F_BackgroundPrefetchMulti)
{
    PrefetchOrFlushMulti(result, "background_prefetch_multi", args[0], false);
}
TK_BUILTIN(F_BackgroundFlushMulti)
{
    PrefetchOrFlushMulti(result, "background_flush_multi", args[0], true);
}

// Fonts.
TK_BUILTIN(F_FontExists)
{
    Game_SetReal(result, Font_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_FontGetName)
{
    Resource_SetName(result, Font_Exists(I(args, 0)) ? Font_GetName(I(args, 0)) : nullptr);
}
TK_BUILTIN(F_FontGetFontName)
{
    const CFontOV* f = Font_Data(I(args, 0));
    Resource_SetString(result, f != nullptr ? f->GetFaceName() : "");
}
TK_BUILTIN(F_FontGetSize)
{
    Resource_Get(result, Font_Data(I(args, 0)), 0, [](const CFontOV& f) { return f.GetSize(); });
}
TK_BUILTIN(F_FontGetBold)
{
    Resource_Get(result, Font_Data(I(args, 0)), 0, [](const CFontOV& f) { return f.GetBold() ? 1 : 0; });
}
TK_BUILTIN(F_FontGetItalic)
{
    Resource_Get(result, Font_Data(I(args, 0)), 0, [](const CFontOV& f) { return f.GetItalic() ? 1 : 0; });
}
TK_BUILTIN(F_FontGetFirst)
{
    Resource_Get(result, Font_Data(I(args, 0)), -1, [](const CFontOV& f) { return f.GetFirst(); });
}
TK_BUILTIN(F_FontGetLast)
{
    Resource_Get(result, Font_Data(I(args, 0)), -1, [](const CFontOV& f) { return f.GetLast(); });
}
TK_BUILTIN(F_FontAddEnableAA)
{
    Font_SetAddAntialias(B(args, 0));
}
TK_BUILTIN(F_FontAddGetEnableAA)
{
    Game_SetReal(result, Font_GetAddAntialias() ? 1.0 : 0.0);
}
TK_BUILTIN(F_FontAdd)
{
    Game_SetReal(result, Font_AddFile(TKGS(args, 0), I(args, 1), B(args, 2), B(args, 3), I(args, 4), I(args, 5)));
}
bool FontSpriteExists(RValue& result, int sprite, const char* message, double missing)
{
    if (Sprite_Exists(sprite)) return true;
    Resource_Report(message);
    Game_SetReal(result, missing);
    return false;
}
TK_BUILTIN(F_FontAddSprite)
{
    if (!FontSpriteExists(result, I(args, 0), "Trying to create font from non-existing sprite.", -1)) return;
    Game_SetReal(result, Font_AddSprite(I(args, 0), I(args, 1), B(args, 2), I(args, 3)));
}
TK_BUILTIN(F_FontAddSpriteExt)
{
    if (!FontSpriteExists(result, I(args, 0), "Trying to create font from non-existing sprite.", -1)) return;
    Game_SetReal(result, Font_AddSpriteExt(I(args, 0), TKGS(args, 1), B(args, 2), I(args, 3)));
}
bool CheckFontReplace(RValue& result, Args a)
{
    if (!Font_Exists(I(a, 0)))
    {
        Resource_Report("Trying to replace non-existing font.");
        Game_SetReal(result, 0);
        return false;
    }
    return FontSpriteExists(result, I(a, 1), "Trying to replace font from non-existing sprite.", 0);
}
TK_BUILTIN(F_FontReplaceSprite)
{
    if (!CheckFontReplace(result, args)) return;
    Game_SetReal(result, Font_ReplaceSprite(I(args, 0), I(args, 1), I(args, 2), B(args, 3), I(args, 4)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_FontReplaceSpriteExt)
{
    if (!CheckFontReplace(result, args)) return;
    Game_SetReal(result,
                 Font_ReplaceSpriteExt(I(args, 0), I(args, 1), TKGS(args, 2), B(args, 3), I(args, 4)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_FontDelete)
{
    if (!Font_Exists(I(args, 0)))
    {
        Resource_Report("Trying to delete non-existing font.");
        Game_SetReal(result, 0);
        return;
    }
    Game_SetReal(result, Font_Delete(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_FontSetDynamicTextureSize)
{
    Font_SetDynamicTextureSize(I(args, 0));
}
TK_BUILTIN(F_FontGetDynamicTextureSize)
{
    Game_SetReal(result, Font_GetDynamicTextureSize());
}

const SBuiltinEntry kAlways[] = {
    {"background_exists", F_BackgroundExists, 1, false},
    {"background_get_name", F_BackgroundGetName, 1, false},
    {"background_name", F_BackgroundGetName, 1, false},
    {"background_get_width", F_BackgroundGetWidth, 1, false},
    {"background_get_height", F_BackgroundGetHeight, 1, false},
    {"background_get_transparent", F_BackgroundGetTransparent, 1, false},
    {"background_get_smooth", F_BackgroundGetSmooth, 1, false},
    {"background_get_preload", F_BackgroundGetPreload, 1, false},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, false},
};

const SBuiltinEntry kGEN8[] = {
    {"background_create_color", F_BackgroundCreateColour, 3, false},
    {"background_create_colour", F_BackgroundCreateColour, 3, false},
    {"background_create_gradient", F_BackgroundCreateGradient, 5, false},
    {"background_create_from_screen", F_BackgroundCreateFromScreenGEN8, 6, false},
    {"background_create_from_surface", F_BackgroundCreateFromSurfaceGEN8, 7, false},
    {"background_add", F_BackgroundAdd, 3, false},
    {"background_replace", F_BackgroundReplace, 4, false},
    {"background_add_background", F_Unsupported, 1, false},
    {"background_replace_background", F_Unsupported, 2, false},
};

const SBuiltinEntry kOlder[] = {
    {"background_create_color", F_BackgroundCreateColour, 4, false},
    {"background_create_colour", F_BackgroundCreateColour, 4, false},
    {"background_create_gradient", F_BackgroundCreateGradient, 6, false},
    {"background_create_from_screen", F_BackgroundCreateFromScreenOlder, 7, false},
    {"background_create_from_surface", F_BackgroundCreateFromSurfaceOlder, 8, false},
    {"background_add", F_BackgroundAdd, 4, false},
    {"background_add_alpha", F_BackgroundAddAlpha, 2, false},
    {"background_replace", F_BackgroundReplace, 5, false},
    {"background_replace_alpha", F_BackgroundReplaceAlpha, 3, false},
};

const SBuiltinEntry kRest[] = {
    {"background_delete", F_BackgroundDelete, 1, false},
    {"background_duplicate", F_BackgroundDuplicate, 1, false},
    {"background_assign", F_BackgroundAssign, 2, false},
    {"background_save", F_BackgroundSave, 2, false},
    {"background_prefetch", F_BackgroundPrefetch, 1, false},
    {"background_flush", F_BackgroundFlush, 1, false},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, false},
    {"background_flush_multi", F_BackgroundFlushMulti, 1, false},
    {"font_exists", F_FontExists, 1, false},
    {"font_get_name", F_FontGetName, 1, false},
    {"font_name", F_FontGetName, 1, false},
    {"font_get_fontname", F_FontGetFontName, 1, false},
    {"font_get_size", F_FontGetSize, 1, false},
    {"font_get_bold", F_FontGetBold, 1, false},
    {"font_get_italic", F_FontGetItalic, 1, false},
    {"font_get_first", F_FontGetFirst, 1, false},
    {"font_get_last", F_FontGetLast, 1, false},
    {"font_add_enable_aa", F_FontAddEnableAA, 1, false},
    {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, false},
    {"font_add", F_FontAdd, 6, false},
    {"font_add_sprite", F_FontAddSprite, 4, false},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, false},
    {"font_replace_sprite", F_FontReplaceSprite, 5, false},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, false},
    {"font_delete", F_FontDelete, 1, false},
    {"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, false},
    {"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, false},
};
} // namespace

void Resource_RegisterBackgroundFunctions()
{
    Builtin_RegisterTable(kAlways);
    if (Resource_IsGEN8())
        Builtin_RegisterTable(kGEN8);
    else
        Builtin_RegisterTable(kOlder);
    Builtin_RegisterTable(kRest);
}
