// The surface_ built-ins: creating, resizing, freeing and querying surfaces, making one the target, drawing,
// saving, reading a pixel and copying; plus the surface depth and shader corner-id switches.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/PNGWrite.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Support/MemoryManager.h"

#include <climits>
#include <cstring>

namespace
{
// Script calls on surfaces arrive here, and each built-in reads its arguments by position from
// args, names a surface by integer id and answers through result. Most drawing, saving, pixel and
// copy calls pass the id through CheckedSurface first and leave when it gives null. The
// GR_Surface_ layer does the real work, while this code settles defaults, argument order and
// failure results. Scripts reach the functions through kRows, which
// GraphicsSurface_RegisterBuiltins hands to the built-in table.
constexpr uint32_t kWhite = 0xFFFFFF;
// Inclusive limit for each side in surface_resize: 8192 passes, 8193 is refused.
constexpr int kMaxSurfaceSize = 8192;

// The surface of an id, reported when there is none.
SSurface* CheckedSurface(int id)
{
    SSurface* s = GR_Surface_Get(id);
    // The null is still returned after the report, so a caller has to test for it before touching
    // the surface.
    if (s == nullptr) Error_ReportWithContext("Trying to use non-existing surface.", false);
    return s;
}

void CreateSurface(RValue& result, int w, int h, int kind, bool special)
{
    // Set before the size test, so leaving early still answers -1, which no caller can mistake for
    // a made surface.
    Graphics_SetReal(result, -1);
    if (w == 0 || h == 0)
    {
        VM_Error("Can't create a surface with either a width or height of 0");
        return; // no surface of no size is made, even when a debugger lets the run go on
    }
    // Only the special form looks at kind: 1 and 2 go through as given and anything else becomes
    // 4, so kind 3 or 0 asks for format 4.
    const int id =
        special ? GR_Surface_CreateFormat(w, h, -1, kind == 1 || kind == 2 ? kind : 4) : GR_Surface_Create(w, h, -1);
    Graphics_AddDebugTag("Create %ix%i surface (id %i)", w, h, id);
    Graphics_SetReal(result, id);
}
TK_BUILTIN(F_SurfaceCreate)
{
    CreateSurface(result, TKGI32(args, 0), TKGI32(args, 1), 0, false);
}
TK_BUILTIN(F_SurfaceCreateSpecial)
{
    CreateSurface(result, TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2), true);
}
TK_BUILTIN(F_SurfaceCreateExt)
{
    // None of the three arguments is read; the script gets a report and -1, the same failure value
    // as surface_create.
    Error_ReportWithContext("surface_create_ext() not supported", false);
    Graphics_SetReal(result, -1);
}
TK_BUILTIN(F_SurfaceResize)
{
    const int id = TKGI32(args, 0), w = TKGI32(args, 1), h = TKGI32(args, 2);
    // Tested before the two paths split, so the application surface obeys the same limits. A
    // refused size leaves result as it came in.
    if (w < 1 || w > kMaxSurfaceSize || h < 1 || h > kMaxSurfaceSize)
    {
        Error_ReportWithContext("Invalid surface dimensions", false);
        return;
    }
    // The application surface takes its own route and skips the existence test. The 1 answered
    // here means the request was passed on, not that a new size was confirmed.
    if (id == GR_AppSurface_GetId())
    {
        GR_AppSurface_RequestResize(w, h);
        Graphics_SetReal(result, 1);
        return;
    }
    if (!GR_Surface_Exists(id))
    {
        Error_ReportWithContext("Surface does not exist", false);
        return;
    }
    // A failed resize writes neither result nor debug tag; 1 is answered only after the call
    // succeeds.
    if (!GR_Surface_Resize(id, w, h)) return;
    Graphics_SetReal(result, 1);
    Graphics_AddDebugTag("Resize surface to %ix%i (id %i)", w, h, id);
}
TK_BUILTIN(F_SurfaceFree)
{
    const int id = TKGI32(args, 0);
    // The id goes on without a check or report here, and result is not written.
    GR_Surface_Free(id, false);
    Graphics_AddDebugTag("Free surface (id %i)", id);
}
TK_BUILTIN(F_SurfaceExists)
{
    Graphics_SetReal(result, GR_Surface_Exists(TKGI32(args, 0)) ? 1 : 0);
}
TK_BUILTIN(F_SurfaceGetWidth)
{
    // No CheckedSurface here, so a missing id raises no report at this level and the answer is
    // whatever the surface layer returns for it.
    Graphics_SetReal(result, GR_Surface_GetWidth(TKGI32(args, 0)));
}
TK_BUILTIN(F_SurfaceGetHeight)
{
    Graphics_SetReal(result, GR_Surface_GetHeight(TKGI32(args, 0)));
}
TK_BUILTIN(F_SurfaceGetTexture)
{
    // The old value has to be released before kind and ptr are overwritten, or whatever it held
    // could no longer be reached.
    RValue_Release(&result);
    result.kind = KIND_PTR;
    result.flags = 0;
    // The texture id is a number carried in the pointer field, widened to pointer size first. It
    // is not an address and must not be dereferenced.
    result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(GR_Surface_GetTexture(TKGI32(args, 0))));
}
TK_BUILTIN(F_SurfaceSetTarget)
{
    // Shares the direct function with C++ callers, so both forms bind slot 0.
    Graphics_SetReal(result, F_SurfaceSetTarget_Direct(TKGI32(args, 0)) ? 1 : 0);
}
TK_BUILTIN(F_SurfaceSetTargetExt)
{
    const int slot = TKGI32(args, 0), id = TKGI32(args, 1);
    // The slot test comes first and short-circuits: a slot below 0 or at SURFACE_TARGET_SLOTS
    // answers 0 without calling GR_Surface_SetTarget.
    Graphics_SetReal(result, slot >= 0 && slot < SURFACE_TARGET_SLOTS && GR_Surface_SetTarget(slot, id) ? 1 : 0);
}
TK_BUILTIN(F_SurfaceResetTarget)
{
    Graphics_SetReal(result, GR_Surface_ResetTarget() ? 1 : 0);
}
TK_BUILTIN(F_SurfaceDepthDisable)
{
    // The script says "disable" while the state is kept as "enabled", so the flag is inverted here
    // and again in the getter: passing true stores false, and the getter then answers 1.
    GR_Surface_SetDepthEnabled(!TKGB(args, 0));
}
TK_BUILTIN(F_SurfaceGetDepthDisable)
{
    Graphics_SetReal(result, GR_Surface_GetDepthEnabled() ? 0 : 1);
}
TK_BUILTIN(F_ShaderEnableCornerId)
{
    GR_Draw_SetCornerId(TKGB(args, 0));
}

