#include "DrawFixture.h"
#include "ShaderChunk.h"

#include "Code/ValueFixture.h"
#include "support/RefusedArguments.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Light.h"
#include "Files/Function/Function_Shader.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const kVertex = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 ov_Matrices[5];
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    gl_Position = ov_Matrices[4] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_uv = in_TextureCoord;
}
)";

const char* const kFragment = R"(#version 120
uniform sampler2D ov_BaseTexture;
uniform vec4 u_tint;
uniform vec2 u_pair;
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    gl_FragColor = texture2D(ov_BaseTexture, v_uv) * v_colour * u_tint + vec4(u_pair, 0.0, 0.0);
}
)";

class Shaders : public DrawGL
{
protected:
    // Shader 0 tints by its uniforms; shader 1 has no fragment source.
    bool LoadTintShaders()
    {
        SGDShader tint;
        tint.name = "tint";
        tint.sources[2] = kVertex;
        tint.sources[3] = kFragment;
        tint.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        SGDShader missing;
        missing.name = "missing";
        missing.sources[2] = kVertex;
        return LoadShaderImage({tint, missing}, m_image);
    }
    std::vector<uint8_t> m_image;
    void TearDown() override
    {
        Shader_Reset();
        Shader_FreeAll();
        DrawGL::TearDown();
    }
};
} // namespace

TEST_F(Shaders, ShaderFromTheChunkIsAppliedWithItsUniforms)
{
    ASSERT_TRUE(LoadTintShaders());
    SShader* s = Shader_Get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->error, nullptr) << s->error;
    EXPECT_GE(s->program, 0);
    EXPECT_EQ(s->baseTextureStage, 0);
    EXPECT_GE(s->uMatrices, 0);
    EXPECT_EQ(s->uAmbientColour, -1);
    EXPECT_STREQ(Shader_Get(1)->error, "Invalid shader");
    EXPECT_EQ(Shader_Get(1)->program, -1);

    int tintHandle = Shader_GetUniform(s, "u_tint"), pairHandle = Shader_GetUniform(s, "u_pair");
    ASSERT_GE(tintHandle, 0);
    EXPECT_EQ(Shader_GetUniform(s, "absent"), -1);
    EXPECT_EQ(Shader_GetSamplerIndex(s, "ov_BaseTexture"), 0);

    // Setters do nothing before the shader is applied.
    EXPECT_FALSE(Shader_SetUniformF(tintHandle, 4, 0, 1, 0, 1));
    Shader_Set(0);
    EXPECT_EQ(Shader_GetApplied(), s);
    EXPECT_TRUE(Shader_SetUniformF(tintHandle, 4, 0, 1, 0, 1));
    // Three values on a two-component uniform send two.
    EXPECT_TRUE(Shader_SetUniformF(pairHandle, 3, 0, 0, 1, 0));
    EXPECT_FALSE(Shader_SetUniformF(99, 1, 0, 0, 0, 0));

    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_Rectangle(false, 10, 10, 20, 20);
    EXPECT_EQ(WindowPixel(15, 15), 0xFF00FF00u);

    // A new value reaches the next draw, the old draw keeps the old value.
    Shader_SetUniformF(tintHandle, 4, 1, 0, 0, 1);
    GR_Draw_Rectangle(false, 30, 10, 40, 20);
    EXPECT_EQ(WindowPixel(35, 15), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(15, 15), 0xFF00FF00u);

    // Selecting the applied shader again changes nothing; reset returns to the built-in programs.
    uint32_t flushes = GR_Batch_FlushCount();
    GR_Draw_Rectangle(false, 50, 10, 60, 20);
    Shader_Set(0);
    EXPECT_EQ(GR_Batch_FlushCount(), flushes);
    Shader_Reset();
    EXPECT_EQ(Shader_GetApplied(), nullptr);
    EXPECT_EQ(Shader_GetBaseStage(), 0);
    GR_Draw_Rectangle(false, 70, 10, 80, 20);
    EXPECT_EQ(WindowPixel(75, 15), 0xFFFFFFFFu);
}

