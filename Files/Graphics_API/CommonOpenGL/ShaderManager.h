#pragma once

#include <cstdint>

// The GLSL program manager: pairs of source texts become linked GL programs in one table (a program keeps its index
// until it is freed), with the locations of the fixed attributes and built-in uniforms, a sampler table, a uniform
// table and an attribute table. Program switches are deferred to the batch flush.

struct SShaderSampler
{
    char* name;
    int32_t location;
    int32_t stage;
};

struct SShaderUniform
{
    char* name;
    int32_t location;
    int32_t type;
    int32_t components;
    int32_t dimension;
    int32_t elementSize;
    int32_t arraySize;
};

enum EShaderUniformSlot
{
    SU_Matrices,
    SU_BaseTexture,
    SU_LightingEnabled,
    SU_VSFogEnabled,
    SU_FogStart,
    SU_RcpFogRange,
    SU_PSFogEnabled,
    SU_FogColour,
    SU_AlphaTestEnabled,
    SU_AlphaRefValue,
    SU_LightAmbient,
    SU_DirLightsDir,
    SU_DirLightsColour,
    SU_PointLightsPosRange,
    SU_PointLightsColour,
    SU_COUNT
};

enum EShaderAttribSlot
{
    SA_Position,
    SA_Normal,
    SA_TextureCoord,
    SA_Colour,
    SA_COUNT
};

struct SShaderProgram
{
    int32_t vertexShader;
    int32_t fragmentShader;
    int32_t program;
    char* vertexSource;
    char* fragmentSource;
    SShaderSampler* samplers;
    int32_t samplerCount;
    int32_t attribs[SA_COUNT];
    int32_t* attribLocations;
    int32_t attribCount;
    int32_t* attribUsages;
    int32_t* attribUsageIndices;
    char** attribNames; // kept to find the locations again after a context loss
    int32_t uniforms[SU_COUNT];
    SShaderUniform* uniformTable;
    int32_t uniformCount;
};

// Usage code of an attribute name: 1 position, 2 colour, 3 normal, 4 texture coordinate (and everything else).
int ShaderAttributeUsage(const char* name);

int ShaderManager_AddProgram(const char* vertexSource, const char* fragmentSource, char** error, int* fragmentFailed,
                             int attribCount, const char* const* attribNames);
// A program from two source files, each read from the save area when it is there, else from the game's folder,
// after the preamble and the vertex or fragment common part of the built-in programs; -1 when a file is missing or
// empty or the program does not build.
int ShaderManager_AddProgramFromFiles(const char* vertexFile, const char* fragmentFile);
SShaderProgram* ShaderManager_NewProgram(const char* vertexSource, const char* fragmentSource, char** error,
                                         int* fragmentFailed, int attribCount, const char* const* attribNames);
bool ShaderManager_LinkProgram(SShaderProgram* program, char** error, int* fragmentFailed, int attribCount,
                               const char* const* attribNames);
int32_t ShaderManager_CompileShader(uint32_t kind, const char* source, char** error);
void ShaderManager_BuildUniformTables(SShaderProgram* program);
void ShaderManager_BuildAttributeTable(SShaderProgram* program, int count, const char* const* names);
void ShaderManager_DestroyProgram(SShaderProgram* program);
// Deletes a program's GL objects and its record; its entry is empty (null) until a new program takes it.
void ShaderManager_FreeProgram(int index);
SShaderProgram* Shader_GetProgram(int index);
int ShaderManager_ProgramCount();

void ShaderManager_SetPendingProgram(int index);
void ShaderManager_ApplyPendingProgram();
bool ShaderManager_IsProgramDirty();
int ShaderManager_GetCurrentProgram();

void ShaderManager_ReleaseGLObjects();
void ShaderManager_RestorePrograms();
void ShaderManager_Shutdown();
bool ShaderManager_RecompileProgram(int index);

void ShaderManager_SetUniformFloats(int32_t location, int components, int count, const float* values);
void ShaderManager_SetUniformInts(int32_t location, int components, int count, const int32_t* values);
void ShaderManager_SetUniformMatrices(int32_t location, int dimension, int count, const float* values);
