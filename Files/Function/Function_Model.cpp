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
// Both path buffers below are declared with this size and pass it on as their limit, so a change
// here keeps array and limit equal.
constexpr int kPathCapacity = 1024;

TK_BUILTIN(F_ModelCreate)
{
    // The script gets the model's id as a real and passes it back as argument 0 of the other
    // built-ins.
    Graphics_SetReal(result, Model_Create());
}

TK_BUILTIN(F_ModelDestroy)
{
    Model_Destroy(TKGI32(args, 0));
}

TK_BUILTIN(F_ModelClear)
{
    Model_Clear(TKGI32(args, 0));
}

// The result is 1 once a file was found and handed to Model_Load, and 0 if neither place has it.
// The 1 tells nothing about the file's contents.
TK_BUILTIN(F_ModelLoad)
{
    const int id = TKGI32(args, 0);
    const char* name = TKGS(args, 1);
    // A null name becomes an empty string so that the lookups and the %s of the message have text
    // to read.
    if (name == nullptr) name = "";
    char path[kPathCapacity];
    // The save area is asked first, so a model the game has saved itself hides a bundled file of
    // the same name.
    if (LoadSave_SaveFileExists(name))
        LoadSave_MapToSaveArea(path, kPathCapacity, name);
    else if (LoadSave_BundleFileExists(name))
        LoadSave_MapToBundle(path, kPathCapacity, name);
    else
    {
        DebugConsole->Output("d3d_model_load - unable to find file %s\n", name);
        // Returning here leaves the model as it was, since path has not been filled and Model_Load
        // is not reached.
        Graphics_SetReal(result, 0.0);
        return;
    }
    Model_Load(id, path);
    Graphics_SetReal(result, 1.0);
}

// Writes where d3d_model_load looks first, so a saved model can be loaded again under the same
// name. A null name ends the call before anything is written.
TK_BUILTIN(F_ModelSave)
{
    const int id = TKGI32(args, 0);
    const char* name = TKGS(args, 1);
    if (name == nullptr) return;
    char path[kPathCapacity];
    LoadSave_MapToSaveArea(path, kPathCapacity, name);
    // The name may contain folders: for models/tree.d3d the models folder has to exist before
    // Model_Save gets the path.
    File_CreateDirsForFile(path);
    Model_Save(id, path);
}