TEST_F(Shaders, BuiltInsSelectQueryAndSetUniforms)
{
    ASSERT_TRUE(LoadTintShaders());
    if (Test_CallBuiltin("shader_current") == -999) InitShaderFunctions();
    EXPECT_EQ(Test_CallBuiltin("shader_is_compiled", {0}), 1);
    EXPECT_EQ(Test_CallBuiltin("shader_is_compiled", {1}), 0);
    EXPECT_EQ(Test_CallBuiltin("shaders_are_supported", {}), 1);
    EXPECT_EQ(Test_CallBuiltin("shader_current", {}), -1);
    Test_CallBuiltin("shader_set", {0});
    EXPECT_EQ(Test_CallBuiltin("shader_current", {}), 0);
    int handle = Shader_GetUniform(Shader_Get(0), "u_tint");
    Test_CallBuiltin("shader_set_uniform_f", {double(handle), 1, 0, 1, 1});
    GR_Draw_Rectangle(false, 10, 10, 20, 20);
    EXPECT_EQ(WindowPixel(15, 15), 0xFFFF00FFu);
    Test_CallBuiltin("shader_reset", {});
    EXPECT_EQ(Test_CallBuiltin("shader_current", {}), -1);
    EXPECT_EQ(Test_CallBuiltin("texture_get_texel_width", {-1}), 1.0);
    EXPECT_EQ(Test_CallBuiltin("texture_get_texel_height", {12345678}), 1.0); // names no texture or page entry
    EXPECT_EQ(Test_CallBuiltin("texture_get_texel_width", {double(GR_D3D_GetWhiteTextureIndex())}),
              1.0 / GR_Texture_GetGLTexture(GR_D3D_GetWhiteTextureIndex())->width);
}

// A program from two files: the save area's copy wins over the game folder's, and each file follows the common part
// of the built-in programs (the files call its functions and read its uniforms without declaring them). A missing
// or empty file, or no name, gives -1.
// A shader applied receives the light table: the ambient colour, each light's colour where it is enabled, and the
// lighting switch.
TEST_F(Shaders, AppliedShaderReceivesTheLightTable)
{
    const char* const litFragment = R"(#version 120
uniform vec4 ov_AmbientColour;
uniform int ov_LightingEnabled;
uniform vec4 ov_Lights_Colour[8];
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    gl_FragColor = v_colour * ov_AmbientColour * float(ov_LightingEnabled) + ov_Lights_Colour[1];
}
)";
    SGDShader lit;
    lit.name = "lit";
    lit.sources[2] = kVertex;
    lit.sources[3] = litFragment;
    lit.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    ASSERT_TRUE(LoadShaderImage({lit}, m_image));
    if (Test_CallBuiltin("draw_set_lighting", {0}) == -999) Light_RegisterNewFormatBuiltins();
    SShader* s = Shader_Get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->error, nullptr) << s->error;
    const GLuint program = static_cast<GLuint>(Shader_GetProgram(s->program)->program);
    auto lightingSeen = [program]
    {
        GLint on = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "ov_LightingEnabled"), &on);
        return on;
    };
    for (int on : {1, 0})
    {
        SCOPED_TRACE(on);
        Test_CallBuiltin("draw_light_define_ambient", {static_cast<double>(0x204080)});
        Test_CallBuiltin("draw_light_define_direction", {1, 0, 0, 1, static_cast<double>(0x0000FF)});
        Test_CallBuiltin("draw_light_enable", {1, 1});
        Test_CallBuiltin("draw_set_lighting", {static_cast<double>(on)});
        Shader_Set(0);
        ASSERT_EQ(Shader_GetApplied(), s);
        EXPECT_EQ(lightingSeen(), on);
        float ambient[4] = {}, colour[4] = {};
        glGetUniformfv(program, glGetUniformLocation(program, "ov_AmbientColour"), ambient);
        glGetUniformfv(program, glGetUniformLocation(program, "ov_Lights_Colour[1]"), colour);
        EXPECT_FLOAT_EQ(ambient[0], 0x80 / 255.0f);
        EXPECT_FLOAT_EQ(ambient[1], 0x40 / 255.0f);
        EXPECT_FLOAT_EQ(ambient[2], 0x20 / 255.0f);
        EXPECT_FLOAT_EQ(colour[0], 1.0f);
        EXPECT_FLOAT_EQ(colour[1], 0.0f);
        Shader_Reset();
    }
    // A light switched off sends no colour.
    Test_CallBuiltin("draw_light_enable", {1, 0});
    Shader_Set(0);
    float off[4] = {-1, -1, -1, -1};
    glGetUniformfv(program, glGetUniformLocation(program, "ov_Lights_Colour[1]"), off);
    EXPECT_EQ(off[0], 0.0f);
    Shader_Reset();
    Test_CallBuiltin("draw_light_define_ambient", {static_cast<double>(0xFFFFFF)});
}

