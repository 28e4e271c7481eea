/*
 * Connects the d3d_ built-ins to the 3D renderer and registers the whole 3D group. A built-in
 * reads its arguments by position, converts them and passes them to one GR_ call; the mode,
 * primitive and projection state is kept behind those calls, not here. The six shapes share
 * ReadShape for their first nine arguments. Init3DFunctions picks the tables by g_bNewFormatData,
 * so that flag must be set before it runs.
 */
#include "Files/Function/Function_3D.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_GPU.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Light.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Primitive3D.h"
#include "Files/Graphics/Transform3D.h"
#include "Files/Runner/HeaderChunk.h"

#include <cmath>

namespace
{
// Answers 1 after the switch, as F_D3DEnd does; the other built-ins here leave the result
// untouched.
TK_BUILTIN(F_D3DStart)
{
    GR_D3D_Set3DMode(true);
    Graphics_SetReal(result, 1.0);
}

TK_BUILTIN(F_D3DEnd)
{
    GR_D3D_Set3DMode(false);
    Graphics_SetReal(result, 1.0);
}

TK_BUILTIN(F_D3DSetPerspective)
{
    GR_D3D_SetPerspective(TKGB(args, 0));
}

TK_BUILTIN(F_D3DSetHidden)
{
    GR_D3D_SetHidden(TKGB(args, 0));
}

TK_BUILTIN(F_D3DSetDepth)
{
    GR_D3D_SetDepth(TKGF(args, 0));
}

TK_BUILTIN(F_D3DSetShading)
{
    GR_D3D_SetShading(TKGB(args, 0));
}

TK_BUILTIN(F_D3DSetFog)
{
    const bool enable = TKGB(args, 0);
    // Read as a real and rounded to the nearest integer, where a plain cast would cut the
    // fraction: 254.6 gives 255, not 254.
    const int32_t colour = static_cast<int32_t>(std::lround(TKGR(args, 1)));
    const int32_t start = TKGI32(args, 2), end = TKGI32(args, 3);
    // Just the low 16 bits of start and end go on, taken as signed: 32767 passes unchanged, while
    // 40000 arrives as -25536.
    GR_D3D_SetFog(enable, colour, static_cast<int16_t>(start & 0xFFFF), static_cast<int16_t>(end & 0xFFFF));
}

TK_BUILTIN(F_D3DSetCulling)
{
    GR_D3D_SetCulling(TKGB(args, 0));
}

TK_BUILTIN(F_D3DSetZWriteEnable)
{
    GR_D3D_SetZWriteEnable(TKGB(args, 0));
}

TK_BUILTIN(F_D3DPrimitiveBegin)
{
    // The -1 stands where F_D3DPrimitiveBeginTexture passes its texture, so this form needs no
    // second argument.
    GR_3D_PrimitiveBegin(TKGI32(args, 0), -1);
}

TK_BUILTIN(F_D3DPrimitiveBeginTexture)
{
    // Read in its own statement, since C++ leaves open in which order the arguments of a call are
    // evaluated; the kind is thus converted before the texture.
    const int kind = TKGI32(args, 0);
    GR_3D_PrimitiveBegin(kind, TKGPtrOrInt(args, 1));
}

TK_BUILTIN(F_D3DPrimitiveEnd)
{
    GR_3D_PrimitiveEnd();
}

TK_BUILTIN(F_D3DVertex)
{
    GR_3D_Vertex(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

TK_BUILTIN(F_D3DVertexColour)
{
    GR_3D_VertexColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), Graphics_ColourArg(args, 3), TKGF(args, 4));
}

TK_BUILTIN(F_D3DVertexTexture)
{
    GR_3D_VertexTexture(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4));
}

// Two more floats come before the colour than in F_D3DVertexColour, so the colour moves from index
// 3 to 5 and the last float from 4 to 6.
TK_BUILTIN(F_D3DVertexTextureColour)
{
    GR_3D_VertexTextureColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4),
                              Graphics_ColourArg(args, 5), TKGF(args, 6));
}