TK_BUILTIN(F_ModelLoadBuffer)
{
    DebugConsole->Output("Calling d3d_model_load_buffer\n");
    Model_LoadFromBuffer(TKGI32(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_ModelSaveBuffer)
{
    Model_SaveToBuffer(TKGI32(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_ModelDraw)
{
    const int id = TKGI32(args, 0);
    const float x = TKGF(args, 1), y = TKGF(args, 2), z = TKGF(args, 3);
    // Argument 4 may be a pointer or an integer, hence its own reader. It goes ahead of the
    // position here although scripts give it last.
    Model_Draw(id, TKGPtrOrInt(args, 4), x, y, z);
}

// Argument 1 is the kind of primitive. The vertex built-ins below carry no kind of their own, so
// they depend on the one begun here for the same model.
TK_BUILTIN(F_ModelPrimitiveBegin)
{
    const int id = TKGI32(args, 0);
    Model_PrimitiveBegin(id, TKGI32(args, 1));
}

TK_BUILTIN(F_ModelPrimitiveEnd)
{
    Model_PrimitiveEnd(TKGI32(args, 0));
}

TK_BUILTIN(F_ModelVertex)
{
    Model_AddVertex(TKGI32(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}

// Scripts give position, colour, alpha; the model table wants the colour straight after the id and
// the alpha last. The other colour variants reorder in the same way.
TK_BUILTIN(F_ModelVertexColour)
{
    Model_AddVertexColour(TKGI32(args, 0), Graphics_ColourArg(args, 4), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3),
                          TKGF(args, 5));
}

TK_BUILTIN(F_ModelVertexTexture)
{
    Model_AddVertexTexture(TKGI32(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5));
}

// Position is in arguments 1 to 3, texture coordinates in 4 and 5, colour in 6 and alpha in 7.
TK_BUILTIN(F_ModelVertexTextureColour)
{
    Model_AddVertexTextureColour(TKGI32(args, 0), Graphics_ColourArg(args, 6), TKGF(args, 1), TKGF(args, 2),
                                 TKGF(args, 3), TKGF(args, 4), TKGF(args, 5), TKGF(args, 7));
}

TK_BUILTIN(F_ModelVertexNormal)
{
    Model_AddVertexNormal(TKGI32(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                          TKGF(args, 6));
}

// With the normal in arguments 4 to 6, the colour moves to 7 and the alpha to 8.
TK_BUILTIN(F_ModelVertexNormalColour)
{
    Model_AddVertexNormalColour(TKGI32(args, 0), Graphics_ColourArg(args, 7), TKGF(args, 1), TKGF(args, 2),
                                TKGF(args, 3), TKGF(args, 4), TKGF(args, 5), TKGF(args, 6), TKGF(args, 8));
}

TK_BUILTIN(F_ModelVertexNormalTexture)
{
    Model_AddVertexNormalTexture(TKGI32(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), TKGF(args, 4),
                                 TKGF(args, 5), TKGF(args, 6), TKGF(args, 7), TKGF(args, 8));
}

// The longest form: position 1 to 3, normal 4 to 6, texture coordinates 7 and 8, colour 9, alpha
// 10. That makes 11 arguments with the id, as the table row says.
TK_BUILTIN(F_ModelVertexNormalTextureColour)
{
    Model_AddVertexNormalTextureColour(TKGI32(args, 0), Graphics_ColourArg(args, 9), TKGF(args, 1), TKGF(args, 2),
                                       TKGF(args, 3), TKGF(args, 4), TKGF(args, 5), TKGF(args, 6), TKGF(args, 7),
                                       TKGF(args, 8), TKGF(args, 10));
}

// The shapes' corners and repeats, arguments 1 to 8.
struct SModelShape
{
    // Shifted by one against the script's arguments, because argument 0 is the model id: v[0] is
    // argument 1 and v[7] is argument 8.
    float v[8];
};

// Reads up to argument 8 without looking at a count, so a built-in that uses it must be registered
// with at least 9 arguments.
SModelShape ReadShape(RValue* a)
{
    SModelShape s;
    for (int i = 0; i < 8; ++i)
        s.v[i] = TKGF(a, i + 1);
    return s;
}

TK_BUILTIN(F_ModelBlock)
{
    const SModelShape s = ReadShape(args);
    Model_AddBlock(TKGI32(args, 0), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

TK_BUILTIN(F_ModelWall)
{
    const SModelShape s = ReadShape(args);
    Model_AddWall(TKGI32(args, 0), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

TK_BUILTIN(F_ModelFloor)
{
    const SModelShape s = ReadShape(args);
    Model_AddFloor(TKGI32(args, 0), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], s.v[7]);
}

TK_BUILTIN(F_ModelCylinder)
{
    const SModelShape s = ReadShape(args);
    const bool closed = TKGB(args, 9);
    // Arguments 9 and 10, the closed flag and the step count, follow the shape in the script but
    // go before it here.
    Model_AddCylinder(TKGI32(args, 0), closed, TKGI32(args, 10), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6],
                      s.v[7]);
}

TK_BUILTIN(F_ModelCone)
{
    const SModelShape s = ReadShape(args);
    const bool closed = TKGB(args, 9);
    Model_AddCone(TKGI32(args, 0), closed, TKGI32(args, 10), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6],
                  s.v[7]);
}

// An ellipsoid has no closed flag, so its step count is argument 9, where the cylinder and cone
// have it at 10.
TK_BUILTIN(F_ModelEllipsoid)
{
    const SModelShape s = ReadShape(args);
    Model_AddEllipsoid(TKGI32(args, 0), TKGI32(args, 9), s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5], s.v[6],
                       s.v[7]);
}

// The number is the argument count, one more than the highest index the handler reads: the
// ellipsoid reads up to 9 and has 10. The colour and color spellings share one handler, so both
// rows must change together.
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
    // The table has no end row and no count is passed, so the length has to come from the array's
    // type; hand over the array itself, not a pointer to it.
    Builtin_RegisterTable(kModelRows);
}
