// The d3d_model_ built-ins (old-format data): thin wrappers over the model table; model files are found in the save
// area or the game bundle and written to the save area.
#include "Files/Function/Function_3D.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Model3D.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"

namespace
{
constexpr int kPathCapacity = 1024;

void F_ModelCreate(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Graphics_SetReal(r, Model_Create());
}

void F_ModelDestroy(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_Destroy(TKGI32(a, 0));
}

void F_ModelClear(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_Clear(TKGI32(a, 0));
}

void F_ModelLoad(RValue& r, CInstance*, CInstance*, int, RValue* a)
{
    const int id = TKGI32(a, 0);
    const char* name = TKGS(a, 1);
    if (name == nullptr) name = "";
    char path[kPathCapacity];
    if (LoadSave_SaveFileExists(name))
        LoadSave_MapToSaveArea(path, kPathCapacity, name);
    else if (LoadSave_BundleFileExists(name))
        LoadSave_MapToBundle(path, kPathCapacity, name);
    else
    {
        DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
        Graphics_SetReal(r, 0.0);
        return;
    }
    Model_Load(id, path);
    Graphics_SetReal(r, 1.0);
}

void F_ModelSave(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int id = TKGI32(a, 0);
    const char* name = TKGS(a, 1);
    if (name == nullptr) return;
    char path[kPathCapacity];
    LoadSave_MapToSaveArea(path, kPathCapacity, name);
    File_CreateDirsForFile(path);
    Model_Save(id, path);
}

void F_ModelLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    DebugConsole->Output("Calling d3d_model_load_buffer\n");
    Model_LoadFromBuffer(TKGI32(a, 0), TKGI32(a, 1));
}

void F_ModelSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_SaveToBuffer(TKGI32(a, 0), TKGI32(a, 1));
}

void F_ModelDraw(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int id = TKGI32(a, 0);
    const float x = TKGF(a, 1), y = TKGF(a, 2), z = TKGF(a, 3);
    Model_Draw(id, TKGPtrOrInt(a, 4), x, y, z);
}

void F_ModelPrimitiveBegin(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const int id = TKGI32(a, 0);
    Model_PrimitiveBegin(id, TKGI32(a, 1));
}

void F_ModelPrimitiveEnd(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_PrimitiveEnd(TKGI32(a, 0));
}

void F_ModelVertex(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertex(TKGI32(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3));
}

void F_ModelVertexColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexColour(TKGI32(a, 0), Graphics_ColourArg(a, 4), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 5));
}

void F_ModelVertexTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexTexture(TKGI32(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5));
}

void F_ModelVertexTextureColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexTextureColour(TKGI32(a, 0), Graphics_ColourArg(a, 6), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4),
                                 TKGF(a, 5), TKGF(a, 7));
}

void F_ModelVertexNormal(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexNormal(TKGI32(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5), TKGF(a, 6));
}

void F_ModelVertexNormalColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexNormalColour(TKGI32(a, 0), Graphics_ColourArg(a, 7), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4),
                                TKGF(a, 5), TKGF(a, 6), TKGF(a, 8));
}

void F_ModelVertexNormalTexture(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexNormalTexture(TKGI32(a, 0), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3), TKGF(a, 4), TKGF(a, 5), TKGF(a, 6),
                                 TKGF(a, 7), TKGF(a, 8));
}

void F_ModelVertexNormalTextureColour(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Model_AddVertexNormalTextureColour(TKGI32(a, 0), Graphics_ColourArg(a, 9), TKGF(a, 1), TKGF(a, 2), TKGF(a, 3),
                                       TKGF(a, 4), TKGF(a, 5), TKGF(a, 6), TKGF(a, 7), TKGF(a, 8), TKGF(a, 10));
}

// The shapes' corners and repeats, arguments 1 to 8.
struct SModelShape
{
    float v[8];
};

SModelShape ReadShape(RValue* a)
{
    SModelShape s;
    for (int i = 0; i < 8; ++i)
        s.v[i] = TKGF(a, i + 1);
    return s;
}

void F_ModelBlock(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SModelShape s = ReadShape(a);
    Model_AddBlock(TKGI32(a, 0), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

void F_ModelWall(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SModelShape s = ReadShape(a);
    Model_AddWall(TKGI32(a, 0), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

void F_ModelFloor(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SModelShape s = ReadShape(a);
    Model_AddFloor(TKGI32(a, 0), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

void F_ModelCylinder(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SModelShape s = ReadShape(a);
    const bool closed = TKGB(a, 9);
    Model_AddCylinder(TKGI32(a, 0), closed, TKGI32(a, 10), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6],
                      s.v[7]);
}

void F_ModelCone(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SModelShape s = ReadShape(a);
    const bool closed = TKGB(a, 9);
    Model_AddCone(TKGI32(a, 0), closed, TKGI32(a, 10), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

void F_ModelEllipsoid(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const SModelShape s = ReadShape(a);
    Model_AddEllipsoid(TKGI32(a, 0), TKGI32(a, 9), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

const SBuiltinEntry kModelRows[] = {
    {"d3d_model_create", F_ModelCreate, 0, true},
    {"d3d_model_destroy", F_ModelDestroy, 1, true},
    {"d3d_model_clear", F_ModelClear, 1, true},
    {"d3d_model_load", F_ModelLoad, 2, true},
    {"d3d_model_save", F_ModelSave, 2, true},
    {"d3d_model_load_buffer", F_ModelLoadBuffer, 2, true},
    {"d3d_model_save_buffer", F_ModelSaveBuffer, 2, true},
    {"d3d_model_draw", F_ModelDraw, 5, true},
    {"d3d_model_primitive_begin", F_ModelPrimitiveBegin, 2, true},
    {"d3d_model_primitive_end", F_ModelPrimitiveEnd, 1, true},
    {"d3d_model_vertex", F_ModelVertex, 4, true},
    {"d3d_model_vertex_colour", F_ModelVertexColour, 6, true},
    {"d3d_model_vertex_color", F_ModelVertexColour, 6, true},
    {"d3d_model_vertex_texture", F_ModelVertexTexture, 6, true},
    {"d3d_model_vertex_texture_colour", F_ModelVertexTextureColour, 8, true},
    {"d3d_model_vertex_texture_color", F_ModelVertexTextureColour, 8, true},
    {"d3d_model_vertex_normal", F_ModelVertexNormal, 7, true},
    {"d3d_model_vertex_normal_colour", F_ModelVertexNormalColour, 9, true},
    {"d3d_model_vertex_normal_color", F_ModelVertexNormalColour, 9, true},
    {"d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9, true},
    {"d3d_model_vertex_normal_texture_colour", F_ModelVertexNormalTextureColour, 11, true},
    {"d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColour, 11, true},
    {"d3d_model_block", F_ModelBlock, 9, true},
    {"d3d_model_wall", F_ModelWall, 9, true},
    {"d3d_model_floor", F_ModelFloor, 9, true},
    {"d3d_model_cylinder", F_ModelCylinder, 11, true},
    {"d3d_model_cone", F_ModelCone, 11, true},
    {"d3d_model_ellipsoid", F_ModelEllipsoid, 10, true},
};
} // namespace

void Model_RegisterBuiltins()
{
    Builtin_RegisterTable(kModelRows);
}
