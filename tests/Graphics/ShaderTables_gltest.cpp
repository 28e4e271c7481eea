// What a linked program records: each attribute's usage (position, colour, normal, other) and its index among those
// of the same usage, each uniform's component count, matrix size and array size, and sampler stages with the base
// texture on stage 0.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "support/LeakCheck.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using ShaderTables = DrawGL;

// Each attribute feeds an output, because a linker may drop an unused one and it would then have
// no location to compare.
const char* const kTablesVertex = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec4 in_Colour1;
attribute vec3 in_Normal;
attribute vec2 in_TextureCoord;
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    v_colour = in_Colour + in_Colour1 + vec4(in_Normal, 0.0);
    v_uv = in_TextureCoord;
    gl_Position = vec4(in_Position, 1.0);
}
)";

// Every uniform is read for the same reason. Reading u_fa[2], the last element, keeps the array's
// active size at 3, where reading only u_fa[0] could let the linker report 1. ov_BaseTexture is
// declared after u_extra, so its stage 0 cannot come from the order of declaration.
const char* const kTablesFragment = R"(#version 120
uniform float u_f;
uniform vec2 u_v2;
uniform vec3 u_v3;
uniform vec4 u_v4;
uniform int u_i;
uniform ivec3 u_i3;
uniform bool u_b;
uniform bvec2 u_b2;
uniform mat2 u_m2;
uniform mat3 u_m3;
uniform mat4 u_m4;
uniform float u_fa[3];
uniform sampler2D u_extra;
uniform sampler2D ov_BaseTexture;
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    float s = u_f + u_v2.x + u_v3.y + u_v4.z + float(u_i) + float(u_i3.z) + (u_b ? 1.0 : 0.0) + (u_b2.y ? 1.0 : 0.0);
    s += u_m2[1][1] + u_m3[2][2] + u_m4[3][3] + u_fa[0] + u_fa[2];
    gl_FragColor = v_colour * s + texture2D(ov_BaseTexture, v_uv) + texture2D(u_extra, v_uv);
}
)";

// Finds a uniform by its exact recorded name, so an array needs its "[0]". The result points into
// the program's own table and is valid only as long as that table; null means no such uniform.
const SShaderUniform* Uniform(const SShaderProgram* p, const char* name)
{
    for (int i = 0; i < p->uniformCount; ++i)
        if (std::strcmp(p->uniformTable[i].name, name) == 0) return &p->uniformTable[i];
    return nullptr;
}
} // namespace

