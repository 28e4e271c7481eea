/*
 * Checks that a linked shader program's binary is kept on disk and reused for a later build from
 * the same sources. The fixture points the cache area at a fresh temporary folder, so a test sees
 * just the files its own builds leave there. Tests build through Add, inspect the folder through
 * Kept, and tell a compiled program from a restored one by whether its vertexShader is above zero
 * or zero. DrawnWith then renders with the program, because a restored program must also work, not
 * merely load.
 */
#include "DrawFixture.h"

#include "Files/Graphics_API/CommonOpenGL/ProgramCache.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Runner/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const kCachedVertex = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour;
uniform mat4 ov_Matrices[5];
varying vec4 v_colour;
void main()
{
    gl_Position = ov_Matrices[4] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
}
)";

// The tint is a uniform the tests look up by name, so a drawn colour also shows that named
// uniforms work in a restored program.
const char* const kCachedFragment = R"(#version 120
uniform vec4 u_cacheTint;
varying vec4 v_colour;
void main()
{
    gl_FragColor = v_colour * u_cacheTint;
}
)";

// How many of this process's descriptors are open on the file (the driver's own threads may open others meanwhile).
size_t OpenDescriptorsOn(const fs::path& file)
{
    size_t n = 0;
    // The links under /proc/self/fd hold absolute paths, so the wanted path has to be absolute to
    // compare equal.
    const fs::path wanted = fs::absolute(file);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
    {
        // A descriptor can close between the listing and this read; the error code turns that into
        // a mismatch instead of an exception.
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == wanted) ++n;
    }
    return n;
}

// A cache area of the test's own (XDG_CACHE_HOME), put back when the test ends.
class ProgramCacheGL : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "tkcacheXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        const char* old = std::getenv("XDG_CACHE_HOME");
        m_hadOld = old != nullptr;
        // Copied because the pointer from getenv may stop being valid once setenv changes the
        // variable.
        if (old != nullptr) m_old = old;
        setenv("XDG_CACHE_HOME", m_root.c_str(), 1);
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        m_supported = formats > 0;
    }
    void TearDown() override
    {
        // The programs are freed before DrawGL::TearDown runs, while the fixture's drawing state
        // still stands.
        for (int index : m_programs)
            ShaderManager_FreeProgram(index);
        if (m_hadOld)
            setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        DrawGL::TearDown();
    }

    int Add(const char* vertex, const char* fragment, char** error = nullptr)
    {
        const int index = ShaderManager_AddProgram(vertex, fragment, error, nullptr, 0, nullptr);
        // A failed build returns a negative index and is not recorded, so TearDown frees only real
        // programs.
        if (index >= 0) m_programs.push_back(index);
        return index;
    }

    std::vector<fs::path> Kept() const
    {
        std::vector<fs::path> files;
        const fs::path folder = GetCacheAreaPath() + "/programs";
        std::error_code ignored;
        // With the error code, a folder that does not exist yet gives an empty list rather than an
        // exception.
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            files.push_back(entry.path());
        return files;
    }

    // The colour a 32 x 32 square drawn with the program and the tint comes out as, at its middle.
    uint32_t DrawnWith(int index, const float tint[4])
    {
        // Draws whatever is still batched before the program and vertex arrays change underneath
        // it.
        GR_Batch_Flush();
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        SShaderProgram* p = Shader_GetProgram(index);
        GLint location = glGetUniformLocation(static_cast<GLuint>(p->program), "u_cacheTint");
        glUseProgram(static_cast<GLuint>(p->program));
        glUniform4fv(location, 1, tint);
        // Identity matrices leave the quad's corners at -1 and 1 in clip space, so it covers the
        // viewport and the middle pixel read below.
        float matrices[5][16] = {};
        for (auto& m : matrices)
            m[0] = m[5] = m[10] = m[15] = 1.0f;
        glUniformMatrix4fv(p->uniforms[SU_Matrices], 5, GL_FALSE, &matrices[0][0]);
        const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        const float colours[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        // With no buffer bound, the attribute pointers below are read as client memory addresses,
        // not as offsets into a buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(static_cast<GLuint>(p->attribs[SA_Position]), 3, GL_FLOAT, GL_FALSE, 0, quad);
        glVertexAttribPointer(static_cast<GLuint>(p->attribs[SA_Colour]), 4, GL_FLOAT, GL_FALSE, 0, colours);
        glEnableVertexAttribArray(static_cast<GLuint>(p->attribs[SA_Position]));
        glEnableVertexAttribArray(static_cast<GLuint>(p->attribs[SA_Colour]));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(static_cast<GLuint>(p->attribs[SA_Position]));
        glDisableVertexAttribArray(static_cast<GLuint>(p->attribs[SA_Colour]));
        glUseProgram(static_cast<GLuint>(previous));
        uint8_t px[4];
        glReadPixels(kDrawSize / 2, kDrawSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // Red goes in the lowest byte, so opaque red reads 0xFF0000FF; alpha is widened first so
        // that its shift cannot reach a signed int's sign bit.
        return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
    }

    // m_old means something only when m_hadOld is true, which keeps a variable that was unset
    // apart from one set to an empty string.
    std::string m_root, m_old;
    bool m_hadOld = false;
    bool m_supported = false;
    std::vector<int> m_programs;
};
} // namespace

