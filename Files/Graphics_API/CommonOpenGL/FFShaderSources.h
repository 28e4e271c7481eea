#pragma once

// Source fragments of the built-in GLSL 1.20 programs that emulate fixed-function texturing, vertex colour,
// linear fog, alpha test and per-vertex lighting.

extern const char* const g_FFPreamble;
extern const char* const g_FFVertexCommon;
extern const char* const g_FFFragmentCommon;
extern const char* const g_FFVertexTextured;
extern const char* const g_FFVertexUntextured;
extern const char* const g_FFVertexLit;
extern const char* const g_FFFragmentTextured;
extern const char* const g_FFFragmentUntextured;
