#pragma once

#include <cstdint>

// The game's own shaders from the SHDR chunk: each record's vertex and fragment source become a program of the
// GLSL program manager; the selected shader is applied at the next draw with the runner's built-in uniforms.

struct SShaderBlock
{
    const uint8_t* data;
    int32_t size;
};

struct SShader
{
    int32_t index;
    const char* name;
    int32_t type;
    const char* sources[8];
    SShaderBlock blocks[6]; // blocks 5 and 6 keep no size
    char* error;            // the compiler's log or the fixed text "Invalid shader"; null while usable
    uint8_t failedAtFragment;
    int32_t attribCount;
    const char** attribNames;
    int32_t program;
    int32_t baseTextureStage;
    int32_t uMatrices, uLightsDirection, uLightsPosRange, uLightsColour, uAmbientColour, uLightingEnabled;
};

#include <cstddef>

// Reads the SHDR chunk (offsets are absolute into the image of imageSize bytes at base); false when an offset or
// string lies outside the image.
bool Shader_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize);
SShader* Shader_Create(int32_t index, const char* name, int32_t type, const char* const* sources, int attribCount,
                       const char* const* attribNames, const SShaderBlock* blocks);
bool Shader_Load(SShader* shader);
int Shader_Find(const char* name);
SShader* Shader_Get(int index);
bool Shader_Exists(int index);
int Shader_Count();
// Deletes the GL programs of the game's shaders while the context that made them is current (the end of a run,
// before Shader_FreeAll frees the records).
void Shader_ReleasePrograms();
void Shader_FreeAll();

void Shader_Set(int index);
void Shader_Reset();
void Shader_SetPending(SShader* shader);
void Shader_Apply();
void Shader_SelectProgram(SShader* shader);
SShader* Shader_GetSelected();
SShader* Shader_GetApplied();
bool Shader_IsDirty();
// Texture stage of the applied shader's base texture: 0 with no shader applied, -1 when its program has none.
int Shader_GetBaseStage();

int Shader_GetUniform(SShader* shader, const char* name);
int Shader_GetSamplerIndex(SShader* shader, const char* name);
bool Shader_SetUniformI(int index, int count, double a, double b, double c, double d);
bool Shader_SetUniformF(int index, int count, double a, double b, double c, double d);
bool Shader_SetUniformIArray(int index, int count, const int32_t* values);
bool Shader_SetUniformFArray(int index, int count, const float* values);
bool Shader_SetUniformMatrix(int index, int count, const float* values);