TK_BUILTIN(F_DrawSurface)
{
    const int id = TKGI32(args, 0);
    // Leaving here skips the remaining arguments, so a missing surface gives one report and no
    // drawing.
    if (CheckedSurface(id) == nullptr) return;
    GR_Surface_Draw(id, TKGF(args, 1), TKGF(args, 2));
}
TK_BUILTIN(F_DrawSurfaceExt)
{
    const int id = TKGI32(args, 0);
    if (CheckedSurface(id) == nullptr) return;
    float v[5];
    // Arguments 1 to 5 are position, scales and rotation; colour and alpha follow as 6 and 7,
    // which makes eight with the id.
    for (int i = 0; i < 5; ++i)
        v[i] = TKGF(args, 1 + i);
    const uint32_t colour = Graphics_ColourArg(args, 6);
    GR_Surface_DrawExt(id, v[0], v[1], v[2], v[3], v[4], colour, TKGF(args, 7));
}
TK_BUILTIN(F_DrawSurfaceStretched)
{
    const int id = TKGI32(args, 0);
    if (CheckedSurface(id) == nullptr) return;
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = TKGF(args, 1 + i);
    // The plain form is the extended one with white and the current draw alpha in place of the
    // script's colour and alpha.
    GR_Surface_DrawStretched(id, v[0], v[1], v[2], v[3], kWhite, GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawSurfaceStretchedExt)
{
    const int id = TKGI32(args, 0);
    if (CheckedSurface(id) == nullptr) return;
    float v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = TKGF(args, 1 + i);
    const uint32_t colour = Graphics_ColourArg(args, 5);
    GR_Surface_DrawStretched(id, v[0], v[1], v[2], v[3], colour, TKGF(args, 6));
}
// The part forms learn of a missing surface from GR_Surface_DrawPart, which reports it.
TK_BUILTIN(F_DrawSurfacePart)
{
    const int id = TKGI32(args, 0);
    float v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = TKGF(args, 1 + i);
    // Same call as the extended form, with both scales fixed at 1, white as colour and the current
    // draw alpha.
    GR_Surface_DrawPart(id, v[0], v[1], v[2], v[3], v[4], v[5], 1, 1, kWhite, GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawSurfacePartExt)
{
    const int id = TKGI32(args, 0);
    float v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = TKGF(args, 1 + i);
    // Eight floats fill arguments 1 to 8, so colour is 9 and alpha 10. Adding a float means moving
    // both and raising the count in kRows.
    const uint32_t colour = Graphics_ColourArg(args, 9);
    GR_Surface_DrawPart(id, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], colour, TKGF(args, 10));
}
TK_BUILTIN(F_DrawSurfaceGeneral)
{
    const int id = TKGI32(args, 0);
    if (CheckedSurface(id) == nullptr) return;
    float v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = TKGF(args, 1 + i);
    // One declarator is finished before the next begins, so the four corner colours are converted
    // in script order; inside a call's argument list C++ would leave that order open.
    const uint32_t c1 = Graphics_ColourArg(args, 10), c2 = Graphics_ColourArg(args, 11),
                   c3 = Graphics_ColourArg(args, 12), c4 = Graphics_ColourArg(args, 13);
    GR_Surface_DrawGeneral(id, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], c1, c2, c3, c4, TKGF(args, 14));
}
TK_BUILTIN(F_DrawSurfaceTiled)
{
    const int id = TKGI32(args, 0);
    if (CheckedSurface(id) == nullptr) return;
    const float x = TKGF(args, 1), y = TKGF(args, 2);
    // The room's size is passed as the area to tile, starting at 0, 0, so the covered area follows
    // the room and not the surface.
    GR_Surface_DrawTiled(id, true, true, kWhite, x, y, 1, 1, 0, 0, Graphics_RoomWidth(), Graphics_RoomHeight(),
                         GR_Draw_GetAlpha());
}
TK_BUILTIN(F_DrawSurfaceTiledExt)
{
    const int id = TKGI32(args, 0);
    if (CheckedSurface(id) == nullptr) return;
    const float x = TKGF(args, 1), y = TKGF(args, 2), xscale = TKGF(args, 3), yscale = TKGF(args, 4);
    const uint32_t colour = Graphics_ColourArg(args, 5);
    GR_Surface_DrawTiled(id, true, true, colour, x, y, xscale, yscale, 0, 0, Graphics_RoomWidth(),
                         Graphics_RoomHeight(), TKGF(args, 6));
}

