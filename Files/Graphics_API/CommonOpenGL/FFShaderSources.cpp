/*
 * Holds the GLSL text pieces that Shader_BuildFFSource joins into whole shaders: the preamble,
 * then the variant's defines, one common part per shader stage, and a main body. The common parts
 * hold the uniforms and helper functions, and the bodies call those helpers, so a body does not
 * compile without its common part in front. Vertex bodies hand colour, fog factor and, where
 * textured, the texture coordinate to the fragment bodies through varyings whose names must match
 * on both sides.
 */
#include "Files/Graphics_API/CommonOpenGL/FFShaderSources.h"

// GLSL wants #version ahead of all other code, so the USE_ and MAX_VS_LIGHTS defines are appended
// after this text.
const char* const g_FFPreamble = "#version 120\n#define LOWPREC \n";

// The matrix indices must follow the order of the array uploaded from GR_D3D_GetMatrices. The fog
// factor is left unclamped here: with start 100 and end 300, a view depth of 200 gives 0.5 and 400
// gives 1.5. Lighting negates the normal because light vectors point from the light towards the
// surface. Ambient is added after the vertex colour is multiplied in, so it is not tinted, and
// alpha stays the vertex's own.
const char* const g_FFVertexCommon = R"(#define MATRIX_VIEW 0
#define MATRIX_PROJECTION 1
#define MATRIX_WORLD 2
#define MATRIX_WORLD_VIEW 3
#define MATRIX_WORLD_VIEW_PROJECTION 4
#define MATRICES_MAX 5

uniform mat4 ov_Matrices[MATRICES_MAX];
uniform bool ov_LightingEnabled;
uniform bool ov_VS_FogEnabled;
uniform float ov_FogStart;
uniform float ov_RcpFogRange;

#ifndef MAX_VS_LIGHTS
#define MAX_VS_LIGHTS 8
#endif
#define MIRROR_WIN32_LIGHTING_EQUATION

struct LightEnv
{
    vec4 ambientcol;
    vec4 m_dirLights_dir[MAX_VS_LIGHTS];
    vec4 m_dirLights_diffusecol[MAX_VS_LIGHTS];
    vec4 m_pointLights_posrange[MAX_VS_LIGHTS];
    vec4 m_pointLights_diffusecol[MAX_VS_LIGHTS];
};
uniform LightEnv u_LightEnv;

float CalcFogFactor(vec4 pos)
{
#ifdef USE_FOG
    vec4 viewpos = ov_Matrices[MATRIX_WORLD_VIEW] * pos;
    return (viewpos.z - ov_FogStart) * ov_RcpFogRange;
#else
    return 0.0;
#endif
}

vec4 DoDirLight(vec3 ws_normal, vec4 dir, vec4 diffusecol)
{
    float dotresult = dot(ws_normal, dir.xyz);
    dotresult = max(0.0, dotresult);
    return dotresult * diffusecol;
}

vec4 DoPointLight(vec3 ws_pos, vec3 ws_normal, vec4 posrange, vec4 diffusecol)
{
    vec3 diffvec = ws_pos - posrange.xyz;
    float veclen = length(diffvec);
    diffvec /= veclen;
#ifdef MIRROR_WIN32_LIGHTING_EQUATION
    float atten = veclen < posrange.w ? 1.0 : 0.0;
#else
    float atten = clamp(1.0 - veclen / posrange.w, 0.0, 1.0);
#endif
    float dotresult = dot(ws_normal, diffvec);
    dotresult = max(0.0, dotresult);
    return dotresult * atten * diffusecol;
}

