#pragma once

// The 28 built-in programs that emulate fixed-function drawing, and their selection per draw.

constexpr int FF_FAMILY_TEXTURED = 0;
constexpr int FF_FAMILY_TEXTURED_NORMALS = 1;
constexpr int FF_FAMILY_LIT = 2;
constexpr int FF_FAMILY_UNTEXTURED = 3;
constexpr int FF_PROGRAM_COUNT = 28;

struct SShaderProgram;

// New text: preamble, variant defines, common part, body (the caller frees it with free()).
char* Shader_BuildFFSource(int variant, const char* preamble, const char* common, const char* body, bool withLights);
// Builds every built-in program not yet built. The batch builds each one itself when it is first drawn with, so device
// creation compiles none; this is for whoever needs them all at once (and to check that each one builds).
void Shader_BuildFFPrograms();
void Shader_ResetFFPrograms();
// Game end: deletes the built-in programs (GL objects and records) and empties their slots, so that the next device
// start-up builds them again.
void GR_FreeDefaultShaders();
// Shader-manager program index of a slot of a family (-1 when not built or out of range).
int Shader_GetFFProgram(int family, int variant);
// Chooses and binds the program for a format and uploads its uniforms; null when nothing can be drawn.
SShaderProgram* GR_Batch_SelectProgram(int format);
void Shader_UploadFog(SShaderProgram* program);
void Shader_UploadLights(SShaderProgram* program, int count);
// Attribute arrays enabled by the last selection.
int Shader_EnabledAttribCount();
int Shader_EnabledAttrib(int i);
int Shader_EnabledLocation(int i);
// The custom-format element bound to enabled array i, or -1 for a built-in layout's attribute.
int Shader_EnabledElement(int i);
