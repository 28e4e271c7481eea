// The device's probe of what the driver offers, read from the driver's version and extension texts (given here by a
// stand-in for the driver's text query): embedded-profile versions bring vertex buffers (and at 2.0 textures of any
// size), the depth and stencil extensions their flags, each found reported on the debug console.
#include "DrawFixture.h"

#include "support/ConsoleCapture.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// While set, the driver's texts as a test gives them (null where it gives none).
struct SFakeTexts
{
    bool on = false;
    const char* version = nullptr;
    const char* glsl = nullptr;
    const char* extensions = nullptr;
};
SFakeTexts s_Texts;
} // namespace

extern "C" const GLubyte* glGetString(GLenum name)
{
    using TGetString = const GLubyte* (*)(GLenum);
    static const auto real = reinterpret_cast<TGetString>(dlsym(RTLD_NEXT, "glGetString"));
    if (!s_Texts.on) return real(name);
    const char* text = name == GL_VERSION                    ? s_Texts.version
                       : name == GL_SHADING_LANGUAGE_VERSION ? s_Texts.glsl
                       : name == GL_EXTENSIONS               ? s_Texts.extensions
                                                             : nullptr;
    return reinterpret_cast<const GLubyte*>(text);
}

namespace
{
class DeviceCaps : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        m_saved = g_DeviceCaps;
    }
    void TearDown() override
    {
        s_Texts = {};
        // The real driver's probe again, with the flags it had before (a probe only ever sets flags).
        {
            CDebugConsoleCapture quiet;
            GR_D3D_ProbeCaps();
        }
        char* glsl = g_DeviceCaps.glslVersion;
        g_DeviceCaps = m_saved;
        g_DeviceCaps.glslVersion = glsl;
        DrawGL::TearDown();
    }
    // Probes with the texts given, every flag cleared first; what the console was told.
    std::string Probe(const char* version, const char* glsl, const char* extensions)
    {
        char* keep = g_DeviceCaps.glslVersion;
        g_DeviceCaps = {};
        g_DeviceCaps.glslVersion = keep;
        s_Texts = {true, version, glsl, extensions};
        CDebugConsoleCapture console;
        GR_D3D_ProbeCaps();
        s_Texts.on = false;
        return console.m_Text;
    }
    SDeviceCaps m_saved = {};
};
} // namespace

TEST_F(DeviceCaps, AnEmbeddedTwoPointZeroDriverWithTheDepthAndStencilExtensions)
{
    const std::string said =
        Probe("OpenGL ES 2.0 Test", "1.00 Test", "GL_OES_depth24 GL_OES_packed_depth_stencil GL_OES_stencil8");
    EXPECT_TRUE(g_DeviceCaps.vertexBuffers);
    EXPECT_TRUE(g_DeviceCaps.nonPowerOfTwo);
    EXPECT_TRUE(g_DeviceCaps.depth24);
    EXPECT_TRUE(g_DeviceCaps.packedDepthStencil);
    EXPECT_TRUE(g_DeviceCaps.separateStencil);
    EXPECT_FALSE(g_DeviceCaps.anisotropic);
    EXPECT_GT(g_DeviceCaps.maxTextureSize, 0);
    ASSERT_NE(g_DeviceCaps.glslVersion, nullptr);
    EXPECT_STREQ(g_DeviceCaps.glslVersion, "1.00 Test");
    for (const char* line : {"OpenGL: version string OpenGL ES 2.0 Test\n", "OpenGL GLSL: version string 1.00 Test\n",
                             "OpenGL: VBOs supported\n", "OpenGL: Non-power-of-two textures supported\n",
                             "OpenGL: 24bit depth supported\n", "OpenGL: packed 24bit depth/8bit stencil supported\n",
                             "OpenGL: seperate 8bit stencil supported\n"})
        EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
}

// Each extension alone sets its own flag; a 1.1 embedded driver has vertex buffers but not textures of any size
// unless it names the extension for them.
TEST_F(DeviceCaps, EachExtensionSetsItsOwnFlag)
{
    struct SCase
    {
        const char* version;
        const char* extensions;
        bool vertexBuffers, nonPowerOfTwo, depth24, packed, separate;
    } const cases[] = {
        {"OpenGL ES-CM 1.1", "GL_OES_depth24", true, false, true, false, false},
        {"OpenGL ES-CM 1.1", "GL_OES_packed_depth_stencil", true, false, false, true, false},
        {"2.1 Desktop", "GL_OES_stencil8", false, false, false, false, true},
        {"2.1 Desktop", "GL_OES_texture_npot", false, true, false, false, false},
        {"2.1 Desktop", "GL_ARB_other", false, false, false, false, false},
    };
    for (const SCase& c : cases)
    {
        const std::string said = Probe(c.version, "1.20", c.extensions);
        EXPECT_EQ(g_DeviceCaps.vertexBuffers, c.vertexBuffers) << c.version << " " << c.extensions;
        EXPECT_EQ(g_DeviceCaps.nonPowerOfTwo, c.nonPowerOfTwo) << c.extensions;
        EXPECT_EQ(g_DeviceCaps.depth24, c.depth24) << c.extensions;
        EXPECT_EQ(g_DeviceCaps.packedDepthStencil, c.packed) << c.extensions;
        EXPECT_EQ(g_DeviceCaps.separateStencil, c.separate) << c.extensions;
        EXPECT_EQ(said.find("OpenGL: VBOs supported\n") != std::string::npos, c.vertexBuffers) << said;
        EXPECT_EQ(said.find("Non-power-of-two textures supported (through extension)\n") != std::string::npos,
                  c.nonPowerOfTwo)
            << said;
        EXPECT_NE(said.find(std::string("Extensions:\n") + c.extensions + "\n"), std::string::npos) << said;
    }
}

// A driver that gives no shading language version is taken as version "0"; one without an extension list has none of
// the extensions' flags.
TEST_F(DeviceCaps, MissingTextsAreTakenAsNone)
{
    const std::string said = Probe("OpenGL ES-CM 1.1", nullptr, nullptr);
    ASSERT_NE(g_DeviceCaps.glslVersion, nullptr);
    EXPECT_STREQ(g_DeviceCaps.glslVersion, "0");
    EXPECT_NE(said.find("Error finding GLSL version, using 0\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Extensions:\n\n"), std::string::npos) << said;
    EXPECT_TRUE(g_DeviceCaps.vertexBuffers);
    EXPECT_FALSE(g_DeviceCaps.depth24);
    EXPECT_FALSE(g_DeviceCaps.nonPowerOfTwo);
    EXPECT_NE(said.find("OpenGL: version string OpenGL ES-CM 1.1\n"), std::string::npos) << said;

    const std::string none = Probe(nullptr, "1.20", "GL_OES_depth24");
    EXPECT_NE(none.find("OpenGL: version string \n"), std::string::npos) << none;
    EXPECT_FALSE(g_DeviceCaps.vertexBuffers);
    EXPECT_TRUE(g_DeviceCaps.depth24);
}