vec4 DoLighting(vec4 vertexcolour, vec4 objectspacepos, vec3 objectspacenormal)
{
    vec3 ws_normal = -normalize((ov_Matrices[MATRIX_WORLD] * vec4(objectspacenormal, 0.0)).xyz);
    vec3 ws_pos = (ov_Matrices[MATRIX_WORLD] * objectspacepos).xyz;
    vec4 accumcol = vec4(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < MAX_VS_LIGHTS; i++)
    {
        accumcol += DoDirLight(ws_normal, u_LightEnv.m_dirLights_dir[i], u_LightEnv.m_dirLights_diffusecol[i]);
    }
    for (int i = 0; i < MAX_VS_LIGHTS; i++)
    {
        accumcol += DoPointLight(ws_pos, ws_normal, u_LightEnv.m_pointLights_posrange[i],
                                 u_LightEnv.m_pointLights_diffusecol[i]);
    }
    accumcol *= vertexcolour;
    accumcol += u_LightEnv.ambientcol;
    accumcol = min(vec4(1.0, 1.0, 1.0, 1.0), accumcol);
    accumcol.a = vertexcolour.a;
    return accumcol;
}
)";

// An alpha equal to the reference is discarded too; only a greater one passes. Fog clamps the
// interpolated factor per pixel and mixes RGB alone, so alpha reaches blending unchanged.
const char* const g_FFFragmentCommon = R"(uniform sampler2D ov_BaseTexture;
uniform bool ov_PS_FogEnabled;
uniform vec4 ov_FogColour;
uniform bool ov_AlphaTestEnabled;
uniform float ov_AlphaRefValue;

void DoAlphaTest(vec4 SrcColour)
{
#ifdef USE_ALPHATEST
    if (SrcColour.a <= ov_AlphaRefValue)
    {
        discard;
    }
#endif
}

vec4 DoFog(vec4 SrcColour, float fogval)
{
#ifdef USE_FOG
    return vec4(mix(SrcColour.rgb, ov_FogColour.rgb, clamp(fogval, 0.0, 1.0)), SrcColour.a);
#else
    return SrcColour;
#endif
}
)";

// Also serves the family with normals: it declares no in_Normal, so unlit vertices draw alike with
// or without one.
const char* const g_FFVertexTextured = R"(attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;

varying vec2 v_vTexcoord;
varying vec4 v_vColour;
varying float v_fFog;

void main()
{
    vec4 object_space_pos = vec4(in_Position, 1.0);
    gl_Position = ov_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * object_space_pos;
    gl_PointSize = 1.0;
    v_vColour = in_Colour;
    v_vTexcoord = in_TextureCoord;
    v_fFog = CalcFogFactor(object_space_pos);
}
)";

const char* const g_FFVertexUntextured = R"(attribute vec3 in_Position;
attribute vec4 in_Colour;

varying vec4 v_vColour;
varying float v_fFog;

void main()
{
    vec4 object_space_pos = vec4(in_Position, 1.0);
    gl_Position = ov_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * object_space_pos;
    gl_PointSize = 1.0;
    v_vColour = in_Colour;
    v_fFog = CalcFogFactor(object_space_pos);
}
)";

// The lit result takes the place of the vertex colour, so the plain textured fragment body serves
// here as well.
const char* const g_FFVertexLit = R"(attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;

varying vec2 v_vTexcoord;
varying vec4 v_vColour;
varying float v_fFog;

void main()
{
    vec4 object_space_pos = vec4(in_Position, 1.0);
    gl_Position = ov_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * object_space_pos;
    gl_PointSize = 1.0;
    v_vColour = DoLighting(in_Colour, object_space_pos, in_Normal);
    v_vTexcoord = in_TextureCoord;
    v_fFog = CalcFogFactor(object_space_pos);
}
)";

// The alpha test sees vertex alpha times texture alpha, for example 0.5 * 0.5 = 0.25.
const char* const g_FFFragmentTextured = R"(varying vec2 v_vTexcoord;
varying vec4 v_vColour;
varying float v_fFog;

void main()
{
    vec4 col = v_vColour * texture2D(ov_BaseTexture, v_vTexcoord);
    DoAlphaTest(col);
    col = DoFog(col, v_fFog);
    gl_FragColor = col;
}
)";

// Reads no v_vTexcoord, which the untextured vertex body does not write; the alpha test therefore
// judges the vertex alpha alone.
const char* const g_FFFragmentUntextured = R"(varying vec4 v_vColour;
varying float v_fFog;

void main()
{
    vec4 col = v_vColour;
    DoAlphaTest(col);
    col = DoFog(col, v_fFog);
    gl_FragColor = col;
}
)";
