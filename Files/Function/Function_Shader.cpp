/*
 * Lets scripts select shaders, look up uniforms and samplers, set uniform values and bind textures
 * to stages. The uniform setters share one path: queued vertices are flushed and a dirty shader
 * applied before the values are converted and passed on with the handle. Queries that can fail put
 * a fallback in the result first and replace it once the shader or texture is found.
 * InitShaderFunctions enters the built-ins in the table by name.
 */
#include "Files/Function/Function_Shader.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <vector>

namespace
{
// Releases the old value first, since the cell may own a string or array. This also lets a
// function call it twice on one result: first the fallback, then the answer.
void SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.flags = 0;
    result.val = value;
}

// The order matters: vertices already queued must be drawn with the uniform values they were
// queued under, and a pending shader change has to be applied before a uniform is set.
void FlushAndApply()
{
    GR_Batch_Flush();
    if (Shader_IsDirty()) Shader_Apply();
}

// The first row of the array argument of the array setters, holding a non-zero multiple of multiple elements;
// null after reporting why not. A non-array is refused before the batch is flushed.
const SValueArrayRow* ArrayArgument(RValue* args, int multiple)
{
    if (args[1].Kind() != KIND_ARRAY || !args[1].pArray)
    {
        Error_ReportWithContext("Illegal argument type", false);
        return nullptr;
    }
    FlushAndApply();
    const CValueArray* array = args[1].pArray;
    const SValueArrayRow* row = array->m_RowCount > 0 ? &array->m_pRows[0] : nullptr;
    // Integer division refuses a row too short for one unit: with multiple 16, 15 elements give 0
    // and are refused, while 35 give 2 and pass.
    if (!row || row->m_Length / multiple == 0)
    {
        Error_ReportWithContext("Illegal array count", false);
        return nullptr;
    }
    return row;
}

// Callers use the vector as a temporary, so the pointer from data() is good only until their
// setter call ends.
template <typename T, T (*Read)(RValue*, int)> std::vector<T> Elements(const SValueArrayRow* row, int count)
{
    std::vector<T> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = Read(row->m_pCells, i);
    return values;
}

// Up to four values are read after the handle, and unused ones stay 0. For a handle, 0.5 and 2,
// argc is 3, so v is {0.5, 2, 0, 0} and the count passed is 2.
void UniformValues(int argc, RValue* args, bool floats)
{
    FlushAndApply();
    double v[4] = {};
    for (int i = 0; i < 4 && i + 1 < argc; ++i)
        v[i] = TKGR(args, i + 1);
    int handle = TKGI32(args, 0);
    if (floats)
        Shader_SetUniformF(handle, argc - 1, v[0], v[1], v[2], v[3]);
    else
        Shader_SetUniformI(handle, argc - 1, v[0], v[1], v[2], v[3]);
}

// Resolves a texture argument: false when a page entry's page is not in use (nothing is bound then); texture is null
// for -1 and for values that name no texture.
bool TextureArgument(RValue* args, int index, SGLTexture** texture)
{
    *texture = nullptr;
    int slot;
    TKTPageEntry* entry;
    // A value that resolves to nothing still counts as success with a null texture, so
    // F_TextureSetStage goes on to pass null to SetTexture.
    if (!GR_Texture_ResolveScriptValue(TKGPtrOrInt(args, index), &slot, &entry)) return true;
    if (entry)
    {
        if (!GR_Texture_Exists(entry->tex)) return false;
        slot = entry->tex;
    }
    if (slot >= 0) *texture = GR_Texture_GetGLTexture(slot);
    return true;
}

bool CheckHandle(int index)
{
    if (Shader_Exists(index)) return true;
    Error_ReportWithContext("Illegal shader handle", false);
    return false;
}

TK_BUILTIN(F_ShaderGetName)
{
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
    int index = TKGI32(args, 0);
    SShader* s = Shader_Get(index);
    if (!s)
    {
        VM_Error("Illegal shader index %d", index);
        return;
    }
    RValue_CreateString(&result, s->name ? s->name : "");
}

TK_BUILTIN(F_ShaderCurrent)
{
    SShader* s = Shader_GetSelected();
    SetReal(result, s ? s->index : -1);
}

TK_BUILTIN(F_ShaderGetUniform)
{
    SetReal(result, -1);
    int index = TKGI32(args, 0);
    if (!CheckHandle(index)) return;
    SetReal(result, Shader_GetUniform(Shader_Get(index), TKGS(args, 1)));
}

