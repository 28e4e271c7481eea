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
void F_D3DStart(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    GR_D3D_Set3DMode(true);
    Graphics_SetReal(result, 1.0);
}

void F_D3DEnd(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    GR_D3D_Set3DMode(false);
    Graphics_SetReal(result, 1.0);
}

void F_D3DSetPerspective(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetPerspective(TKGB(a, 0));
}

void F_D3DSetHidden(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetHidden(TKGB(a, 0));
}

void F_D3DSetDepth(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetDepth(TKGF(a, 0));
}

void F_D3DSetShading(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetShading(TKGB(a, 0));
}

void F_D3DSetFog(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const bool enable = TKGB(a, 0);
    const int32_t colour = static_cast<int32_t>(std::lround(TKGR(a, 1)));
    const int32_t start = TKGI32(a, 2), end = TKGI32(a, 3);
    GR_D3D_SetFog(enable, colour, static_cast<int16_t>(start & 0xFFFF), static_cast<int16_t>(end & 0xFFFF));
}

void F_D3DSetCulling(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetCulling(TKGB(a, 0));
}

void F_D3DSetZWriteEnable(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetZWriteEnable(TKGB(a, 0));
}

void F_D3DPrimitiveBegin(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_PrimitiveBegin(TKGI32(a, 0), -1);
}

void F_D3DPrimitiveBeginTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int kind = TKGI32(a, 0);
    GR_3D_PrimitiveBegin(kind, TKGPtrOrInt(a, 1));
}

void F_D3DPrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    GR_3D_PrimitiveEnd();
}

void F_D3DVertex(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_Vertex(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2));
}

void F_D3DVertexColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexColour(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), Graphics_ColourArg(a, 3), TKGF(a, 4));
}

void F_D3DVertexTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexTexture(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4));
}

void F_D3DVertexTextureColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexTextureColour(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), Graphics_ColourArg(a, 5),
                              TKGF(a, 6));
}

void F_D3DVertexNormal(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexNormal(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5));
}

void F_D3DVertexNormalColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexNormalColour(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5),
                             Graphics_ColourArg(a, 6), TKGF(a, 7));
}

void F_D3DVertexNormalTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexNormalTexture(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5), TKGF(a, 6),
                              TKGF(a, 7));
}

void F_D3DVertexNormalTextureColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_3D_VertexNormalTextureColour(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5), TKGF(a, 6),
                                    TKGF(a, 7), Graphics_ColourArg(a, 8), TKGF(a, 9));
}

// The shapes' common arguments: two corners, the texture (seventh) and the repeats.
struct SShapeArgs
{
    float x1, y1, z1, x2, y2, z2;
    int64_t texture;
    float h, v;
};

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

void F_D3DDrawBlock(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SShapeArgs s = ReadShape(a);
    GR_3D_DrawBlock(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

void F_D3DDrawCylinder(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SShapeArgs s = ReadShape(a);
    const bool closed = TKGB(a, 9);
    GR_3D_DrawCylinder(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, closed, TKGI32(a, 10));
}

void F_D3DDrawCone(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SShapeArgs s = ReadShape(a);
    const bool closed = TKGB(a, 9);
    GR_3D_DrawCone(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, closed, TKGI32(a, 10));
}

void F_D3DDrawEllipsoid(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SShapeArgs s = ReadShape(a);
    GR_3D_DrawEllipsoid(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v, TKGI32(a, 9));
}

void F_D3DDrawWall(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SShapeArgs s = ReadShape(a);
    GR_3D_DrawWall(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

void F_D3DDrawFloor(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SShapeArgs s = ReadShape(a);
    GR_3D_DrawFloor(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.texture, s.h, s.v);
}

void F_D3DSetProjection(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetProjection(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5), TKGF(a, 6), TKGF(a, 7),
                         TKGF(a, 8));
}

void F_D3DSetProjectionExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetProjectionExt(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5), TKGF(a, 6),
                            TKGF(a, 7), TKGF(a, 8), TKGF(a, 9), TKGF(a, 10), TKGF(a, 11), TKGF(a, 12));
}

void F_D3DSetProjectionOrtho(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetProjectionOrtho(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4));
}

void F_D3DSetProjectionPerspective(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    GR_D3D_SetProjectionPerspective(TKGF(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4));
}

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
    if (!g_bNewFormatData) return;
    GR_Draw_SetAlpha(1.0);
    GR_Draw_SetColour(0xFFFFFFu);
    Matrix_RegisterStackBuiltins();
    GPU_RegisterNewFormatBuiltins();
    Light_RegisterNewFormatBuiltins();
    Matrix_ResetStack();
}