// Both spellings of colour count, bare or with a plain number from 0 to 16: in_Colour16 gives 2
// but in_Colour17 gives 4. A sign or trailing text also gives 4, and the other names must match
// whole, so in_Positions is 4. No GL context is needed.
TEST(ShaderAttributes, UsageByName)
{
    const struct
    {
        const char* name;
        int usage;
    } cases[] = {
        {"in_Position", 1},  {"in_Colour", 2},
        {"in_Color", 2},     {"in_Colour0", 2},
        {"in_Colour16", 2},  {"in_Color7", 2},
        {"in_Colour17", 4},  {"in_Colour-1", 4},
        {"in_Colour2x", 4},  {"in_Colour+3", 4},
        {"in_Normal", 3},    {"in_TextureCoord", 4},
        {"in_Positions", 4}, {"", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShaderAttributeUsage(c.name), c.usage) << '"' << c.name << '"';
}

TEST_F(ShaderTables, AttributesUniformsAndSamplers)
{
    const char* const names[] = {"in_Position", "in_Colour", "in_Colour1", "in_Normal", "in_TextureCoord"};
    char* error = nullptr;
    int fragmentFailed = 0;
    SShaderProgram* p = ShaderManager_NewProgram(kTablesVertex, kTablesFragment, &error, &fragmentFailed, 5, names);
    ASSERT_NE(p, nullptr) << (error != nullptr ? error : "");
    // The error text belongs to the caller. free takes null, so no check is needed when there was
    // no error.
    std::free(error);

    ASSERT_EQ(p->attribCount, 5);
    // The index counts within one usage: in_Colour and in_Colour1 share usage 2 and get 0 and 1,
    // while in_Normal starts again at 0.
    const int usages[5] = {1, 2, 2, 3, 4}, indices[5] = {0, 0, 1, 0, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ(p->attribNames[i], names[i]);
        EXPECT_EQ(p->attribUsages[i], usages[i]) << names[i];
        EXPECT_EQ(p->attribUsageIndices[i], indices[i]) << names[i];
        // The linker chooses the locations, so they are compared with GL's answer and not with
        // fixed numbers.
        EXPECT_EQ(p->attribLocations[i], glGetAttribLocation(static_cast<GLuint>(p->program), names[i])) << names[i];
    }

    const struct
    {
        const char* name;
        // Vectors and scalars have dimension 1 and a square matrix has its size in both columns;
        // int and bool count like float.
        int components, dimension, arraySize;
    } uniforms[] = {
        {"u_f", 1, 1, 1},  {"u_v2", 2, 1, 1}, {"u_v3", 3, 1, 1}, {"u_v4", 4, 1, 1},
        {"u_i", 1, 1, 1},  {"u_i3", 3, 1, 1}, {"u_b", 1, 1, 1},  {"u_b2", 2, 1, 1},
        {"u_m2", 2, 2, 1}, {"u_m3", 3, 3, 1}, {"u_m4", 4, 4, 1}, {"u_fa[0]", 1, 1, 3},
    };
    for (const auto& c : uniforms)
    {
        SCOPED_TRACE(c.name);
        const SShaderUniform* u = Uniform(p, c.name);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->components, c.components);
        EXPECT_EQ(u->dimension, c.dimension);
        // The size of one element, without the array length: u_m3 gives 3 * 3 = 9, and u_fa[0]
        // gives 1 although the array holds 3.
        EXPECT_EQ(u->elementSize, c.components * c.dimension);
        EXPECT_EQ(u->arraySize, c.arraySize);
        EXPECT_EQ(u->location, glGetUniformLocation(static_cast<GLuint>(p->program), c.name));
    }
    EXPECT_EQ(Uniform(p, "ov_BaseTexture"), nullptr) << "samplers are not plain uniforms";

    ASSERT_EQ(p->samplerCount, 2);
    EXPECT_STREQ(p->samplers[0].name, "ov_BaseTexture");
    EXPECT_EQ(p->samplers[0].stage, 0);
    EXPECT_STREQ(p->samplers[1].name, "u_extra");
    EXPECT_EQ(p->samplers[1].stage, 1);
    for (int i = 0; i < 2; ++i)
    {
        GLint unit = -1;
        glGetUniformiv(static_cast<GLuint>(p->program), p->samplers[i].location, &unit);
        // A sampler uniform starts at unit 0 after linking, so reading 1 for u_extra shows that
        // the stage was really stored in the program.
        EXPECT_EQ(unit, p->samplers[i].stage) << p->samplers[i].name;
    }
    // This program is held by pointer and destroyed by pointer; one made with
    // ShaderManager_AddProgram is freed by its index instead.
    ShaderManager_DestroyProgram(p);
}

// A program's tables are made again when it is compiled again and given up when it is freed: every sampler, uniform
// and attribute name goes with them.
TEST_F(ShaderTables, RecompiledAndFreedProgramKeepsNoNames)
{
    const char* const names[] = {"in_Position", "in_Colour", "in_Colour1", "in_Normal", "in_TextureCoord"};
    char* error = nullptr;
    const int index = ShaderManager_AddProgram(kTablesVertex, kTablesFragment, &error, nullptr, 5, names);
    ASSERT_GE(index, 0) << (error != nullptr ? error : "");
    std::free(error);
    ASSERT_TRUE(ShaderManager_RecompileProgram(index));
    // The program is fetched only after the recompile, since its tables and names are made anew
    // there.
    const SShaderProgram* p = Shader_GetProgram(index);
    ASSERT_NE(p, nullptr);
    // Still two samplers: the second compile replaces the entries and does not add to them.
    ASSERT_EQ(p->samplerCount, 2);
    EXPECT_STREQ(p->samplers[0].name, "ov_BaseTexture");
    EXPECT_STREQ(p->samplers[1].name, "u_extra");
    EXPECT_EQ(p->attribCount, 5);
    EXPECT_NE(Uniform(p, "u_m4"), nullptr);
    // p and the names it reaches must not be used from here on.
    ShaderManager_FreeProgram(index);
    EXPECT_EQ(Shader_GetProgram(index), nullptr);
    // The error text and the program have both been given up by now, so neither can show as a
    // leak.
    EXPECT_TRUE(LeakCheck_Clean());
}