// Writes the block of the surface as a PNG file in the save area, alpha bytes as they are.
void SaveBlock(const SSurface* s, const char* name, int x, int y, int w, int h)
{
    // Without a name there is nothing to map to a path, so the call ends before the pixels are
    // read.
    if (name == nullptr || name[0] == '\0') return;
    // The buffer belongs to this function once returned and is freed with TK_FREE after writing. A
    // null means the read failed and no file is written.
    unsigned char* pixels = GR_Surface_ReadPixels(s->texture, x, y, w, h);
    if (pixels == nullptr) return;
    char path[PATH_MAX];
    LoadSave_MapToSaveArea(path, sizeof path, name);
    write_png_file(path, pixels, w, h);
    TK_FREE(pixels);
}
TK_BUILTIN(F_SurfaceSave)
{
    const SSurface* s = CheckedSurface(TKGI32(args, 0));
    // The file name is read only once the surface is known to exist, and the block is the full
    // surface from 0, 0.
    if (s != nullptr) SaveBlock(s, TKGS(args, 1), 0, 0, s->width, s->height);
}
TK_BUILTIN(F_SurfaceSavePart)
{
    const int id = TKGI32(args, 0);
    const char* name = TKGS(args, 1);
    const int x = TKGI32(args, 2), y = TKGI32(args, 3), w = TKGI32(args, 4), h = TKGI32(args, 5);
    const SSurface* s = CheckedSurface(id);
    // The rectangle is passed on as the script gave it, with no clipping to the surface here.
    if (s != nullptr) SaveBlock(s, name, x, y, w, h);
}
// The pixel word at (x, y) of a surface (red in the lowest byte); false when the surface is missing.
bool SurfacePixel(RValue& result, RValue* args, uint32_t* word)
{
    const SSurface* s = CheckedSurface(TKGI32(args, 0));
    if (s == nullptr) return false;
    // Set after the surface check: a failed read answers 0, while a missing surface leaves result
    // untouched.
    Graphics_SetReal(result, 0);
    const int x = TKGI32(args, 1), y = TKGI32(args, 2);
    unsigned char* px = GR_Surface_ReadPixels(s->texture, x, y, 1, 1);
    if (px == nullptr) return false;
    // A byte copy avoids reading the buffer through a pointer of another type. On a little-endian
    // machine the bytes 10 20 30 FF (hex) become the word 0xFF302010.
    std::memcpy(word, px, 4);
    TK_FREE(px);
    return true;
}
TK_BUILTIN(F_SurfaceGetPixel)
{
    uint32_t word;
    // word is filled only when SurfacePixel returns true, so it must not be read otherwise. The
    // mask drops alpha: 0xFF302010 becomes 0x302010.
    if (SurfacePixel(result, args, &word)) Graphics_SetReal(result, word & 0xFFFFFFu);
}
TK_BUILTIN(F_SurfaceGetPixelExt)
{
    uint32_t word;
    // Alpha stays in the top byte, and as the word is unsigned, an alpha of 128 or more does not
    // turn the number negative.
    if (SurfacePixel(result, args, &word)) Graphics_SetReal(result, word);
}
// Copies with blending and depth testing off, so the destination takes the source's pixels, alpha included.
void CopySurface(int dest, int x, int y, const SSurface* src, int xs, int ys, int ws, int hs)
{
    // d is used without a null test, so callers must have passed dest through CheckedSurface, as
    // both do.
    const SSurface* d = GR_Surface_Get(dest);
    GR_Surface_SetTarget(0, dest);
    // Push and pop bracket the two state changes so they last for this copy only. An early return
    // added in between would have to pop the state and reset the target too.
    GR_D3D_PushState();
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    GR_D3D_SetRenderState(RS_ZEnable, 0);
    GR_Surface_Copy(d->texture, x, y, src->texture, xs, ys, ws, hs);
    GR_D3D_PopState();
    GR_Surface_ResetTarget();
}
TK_BUILTIN(F_SurfaceCopy)
{
    const int dest = TKGI32(args, 0);
    // The destination is checked before the source id is read, so when both are missing only the
    // destination is reported.
    if (CheckedSurface(dest) == nullptr) return;
    const int x = TKGI32(args, 1), y = TKGI32(args, 2);
    const SSurface* src = CheckedSurface(TKGI32(args, 3));
    if (src != nullptr) CopySurface(dest, x, y, src, 0, 0, src->width, src->height);
}
TK_BUILTIN(F_SurfaceCopyPart)
{
    const int dest = TKGI32(args, 0);
    if (CheckedSurface(dest) == nullptr) return;
    const int x = TKGI32(args, 1), y = TKGI32(args, 2);
    const SSurface* src = CheckedSurface(TKGI32(args, 3));
    if (src == nullptr) return;
    const int xs = TKGI32(args, 4), ys = TKGI32(args, 5), ws = TKGI32(args, 6), hs = TKGI32(args, 7);
    // The source rectangle goes on unclipped; only the two surfaces have been checked by now.
    CopySurface(dest, x, y, src, xs, ys, ws, hs);
}

