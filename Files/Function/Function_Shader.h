#pragma once

#include "Files/Code/Builtins.h"

// The shader built-ins (shader_* and the texture-stage functions shaders need), entered by InitShaderFunctions.
void InitShaderFunctions();

void F_ShaderSet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShaderReset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The variable-argument setters in the form compiled code calls (argument count and argument array).
void F_ShaderSetUniformI_Direct(int argc, RValue* args);
void F_ShaderSetUniformF_Direct(int argc, RValue* args);