TEST_F(Shaders, ProgramFromFilesOfTheSaveAreaOrTheGameFolder)
{
    CTempSaveArea area;
    CTempSaveArea::Write(area.InSave("fx.vsh"), R"(attribute vec3 in_Position;
varying float v_fog;
void main()
{
    vec4 pos = vec4(in_Position, 1.0);
    gl_Position = ov_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;
    v_fog = CalcFogFactor(pos);
}
)");
    CTempSaveArea::Write(area.InGame("fx.vsh"), "not a shader");
    CTempSaveArea::Write(area.InGame("fx.fsh"), R"(varying float v_fog;
void main()
{
    gl_FragColor = DoFog(texture2D(ov_BaseTexture, vec2(0.5)), v_fog);
}
)");
    CTempSaveArea::Write(area.InSave("empty.fsh"), "");
    const int count = ShaderManager_ProgramCount();
    EXPECT_EQ(ShaderManager_AddProgramFromFiles("fx.vsh", "missing.fsh"), -1);
    EXPECT_EQ(ShaderManager_AddProgramFromFiles("missing.vsh", "fx.fsh"), -1);
    EXPECT_EQ(ShaderManager_AddProgramFromFiles("fx.vsh", "empty.fsh"), -1);
    EXPECT_EQ(ShaderManager_AddProgramFromFiles(nullptr, "fx.fsh"), -1);
    EXPECT_EQ(ShaderManager_ProgramCount(), count);

    const int index = ShaderManager_AddProgramFromFiles("fx.vsh", "fx.fsh");
    ASSERT_GE(index, 0);
    const SShaderProgram* program = Shader_GetProgram(index);
    ASSERT_NE(program, nullptr);
    EXPECT_GT(program->program, 0);
    EXPECT_NE(program->attribs[SA_Position], -1);
    EXPECT_NE(program->uniforms[SU_Matrices], -1);
    EXPECT_NE(program->uniforms[SU_BaseTexture], -1);
    EXPECT_EQ(program->attribCount, 0);
    ShaderManager_FreeProgram(index);
}

namespace
{
// Every kind of uniform the setters address, each read by the fragment program so that it stays active.
const char* const kUniformsFragment = R"(#version 120
uniform sampler2D ov_BaseTexture;
uniform float u_f;
uniform int u_i;
uniform ivec2 u_i2;
uniform ivec3 u_i3;
uniform ivec4 u_i4;
uniform vec3 u_v3;
uniform float u_fa[3];
uniform vec2 u_v2a[2];
uniform mat2 u_m2;
uniform mat3 u_m3;
uniform mat4 u_m4;
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    float s = u_f + float(u_i) + float(u_i2.x + u_i2.y) + float(u_i3.z) + float(u_i4.w) + u_v3.x + u_v3.y + u_v3.z + u_fa[0] + u_fa[1] + u_fa[2] +
              u_v2a[0].x + u_v2a[0].y + u_v2a[1].x + u_v2a[1].y + u_m2[0][0] + u_m2[1][1] + u_m3[0][0] + u_m3[2][2] +
              u_m4[0][0] + u_m4[3][3];
    gl_FragColor = texture2D(ov_BaseTexture, v_uv) * v_colour + vec4(s);
}
)";

enum class ESetter
{
    F,
    I,
    FArray,
    IArray,
    Matrix
};

struct SUniformCase
{
    const char* what;
    ESetter setter;
    const char* uniform;
    int count;
    std::vector<float> values;
    bool accepted;
    // The uniform read back afterwards, element by element ("u_fa[1]") or whole; a uniform starts at zero.
    std::vector<std::pair<const char*, std::vector<float>>> expect;
};

std::vector<float> ReadUniform(GLuint program, const char* name, size_t n)
{
    std::vector<float> out(16, -999.0f);
    const GLint location = glGetUniformLocation(program, name);
    if (location == -1) return {};
    glGetUniformfv(program, location, out.data());
    out.resize(n);
    return out;
}
} // namespace