// The number in each row is the script's argument count and has to cover the highest index the
// function reads: draw_surface_general reads 0 to 14 and is listed with 15.
const SBuiltinEntry kRows[] = {
    {"surface_create", F_SurfaceCreate, 2, true},
    {"surface_create_special", F_SurfaceCreateSpecial, 3, true},
    {"surface_create_ext", F_SurfaceCreateExt, 3, true},
    {"surface_resize", F_SurfaceResize, 3, true},
    {"surface_free", F_SurfaceFree, 1, true},
    {"surface_exists", F_SurfaceExists, 1, true},
    {"surface_get_width", F_SurfaceGetWidth, 1, true},
    {"surface_get_height", F_SurfaceGetHeight, 1, true},
    {"surface_get_texture", F_SurfaceGetTexture, 1, true},
    {"surface_set_target", F_SurfaceSetTarget, 1, true},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2, true},
    {"surface_reset_target", F_SurfaceResetTarget, 0, true},
    {"surface_depth_disable", F_SurfaceDepthDisable, 1, true},
    {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0, true},
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1, true},
    {"draw_surface", F_DrawSurface, 3, true},
    {"draw_surface_ext", F_DrawSurfaceExt, 8, true},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5, true},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, true},
    {"draw_surface_part", F_DrawSurfacePart, 7, true},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11, true},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15, true},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3, true},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, true},
    {"surface_save", F_SurfaceSave, 2, true},
    {"surface_save_part", F_SurfaceSavePart, 6, true},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3, true},
    {"surface_getpixel", F_SurfaceGetPixel, 3, true},
    {"surface_copy", F_SurfaceCopy, 4, true},
    {"surface_copy_part", F_SurfaceCopyPart, 8, true},
};
} // namespace

void GraphicsSurface_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}

bool F_SurfaceSetTarget_Direct(int id)
{
    // Lets C++ code set the target with a plain int and bool, without building script values.
    return GR_Surface_SetTarget(0, id);
}