TK_BUILTIN(F_D3DVertexNormal)
{
    GR_3D_VertexNormal(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5));
}

TK_BUILTIN(F_D3DVertexNormalColour)
{
    GR_3D_VertexNormalColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                             Graphics_ColourArg(args, 6), TKGF(args, 7));
}

TK_BUILTIN(F_D3DVertexNormalTexture)
{
    GR_3D_VertexNormalTexture(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                              TKGF(args, 6), TKGF(args, 7));
}

// The longest vertex form: eight floats, the colour at index 8 and one more float at 9, which is
// why its rows declare 10 arguments.
TK_BUILTIN(F_D3DVertexNormalTextureColour)
{
    GR_3D_VertexNormalTextureColour(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4),
                                    TKGF(args, 5), TKGF(args, 6), TKGF(args, 7), Graphics_ColourArg(args, 8),
                                    TKGF(args, 9));
}

// The shapes' common arguments: two corners, the texture (seventh) and the repeats.
struct SShapeArgs
{
    float x1, y1, z1, x2, y2, z2;
    // 64 bits wide because TKGPtrOrInt may yield a pointer as well as an integer; a 32-bit field
    // would cut off the upper half of a pointer.
    int64_t texture;
    float h, v;
};

// Reads indices 0 to 8 in order, so the caller must have at least nine arguments. What a shape
// needs beyond these starts at index 9 and is read by its own built-in.
SShapeArgs ReadShape(RValue* a)
{
    SShapeArgs s;
    s.x1 = TKGF(a, 0);
    s.y1 = TKGF(a, 1);
    s.z1 = TKGF(a, 2);
    s.x2 = TKGF(a, 3);
    s.y2 = TKGF(a, 4);
    s.z2 = TKGF(a, 5);
    s.texture = TKGPtrOrInt(a, 6);
    s.h = TKGF(a, 7);
    s.v = TKGF(a, 8);
    return s;
}

