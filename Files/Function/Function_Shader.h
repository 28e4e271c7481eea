#pragma once

#include "Files/Code/Builtins.h"

// The shader built-ins (shader_* and the texture-stage functions shaders need), entered by InitShaderFunctions.
void InitShaderFunctions();

TK_BUILTIN(F_ShaderSet);
TK_BUILTIN(F_ShaderReset);
// The variable-argument setters in the form compiled code calls (argument count and argument array).
void F_ShaderSetUniformI_Direct(int argc, RValue* args);
void F_ShaderSetUniformF_Direct(int argc, RValue* args);