TK_BUILTIN(F_ShaderGetSamplerIndex)
{
    SetReal(result, -1);
    int index = TKGI32(args, 0);
    if (!CheckHandle(index)) return;
    SetReal(result, Shader_GetSamplerIndex(Shader_Get(index), TKGS(args, 1)));
}

TK_BUILTIN(F_ShaderSetUniformI)
{
    UniformValues(argc, args, false);
}

TK_BUILTIN(F_ShaderSetUniformF)
{
    UniformValues(argc, args, true);
}

TK_BUILTIN(F_ShaderSetUniformIArray)
{
    if (const SValueArrayRow* row = ArrayArgument(args, 1))
        Shader_SetUniformIArray(TKGI32(args, 0), row->m_Length, Elements<int32_t, TKGI32>(row, row->m_Length).data());
}

TK_BUILTIN(F_ShaderSetUniformFArray)
{
    if (const SValueArrayRow* row = ArrayArgument(args, 1))
        Shader_SetUniformFArray(TKGI32(args, 0), row->m_Length, Elements<float, TKGF>(row, row->m_Length).data());
}

TK_BUILTIN(F_ShaderSetUniformMatrix)
{
    // The script supplies only the handle; the matrix sent is the current world matrix.
    FlushAndApply();
    float world[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    Shader_SetUniformMatrix(TKGI32(args, 0), 1, world);
}

TK_BUILTIN(F_ShaderSetUniformMatrixArray)
{
    const SValueArrayRow* row = ArrayArgument(args, 16);
    if (!row) return;
    // Rounds down to whole matrices: 35 elements give n = 32, sent as 2 matrices, and the last 3
    // are ignored.
    int n = row->m_Length / 16 * 16;
    Shader_SetUniformMatrix(TKGI32(args, 0), n / 16, Elements<float, TKGF>(row, n).data());
}

TK_BUILTIN(F_ShaderIsCompiled)
{
    // An unknown handle is reported and answers 0, the same as a shader whose error is set.
    SetReal(result, 0);
    int index = TKGI32(args, 0);
    if (!CheckHandle(index)) return;
    SetReal(result, Shader_Get(index)->error ? 0 : 1);
}

TK_BUILTIN(F_ShadersAreSupported)
{
    SetReal(result, GR_D3D_ShadersSupported() ? 1 : 0);
}

TK_BUILTIN(F_TextureSetStage)
{
    int stage = TKGI32(args, 0);
    SGLTexture* texture;
    if (!TextureArgument(args, 1, &texture)) return;
    // Flushed before the bind so that queued vertices keep the old texture; a refused argument has
    // already returned and leaves the batch alone.
    GR_Batch_Flush();
    SetTexture(stage, texture);
}

TK_BUILTIN(F_TextureGetTexelWidth)
{
    // 1.0 stays when there is no texture or its width is 0, which avoids a division by zero; a
    // width of 256 gives 0.00390625.
    SetReal(result, 1.0);
    SGLTexture* t;
    if (TextureArgument(args, 0, &t) && t && t->width > 0) SetReal(result, 1.0 / t->width);
}

TK_BUILTIN(F_TextureGetTexelHeight)
{
    SetReal(result, 1.0);
    SGLTexture* t;
    if (TextureArgument(args, 0, &t) && t && t->height > 0) SetReal(result, 1.0 / t->height);
}
} // namespace

TK_BUILTIN(F_ShaderSet)
{
    Shader_Set(TKGI32(args, 0));
}

TK_BUILTIN(F_ShaderReset)
{
    Shader_Reset();
}

// Takes the same path as the built-in but needs no result cell; argc still counts the handle in
// args[0].
void F_ShaderSetUniformI_Direct(int argc, RValue* args)
{
    UniformValues(argc, args, false);
}

void F_ShaderSetUniformF_Direct(int argc, RValue* args)
{
    UniformValues(argc, args, true);
}

// The count -1 marks the setters that take a variable number of values and work from argc.
const SBuiltinEntry kShaderBuiltins[] = {
    {"shader_set", F_ShaderSet, 1, false},
    {"shader_get_name", F_ShaderGetName, 1, false},
    {"shader_reset", F_ShaderReset, 1, false},
    {"shader_current", F_ShaderCurrent, 0, false},
    {"shader_get_uniform", F_ShaderGetUniform, 2, false},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, false},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1, false},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, false},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1, false},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, false},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, false},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, false},
    {"shader_is_compiled", F_ShaderIsCompiled, 1, false},
    {"shaders_are_supported", F_ShadersAreSupported, 0, false},
    {"texture_set_stage", F_TextureSetStage, 2, false},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1, false},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1, false},
};

void InitShaderFunctions()
{
    Builtin_RegisterTable(kShaderBuiltins);
}