// Each setter on each kind of uniform: the values that reach the program, how many, and which calls are refused.
TEST_F(Shaders, UniformSettersWriteEachKindOfUniform)
{
    const std::vector<float> m16 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const SUniformCase cases[] = {
        {"a float", ESetter::F, "u_f", 1, {2.5f}, true, {{"u_f", {2.5f}}}},
        {"a vec3 takes three of four values", ESetter::F, "u_v3", 4, {1, 2, 3, 4}, true, {{"u_v3", {1, 2, 3}}}},
        {"an int", ESetter::I, "u_i", 3, {9, 8, 7}, true, {{"u_i", {9}}}},
        {"an ivec2", ESetter::I, "u_i2", 2, {7, -3}, true, {{"u_i2", {7, -3}}}},
        {"an ivec2 from an int array", ESetter::IArray, "u_i2", 2, {4, 5}, true, {{"u_i2", {4, 5}}}},
        {"an ivec3", ESetter::I, "u_i3", 3, {6, -5, 4}, true, {{"u_i3", {6, -5, 4}}}},
        {"an ivec4", ESetter::I, "u_i4", 4, {1, 2, -3, 4}, true, {{"u_i4", {1, 2, -3, 4}}}},
        {"an ivec3 from an int array", ESetter::IArray, "u_i3", 3, {3, 2, 1}, true, {{"u_i3", {3, 2, 1}}}},
        {"an ivec4 from an int array", ESetter::IArray, "u_i4", 4, {9, 8, 7, 6}, true, {{"u_i4", {9, 8, 7, 6}}}},
        {"a float array",
         ESetter::FArray,
         "u_fa",
         3,
         {1.5f, 2.5f, 3.5f},
         true,
         {{"u_fa[0]", {1.5f}}, {"u_fa[1]", {2.5f}}, {"u_fa[2]", {3.5f}}}},
        {"a vec2 array", ESetter::FArray, "u_v2a", 4, {1, 2, 3, 4}, true, {{"u_v2a[0]", {1, 2}}, {"u_v2a[1]", {3, 4}}}},
        {"a mat2 from an int array", ESetter::IArray, "u_m2", 4, {1, 2, 3, 4}, true, {{"u_m2", {1, 2, 3, 4}}}},
        {"a mat2 from fewer ints than a matrix", ESetter::IArray, "u_m2", 3, {1, 2, 3}, true, {{"u_m2", {0, 0, 0, 0}}}},
        {"a mat3 from a float array",
         ESetter::FArray,
         "u_m3",
         9,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         true,
         {{"u_m3", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
        {"a mat3 from fewer floats than a matrix",
         ESetter::FArray,
         "u_m3",
         8,
         {1, 2, 3, 4, 5, 6, 7, 8},
         true,
         {{"u_m3", {0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"a mat4", ESetter::Matrix, "u_m4", 1, m16, true, {{"u_m4", m16}}},
        {"a matrix setter on a mat2", ESetter::Matrix, "u_m2", 1, m16, false, {{"u_m2", {0, 0, 0, 0}}}},
    };
    for (const SUniformCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Shader_FreeAll();
        SGDShader shader;
        shader.name = "uniforms";
        shader.sources[2] = kVertex;
        shader.sources[3] = kUniformsFragment;
        shader.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        ASSERT_TRUE(LoadShaderImage({shader}, m_image));
        SShader* s = Shader_Get(0);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->error, nullptr) << s->error;
        Shader_Set(0);
        const int handle = Shader_GetUniform(s, c.uniform);
        ASSERT_GE(handle, 0);
        std::vector<int32_t> ints(c.values.begin(), c.values.end());
        auto at = [&](size_t i) { return i < c.values.size() ? double(c.values[i]) : 0.0; };
        bool accepted = false;
        switch (c.setter)
        {
            case ESetter::F:
                accepted = Shader_SetUniformF(handle, c.count, at(0), at(1), at(2), at(3));
                break;
            case ESetter::I:
                accepted = Shader_SetUniformI(handle, c.count, at(0), at(1), at(2), at(3));
                break;
            case ESetter::FArray:
                accepted = Shader_SetUniformFArray(handle, c.count, c.values.data());
                break;
            case ESetter::IArray:
                accepted = Shader_SetUniformIArray(handle, c.count, ints.data());
                break;
            case ESetter::Matrix:
                accepted = Shader_SetUniformMatrix(handle, c.count, c.values.data());
                break;
        }
        EXPECT_EQ(accepted, c.accepted);
        const GLuint program = static_cast<GLuint>(Shader_GetProgram(s->program)->program);
        for (const auto& [name, expected] : c.expect)
            EXPECT_EQ(ReadUniform(program, name, expected.size()), expected) << name;
        Shader_Reset();
    }
}

namespace
{
// Calls a built-in with the given arguments (released afterwards); the result is the caller's to release.
RValue CallShaderBuiltin(const char* name, std::vector<RValue> args)
{
    RValue result = MakeKind(KIND_UNDEFINED);
    EXPECT_TRUE(Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()))) << name;
    for (RValue& a : args)
        RValue_Release(&a);
    return result;
}

RValue RealsArg(const std::vector<double>& values)
{
    RValue v = MakeKind(KIND_UNDEFINED);
    RValue_MakeRealArray(v, static_cast<int>(values.size()), values.data());
    return v;
}
} // namespace

// The shader built-ins by name on a program with every kind of uniform: the name and the uniform and sampler handles
// of a shader, each setter's values in the uniform it addresses, and the refusals of a bad handle or array.
TEST_F(Shaders, UniformBuiltinsReachTheProgramByName)
{
    if (Test_CallBuiltin("shader_current") == -999) InitShaderFunctions();
    SGDShader shader;
    shader.name = "uniforms";
    shader.sources[2] = kVertex;
    shader.sources[3] = kUniformsFragment;
    shader.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    ASSERT_TRUE(LoadShaderImage({shader, shader}, m_image));
    SShader* s = Shader_Get(0);
    ASSERT_EQ(s->error, nullptr) << s->error;
    RValue name = Test_CallBuiltinValue("shader_get_name", {0.0});
    EXPECT_EQ(TextOf(name), "uniforms");
    RValue_Release(&name);
    Test_CallBuiltin("shader_set", {0});
    const GLuint program = static_cast<GLuint>(Shader_GetProgram(s->program)->program);
    auto handle = [](double shader, const char* uniform) {
        return Test_CallBuiltinValue("shader_get_uniform", {shader, std::string(uniform)}).val;
    };
    for (const char* uniform : {"u_f", "u_i", "u_i2", "u_v3", "u_fa", "u_m4"})
        EXPECT_EQ(handle(0, uniform), Shader_GetUniform(s, uniform)) << uniform;
    EXPECT_GE(handle(0, "u_m4"), 0);
    EXPECT_EQ(handle(0, "absent"), -1);
    EXPECT_EQ(Test_CallBuiltinValue("shader_get_sampler_index", {0.0, std::string("ov_BaseTexture")}).val, 0);
    EXPECT_EQ(Test_CallBuiltinValue("shader_get_sampler_index", {0.0, std::string("u_f")}).val, -1);

    Test_CallBuiltin("shader_set_uniform_f", {handle(0, "u_v3"), 1, 2, 3});
    Test_CallBuiltin("shader_set_uniform_i", {handle(0, "u_i"), 9});
    Test_CallBuiltin("shader_set_uniform_i", {handle(0, "u_i2"), 7, -3});
    EXPECT_EQ(ReadUniform(program, "u_v3", 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ReadUniform(program, "u_i", 1), (std::vector<float>{9}));
    EXPECT_EQ(ReadUniform(program, "u_i2", 2), (std::vector<float>{7, -3}));
    RValue r =
        CallShaderBuiltin("shader_set_uniform_f_array", {MakeReal(handle(0, "u_fa")), RealsArg({1.5, 2.5, 3.5})});
    RValue_Release(&r);
    EXPECT_EQ(ReadUniform(program, "u_fa[2]", 1), (std::vector<float>{3.5f}));
    EXPECT_EQ(ReadUniform(program, "u_fa[0]", 1), (std::vector<float>{1.5f}));
    r = CallShaderBuiltin("shader_set_uniform_i_array", {MakeReal(handle(0, "u_i2")), RealsArg({4, 5})});
    RValue_Release(&r);
    EXPECT_EQ(ReadUniform(program, "u_i2", 2), (std::vector<float>{4, 5}));

    // The matrix setter sends the world matrix; the array form sends whole matrices of its array.
    const float world[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    Test_CallBuiltin("shader_set_uniform_matrix", {handle(0, "u_m4")});
    EXPECT_EQ(ReadUniform(program, "u_m4", 16), std::vector<float>(world, world + 16));
    std::vector<double> cells(17);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = 20.0 + static_cast<double>(i);
    r = CallShaderBuiltin("shader_set_uniform_matrix_array", {MakeReal(handle(0, "u_m4")), RealsArg(cells)});
    RValue_Release(&r);
    EXPECT_EQ(ReadUniform(program, "u_m4", 16), std::vector<float>(cells.begin(), cells.begin() + 16));

    ErrorCapture errors;
    EXPECT_EQ(handle(5, "u_f"), -1);
    EXPECT_TRUE(errors.Contains("Illegal shader handle")) << errors.Text();
    errors.Clear();
    EXPECT_EQ(Test_CallBuiltinValue("shader_get_sampler_index", {5.0, std::string("ov_BaseTexture")}).val, -1);
    EXPECT_TRUE(errors.Contains("Illegal shader handle")) << errors.Text();
    errors.Clear();
    r = CallShaderBuiltin("shader_set_uniform_f_array", {MakeReal(handle(0, "u_fa")), MakeReal(1)});
    RValue_Release(&r);
    EXPECT_TRUE(errors.Contains("Illegal argument type")) << errors.Text();
    errors.Clear();
    r = CallShaderBuiltin("shader_set_uniform_matrix_array", {MakeReal(handle(0, "u_m4")), RealsArg({1, 2, 3})});
    RValue_Release(&r);
    EXPECT_TRUE(errors.Contains("Illegal array count")) << errors.Text();
    EXPECT_EQ(ReadUniform(program, "u_m4", 16), std::vector<float>(cells.begin(), cells.begin() + 16));
    float identity[16];
    Matrix_BuildIdentity(identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
}

// texture_set_stage reads the stage, then the texture, each from its own place.
TEST_F(Shaders, TextureSetStageReadsEachArgumentFromItsPlace)
{
    if (Test_CallBuiltin("shader_current") == -999) InitShaderFunctions();
    const double white = GR_D3D_GetWhiteTextureIndex();
    EXPECT_EQ(Test_RefusedArguments("texture_set_stage", std::vector<TTestArg>{0.0, white}), Test_EachInItsPlace(2));
    EXPECT_EQ(Test_RefusedArguments("texture_get_texel_width", std::vector<TTestArg>{white}), Test_EachInItsPlace(1));
    EXPECT_EQ(Test_RefusedArguments("texture_get_texel_height", std::vector<TTestArg>{white}), Test_EachInItsPlace(1));
    Test_CallBuiltin("texture_set_stage", {0, -1});
}

// A handle that names no shader is an error and leaves the applied shader as it was; -1 goes back to the built-in
// programs without one.
TEST_F(Shaders, SettingAShaderThatDoesNotExistIsAnErrorAndKeepsTheCurrentOne)
{
    ASSERT_TRUE(LoadTintShaders());
    Shader_Set(0);
    ASSERT_EQ(Shader_GetApplied(), Shader_Get(0));
    ErrorCapture errors;
    for (const int bad : {2, 99, -2})
    {
        errors.Clear();
        Shader_Set(bad);
        EXPECT_TRUE(errors.Contains("Illegal shader handle")) << bad << ": " << errors.Text();
        EXPECT_EQ(Shader_GetApplied(), Shader_Get(0)) << bad;
    }
    errors.Clear();
    Shader_Set(-1);
    EXPECT_EQ(errors.Text(), "");
    EXPECT_EQ(Shader_GetApplied(), nullptr);
}

// Sources that compile but do not link (the vertex stage has no main): the program is refused with the linker's log
// as its error and on the debug console, and the fragment stage is not blamed.
TEST_F(Shaders, AProgramThatDoesNotLinkIsRefusedWithTheLinkersLog)
{
    const char* vertex = "attribute vec3 in_Position;\nvoid helper() { gl_Position = vec4(in_Position, 1.0); }\n";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    char* error = nullptr;
    int fragmentFailed = -1;
    CDebugConsoleCapture console;
    EXPECT_EQ(ShaderManager_AddProgram(vertex, fragment, &error, &fragmentFailed, 0, nullptr), -1);
    ASSERT_NE(error, nullptr);
    const std::string log = error;
    std::free(error);
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(fragmentFailed, 0);
    EXPECT_NE(console.m_Text.find("Error linking program:\n" + log + "\n"), std::string::npos) << console.m_Text;
}

namespace
{
bool s_RefuseProgramObjects = false;
} // namespace

// The driver's program objects, or none while a test refuses them.
extern "C" GLuint glCreateProgram(void)
{
    using TCreate = GLuint (*)();
    static const auto real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "glCreateProgram"));
    return s_RefuseProgramObjects ? 0 : real();
}

// Both stages compile but the driver gives no program object: the program is refused with that as its error, and the
// fragment stage is not blamed.
TEST_F(Shaders, AProgramObjectTheDriverRefusesFailsTheProgram)
{
    const char* vertex = "attribute vec3 in_Position;\nvoid main() { gl_Position = vec4(in_Position, 0.5); }\n";
    const char* fragment = "void main() { gl_FragColor = vec4(0.25); }\n";
    char* error = nullptr;
    int fragmentFailed = -1;
    s_RefuseProgramObjects = true;
    const int program = ShaderManager_AddProgram(vertex, fragment, &error, &fragmentFailed, 0, nullptr);
    s_RefuseProgramObjects = false;
    EXPECT_EQ(program, -1);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "Could not create GL program object\n");
    std::free(error);
    EXPECT_EQ(fragmentFailed, 0);
    // With program objects given again the same sources build.
    const int again = ShaderManager_AddProgram(vertex, fragment, nullptr, nullptr, 0, nullptr);
    EXPECT_GE(again, 0);
    ShaderManager_FreeProgram(again);
}

// Freeing the program in use leaves none in use; freeing the one waiting to be applied drops it, with nothing left to
// apply while none is in use.
TEST_F(Shaders, FreeingTheProgramInUseOrWaitingLeavesNone)
{
    const char* vertex = "attribute vec3 in_Position;\nvoid main() { gl_Position = vec4(in_Position, 0.75); }\n";
    const char* fragment = "void main() { gl_FragColor = vec4(0.5); }\n";
    const int first = ShaderManager_AddProgram(vertex, fragment, nullptr, nullptr, 0, nullptr);
    const int second = ShaderManager_AddProgram(vertex, fragment, nullptr, nullptr, 0, nullptr);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // The one used is not program 1, so that "none" cannot be mistaken for another program.
    const int used = first != 1 ? first : second, other = used == first ? second : first;
    ShaderManager_SetPendingProgram(used);
    ShaderManager_ApplyPendingProgram();
    ASSERT_EQ(ShaderManager_GetCurrentProgram(), used);
    ShaderManager_FreeProgram(used);
    EXPECT_EQ(ShaderManager_GetCurrentProgram(), -1);
    EXPECT_EQ(Shader_GetProgram(used), nullptr);

    ShaderManager_SetPendingProgram(other);
    EXPECT_TRUE(ShaderManager_IsProgramDirty());
    ShaderManager_FreeProgram(other);
    EXPECT_FALSE(ShaderManager_IsProgramDirty());
    ShaderManager_ApplyPendingProgram();
    EXPECT_EQ(ShaderManager_GetCurrentProgram(), -1);
}

// Built-in programs the driver will not build are each reported with their family and variant and stay unbuilt; once
// the slots are emptied they are built again.
TEST_F(Shaders, BuiltInProgramsThatDoNotBuildAreReported)
{
    GR_Batch_Flush();
    GR_FreeDefaultShaders();
    CDebugConsoleCapture console;
    s_RefuseProgramObjects = true;
    Shader_BuildFFPrograms();
    s_RefuseProgramObjects = false;
    const int slots[4] = {4, 4, 16, 4};
    int reported = 0;
    for (int family = 0; family < 4; ++family)
        for (int v = 0; v < slots[family]; ++v)
        {
            const std::string line =
                "Built-in program " + std::to_string(v) + " of family " + std::to_string(family) + " does not build\n";
            EXPECT_EQ(console.Count(line), 1u) << line;
            EXPECT_EQ(Shader_GetFFProgram(family, v), -1);
            ++reported;
        }
    EXPECT_EQ(reported, FF_PROGRAM_COUNT);

    GR_FreeDefaultShaders();
    console.Clear();
    Shader_BuildFFPrograms();
    EXPECT_EQ(console.Count("does not build"), 0u);
    EXPECT_NE(Shader_GetFFProgram(FF_FAMILY_UNTEXTURED, 0), -1);
}

// Lookups without a shader or a name find nothing.
TEST_F(Shaders, UniformAndSamplerLookupsWithoutAShaderOrNameFindNothing)
{
    ASSERT_TRUE(LoadTintShaders());
    SShader* s = Shader_Get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(Shader_GetUniform(s, "u_tint"), 0);
    EXPECT_EQ(Shader_GetUniform(nullptr, "u_tint"), -1);
    EXPECT_EQ(Shader_GetUniform(s, nullptr), -1);
    EXPECT_EQ(Shader_GetSamplerIndex(nullptr, "ov_BaseTexture"), -1);
    EXPECT_EQ(Shader_GetSamplerIndex(s, nullptr), -1);
}

// A uniform is found by its own name, or the first element's, never by a later element of an array nor by a sampler's
// name: the handle names an entry of the program's table of plain uniforms.
TEST_F(Shaders, UniformLookupsFindOnlyEntriesOfTheTable)
{
    ASSERT_TRUE(LoadTintShaders());
    SShader* s = Shader_Get(0);
    ASSERT_NE(s, nullptr);
    const int matrices = Shader_GetUniform(s, "ov_Matrices");
    ASSERT_GE(matrices, 0);
    EXPECT_EQ(matrices, s->uMatrices);
    EXPECT_EQ(Shader_GetUniform(s, "ov_Matrices[0]"), matrices);
    EXPECT_EQ(Shader_GetUniform(s, "ov_Matrices[4]"), -1);
    EXPECT_EQ(Shader_GetUniform(s, "ov_BaseTexture"), -1);
    EXPECT_EQ(Shader_GetSamplerIndex(s, "ov_BaseTexture"), 0);
}

// Marking a shader as pending selects it: it is waiting to be applied unless it is the one applied already, and
// marking the selected one again changes nothing.
TEST_F(Shaders, APendingShaderIsSelectedAndWaitsUnlessApplied)
{
    ASSERT_TRUE(LoadTintShaders());
    SShader* s = Shader_Get(0);
    ASSERT_NE(s, nullptr);
    Shader_Reset();
    ASSERT_EQ(Shader_GetApplied(), nullptr);
    ASSERT_FALSE(Shader_IsDirty());
    Shader_SetPending(s);
    EXPECT_EQ(Shader_GetSelected(), s);
    EXPECT_TRUE(Shader_IsDirty());
    EXPECT_EQ(Shader_GetApplied(), nullptr);
    Shader_Apply();
    EXPECT_EQ(Shader_GetApplied(), s);
    EXPECT_FALSE(Shader_IsDirty());
    // Back to none, then the applied shader again: selected, nothing waits.
    Shader_SetPending(nullptr);
    EXPECT_EQ(Shader_GetSelected(), nullptr);
    EXPECT_TRUE(Shader_IsDirty());
    Shader_SetPending(s);
    EXPECT_EQ(Shader_GetSelected(), s);
    EXPECT_FALSE(Shader_IsDirty());
    // The selected shader marked again leaves its waiting state as it was.
    Shader_SetPending(nullptr);
    Shader_SetPending(nullptr);
    EXPECT_TRUE(Shader_IsDirty());
    Shader_Apply();
    EXPECT_EQ(Shader_GetApplied(), nullptr);
    EXPECT_FALSE(Shader_IsDirty());
    Shader_SetPending(nullptr);
    EXPECT_FALSE(Shader_IsDirty());
}

// A shader that samples no base texture has no base stage, nor does one whose only sampler has another name: applied,
// it leaves the base stage at none, so drawing binds no texture for it.
TEST_F(Shaders, AShaderWithoutTheBaseTextureHasNoBaseStage)
{
    const char* const plainFragment = R"(#version 120
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    gl_FragColor = v_colour;
}
)";
    const char* const otherFragment = R"(#version 120
uniform sampler2D u_other;
varying vec4 v_colour;
varying vec2 v_uv;
void main()
{
    gl_FragColor = texture2D(u_other, v_uv) * v_colour;
}
)";
    SGDShader plain, other;
    plain.name = "plain";
    other.name = "other";
    for (SGDShader* s : {&plain, &other})
    {
        s->sources[2] = kVertex;
        s->attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
    }
    plain.sources[3] = plainFragment;
    other.sources[3] = otherFragment;
    ASSERT_TRUE(LoadShaderImage({plain, other}, m_image));
    for (int index : {0, 1})
    {
        SShader* s = Shader_Get(index);
        ASSERT_NE(s, nullptr);
        ASSERT_GE(s->program, 0) << index;
        EXPECT_EQ(s->baseTextureStage, -1) << index;
        Shader_Set(index);
        EXPECT_EQ(Shader_GetBaseStage(), -1) << index;
        Shader_Reset();
        EXPECT_EQ(Shader_GetBaseStage(), 0);
    }
}