TK_BUILTIN(F_D3DDrawBlock)
{
    const SShapeArgs s = ReadShape(args);
    GR_3D_DrawBlock(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

TK_BUILTIN(F_D3DDrawCylinder)
{
    const SShapeArgs s = ReadShape(args);
    const bool closed = TKGB(args, 9);
    GR_3D_DrawCylinder(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, closed, TKGI32(args, 10));
}

TK_BUILTIN(F_D3DDrawCone)
{
    const SShapeArgs s = ReadShape(args);
    const bool closed = TKGB(args, 9);
    GR_3D_DrawCone(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, closed, TKGI32(args, 10));
}

// Has no closed flag, so its integer follows the shared nine directly at index 9, where the
// cylinder and the cone have theirs at 10.
TK_BUILTIN(F_D3DDrawEllipsoid)
{
    const SShapeArgs s = ReadShape(args);
    GR_3D_DrawEllipsoid(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, TKGI32(args, 9));
}

TK_BUILTIN(F_D3DDrawWall)
{
    const SShapeArgs s = ReadShape(args);
    GR_3D_DrawWall(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

TK_BUILTIN(F_D3DDrawFloor)
{
    const SShapeArgs s = ReadShape(args);
    GR_3D_DrawFloor(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

TK_BUILTIN(F_D3DSetProjection)
{
    GR_D3D_SetProjection(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                         TKGF(args, 6), TKGF(args, 7), TKGF(args, 8));
}

TK_BUILTIN(F_D3DSetProjectionExt)
{
    GR_D3D_SetProjectionExt(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                            TKGF(args, 6), TKGF(args, 7), TKGF(args, 8), TKGF(args, 9), TKGF(args, 10), TKGF(args, 11),
                            TKGF(args, 12));
}

TK_BUILTIN(F_D3DSetProjectionOrtho)
{
    GR_D3D_SetProjectionOrtho(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4));
}

// Takes the same five floats as F_D3DSetProjectionOrtho and differs in the GR_ call alone, so
// mixing up the two would still compile.
TK_BUILTIN(F_D3DSetProjectionPerspective)
{
    GR_D3D_SetProjectionPerspective(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4));
}

// The number in a row is the argument count and has to match the indices the function reads:
// d3d_draw_cylinder reads up to index 10 and declares 11. The colour and color spellings share one
// function, so a change to it reaches both names.
const SBuiltinEntry kDrawingRows[] = {
    {"d3d_start", F_D3DStart, 0, true},
    {"d3d_end", F_D3DEnd, 0, true},
    {"d3d_set_perspective", F_D3DSetPerspective, 1, true},
    {"d3d_set_hidden", F_D3DSetHidden, 1, true},
    {"d3d_set_depth", F_D3DSetDepth, 1, true},
    {"d3d_set_shading", F_D3DSetShading, 1, true},
    {"d3d_set_fog", F_D3DSetFog, 4, true},
    {"d3d_set_culling", F_D3DSetCulling, 1, true},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, true},
    {"d3d_primitive_begin", F_D3DPrimitiveBegin, 1, true},
    {"d3d_primitive_begin_texture", F_D3DPrimitiveBeginTexture, 2, true},
    {"d3d_primitive_end", F_D3DPrimitiveEnd, 0, true},
    {"d3d_vertex", F_D3DVertex, 3, true},
    {"d3d_vertex_colour", F_D3DVertexColour, 5, true},
    {"d3d_vertex_color", F_D3DVertexColour, 5, true},
    {"d3d_vertex_texture", F_D3DVertexTexture, 5, true},
    {"d3d_vertex_texture_colour", F_D3DVertexTextureColour, 7, true},
    {"d3d_vertex_texture_color", F_D3DVertexTextureColour, 7, true},
    {"d3d_vertex_normal", F_D3DVertexNormal, 6, true},
    {"d3d_vertex_normal_colour", F_D3DVertexNormalColour, 8, true},
    {"d3d_vertex_normal_color", F_D3DVertexNormalColour, 8, true},
    {"d3d_vertex_normal_texture", F_D3DVertexNormalTexture, 8, true},
    {"d3d_vertex_normal_texture_colour", F_D3DVertexNormalTextureColour, 10, true},
    {"d3d_vertex_normal_texture_color", F_D3DVertexNormalTextureColour, 10, true},
    {"d3d_draw_block", F_D3DDrawBlock, 9, true},
    {"d3d_draw_cylinder", F_D3DDrawCylinder, 11, true},
    {"d3d_draw_cone", F_D3DDrawCone, 11, true},
    {"d3d_draw_ellipsoid", F_D3DDrawEllipsoid, 10, true},
    {"d3d_draw_wall", F_D3DDrawWall, 9, true},
    {"d3d_draw_floor", F_D3DDrawFloor, 9, true},
    {"d3d_set_projection", F_D3DSetProjection, 9, true},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, true},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, true},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, true},
};
} // namespace

void D3D_RegisterDrawingBuiltins()
{
    Builtin_RegisterTable(kDrawingRows);
}

void Init3DFunctions()
{
    if (!g_bNewFormatData)
    {
        D3D_RegisterDrawingBuiltins();
        Matrix_RegisterTransformBuiltins();
        Model_RegisterBuiltins();
        Light_RegisterOldFormatBuiltins();
        GPU_RegisterOldFormatBuiltins();
    }
    Matrix_RegisterMatrixBuiltins();
    GPU_RegisterCommonBuiltins();
    // Old-format data is finished here, with the matrix and common GPU rows registered for both
    // formats; the drawing defaults and the matrix stack below are set up for new-format data
    // alone.
    if (!g_bNewFormatData) return;
    // Drawing starts with alpha 1 and white, all three colour bytes at 255.
    GR_Draw_SetAlpha(1.0);
    GR_Draw_SetColour(0xFFFFFFu);
    Matrix_RegisterStackBuiltins();
    GPU_RegisterNewFormatBuiltins();
    Light_RegisterNewFormatBuiltins();
    Matrix_ResetStack();
}