// The first build keeps the program's binary; the second is made from it without compiling, finds the same
// attributes and uniforms and draws the same.
TEST_F(ProgramCacheGL, SecondBuildComesFromTheKeptBinary)
{
    if (!m_supported) GTEST_SKIP() << "the driver hands out no program binaries";
    const int first = Add(kCachedVertex, kCachedFragment);
    ASSERT_GE(first, 0);
    EXPECT_GT(Shader_GetProgram(first)->vertexShader, 0);
    ASSERT_EQ(Kept().size(), 1u);

    const fs::path kept = Kept()[0];
    const int second = Add(kCachedVertex, kCachedFragment);
    ASSERT_GE(second, 0);
    EXPECT_EQ(OpenDescriptorsOn(kept), 0u) << "the kept file is closed once read";
    const SShaderProgram* a = Shader_GetProgram(first);
    const SShaderProgram* b = Shader_GetProgram(second);
    EXPECT_EQ(b->vertexShader, 0); // nothing was compiled
    EXPECT_GT(b->program, 0);
    for (int i = 0; i < SA_COUNT; ++i)
        EXPECT_EQ(a->attribs[i], b->attribs[i]) << i;
    // Uniforms are compared only by being present or absent (-1), since two separately linked
    // programs need not share locations.
    for (int i = 0; i < SU_COUNT; ++i)
        EXPECT_EQ(a->uniforms[i] != -1, b->uniforms[i] != -1) << i;
    ASSERT_EQ(a->uniformCount, b->uniformCount);
    for (int i = 0; i < a->uniformCount; ++i)
        EXPECT_STREQ(a->uniformTable[i].name, b->uniformTable[i].name);

    // White vertices times this tint give full red and about half green; the half may round either
    // way, so the second result is compared with the first, not with a constant.
    const float tint[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const uint32_t compiled = DrawnWith(first, tint);
    EXPECT_EQ(DrawnWith(second, tint), compiled);
    EXPECT_EQ(compiled & 0xFF, 0xFFu);
}

// A kept file that is cut short, or that was made from other sources under the same name, is passed over: the
// program is compiled again and a whole file replaces the bad one.
TEST_F(ProgramCacheGL, BadKeptFileIsPassedOverAndReplaced)
{
    if (!m_supported) GTEST_SKIP() << "the driver hands out no program binaries";
    ASSERT_GE(Add(kCachedVertex, kCachedFragment), 0);
    const std::vector<fs::path> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    const auto whole = fs::file_size(kept[0]);
    std::string bytes(whole, '\0');
    std::ifstream(kept[0], std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(whole));

    struct SDamage
    {
        const char* what;
        std::string bytes;
    };
    std::string otherSources = bytes;
    // Turns u_cacheTint into v_cacheTint inside the kept bytes. The length stays the same, so a
    // size check alone could not reveal it; the search relies on the source text standing readable
    // in the file.
    otherSources[otherSources.find("u_cacheTint")] = 'v';
    // The cases differ in what gives them away: two have the wrong length, while the altered
    // source and the overwritten last 64 bytes keep the full length.
    const SDamage cases[] = {{"cut short", bytes.substr(0, whole - 16)},
                             {"other sources", otherSources},
                             {"empty", std::string()},
                             {"binary spoilt", bytes.substr(0, whole - 64) + std::string(64, '\x5a')}};
    for (const SDamage& c : cases)
    {
        // The temporary stream closes at the end of this statement, so the damaged bytes are in
        // the file before Add looks for it.
        std::ofstream(kept[0], std::ios::binary | std::ios::trunc)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        const int index = Add(kCachedVertex, kCachedFragment);
        ASSERT_GE(index, 0) << c.what;
        EXPECT_GT(Shader_GetProgram(index)->program, 0) << c.what;
        // A vertex shader above zero shows that the program was compiled and not taken from the
        // damaged file.
        EXPECT_GT(Shader_GetProgram(index)->vertexShader, 0) << c.what;
        const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        EXPECT_EQ(DrawnWith(index, tint) & 0xFFFFFF, 0x00FF00u) << c.what;
        EXPECT_EQ(fs::file_size(kept[0]), whole) << c.what;
    }
    EXPECT_EQ(Kept().size(), 1u); // no temporary file is left behind
}

// A program that does not build is never kept, so every build reports its error.
TEST_F(ProgramCacheGL, BrokenProgramIsNotKeptAndStillReported)
{
    const char* broken = "#version 120\nvoid main() { gl_FragColor = undefined_thing; }\n";
    // The second attempt would behave differently if the first had left anything usable in the
    // cache. No binary support is needed here, as the folder stays empty either way.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        char* error = nullptr;
        EXPECT_EQ(Add(kCachedVertex, broken, &error), -1);
        ASSERT_NE(error, nullptr) << attempt;
        // The message belongs to the caller, who releases it with free after each failed build.
        std::free(error);
    }
    EXPECT_TRUE(Kept().empty());
}
