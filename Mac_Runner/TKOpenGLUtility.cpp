/*
 * Turns a PNG into an OpenGL texture and draws it centred in the view with a small shader program.
 * Loading runs in stages: a file is read into bytes, the bytes are decoded to RGBA, and the pixels
 * are uploaded. Drawing builds the shared program on first use and keeps it in g_splashProgram
 * until it is freed. Loading, drawing and freeing all make GL calls, so the context has to be
 * current for each of them.
 */
#include "Mac_Runner/TKOpenGLUtility.h"

#include "MacCompat/MCBundle.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct SplashProgram
{
    GLuint program = 0, vertexShader = 0, fragmentShader = 0;
    GLint sampler = -1;
};

SplashProgram g_splashProgram;

const char SPLASH_VERTEX_SHADER[] = "#version 120\n"
                                    "attribute vec2 i_vPosition;\n"
                                    "attribute vec2 i_vTexcoord;\n"
                                    "varying vec2 o_vTexcoord;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_Position = vec4(i_vPosition, 0.0, 1.0);\n"
                                    "    o_vTexcoord = i_vTexcoord;\n"
                                    "}\n";

const char SPLASH_FRAGMENT_SHADER[] = "#version 120\n"
                                      "uniform sampler2D s_TexSampler;\n"
                                      "varying vec2 o_vTexcoord;\n"
                                      "void main()\n"
                                      "{\n"
                                      "    gl_FragColor = texture2D(s_TexSampler, o_vTexcoord);\n"
                                      "}\n";

// Does not query the compile status: a shader that failed to compile makes the link fail, and
// EnsureSplashProgram checks that.
GLuint CompileShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Builds the program once; a failed link leaves every handle 0 so the next draw tries again.
bool EnsureSplashProgram()
{
    SplashProgram& p = g_splashProgram;
    if (p.program != 0 && p.vertexShader != 0 && p.fragmentShader != 0 && p.sampler >= 0) return true;
    // Drops whatever is left of an incomplete set before new handles overwrite the old ones.
    TKOpenGLUtility_FreeProgram();
    p.vertexShader = CompileShader(GL_VERTEX_SHADER, SPLASH_VERTEX_SHADER);
    p.fragmentShader = CompileShader(GL_FRAGMENT_SHADER, SPLASH_FRAGMENT_SHADER);
    p.program = glCreateProgram();
    glAttachShader(p.program, p.vertexShader);
    glAttachShader(p.program, p.fragmentShader);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    // The draw relies on 0 for position and 1 for texture coordinate.
    glBindAttribLocation(p.program, 0, "i_vPosition");
    glBindAttribLocation(p.program, 1, "i_vTexcoord");
    glLinkProgram(p.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        TKOpenGLUtility_FreeProgram();
        return false;
    }
    p.sampler = glGetUniformLocation(p.program, "s_TexSampler");
    return true;
}

} // namespace

// Resetting the struct puts the handles back to 0 and the sampler to -1, so a second call does
// nothing and the next draw builds the program again.
void TKOpenGLUtility_FreeProgram()
{
    SplashProgram& p = g_splashProgram;
    if (p.program != 0) glDeleteProgram(p.program);
    if (p.vertexShader != 0) glDeleteShader(p.vertexShader);
    if (p.fragmentShader != 0) glDeleteShader(p.fragmentShader);
    p = SplashProgram{};
}

// Each call generates a new texture name and overwrites into.tid without deleting the old one, so
// a caller that reuses a TKTexture must delete its texture first. The new texture stays bound.
bool TKOpenGLUtility_LoadTextureData(const unsigned char* pixels, int width, int height, int bpp, TKTexture& into)
{
    into.width = width;
    into.height = height;
    glGenTextures(1, &into.tid);
    glBindTexture(GL_TEXTURE_2D, into.tid);
    GLenum format = bpp == 1 ? GL_LUMINANCE : bpp == 2 ? GL_LUMINANCE_ALPHA : bpp == 4 ? GL_RGBA : GL_RGB;
    // Rows are tightly packed. With the default alignment of 4, a row of three RGB pixels (9
    // bytes) would be read as 12 and the picture would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so without this
    // line the texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

bool TKOpenGLUtility_LoadTextureBytes(const unsigned char* bytes, size_t size, TKTexture& into)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (bytes != nullptr && png_image_begin_read_from_memory(&image, bytes, size) != 0)
    {
        // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: a 5x3
        // picture needs 5 * 3 * 4 = 60 bytes.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0)
            return TKOpenGLUtility_LoadTextureData(pixels.data(), static_cast<int>(image.width),
                                                   static_cast<int>(image.height), 4, into);
    }
    png_image_free(&image);
    // Null, damaged or empty input ends here with a 0x0 texture, which the draw function skips.
    return TKOpenGLUtility_LoadTextureData(nullptr, 0, 0, 4, into);
}

bool TKOpenGLUtility_LoadTextureFile(const char* path, TKTexture& into)
{
    std::string file = path;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
    {
        // Only the file name is used for the lookup, not its directory: "art/splash.png" asks for
        // resource "splash" of type "png". The dot is removed because extension() includes it.
        std::filesystem::path name(path);
        std::string type = name.extension().string();
        if (!type.empty()) type.erase(0, 1);
        file = MCBundle::Main().PathForResource(name.stem().string(), type);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TKOpenGLUtility_LoadTextureBytes(bytes.data(), bytes.size(), into);
}

// Shrinks one axis of a full-view quad in clip space. In a 1600x800 view (a = 2), an 800x800
// picture (e = 1) gets x = 0.5 and y = 1, leaving bars at the sides; one of 1600x400 (e = 4) gets
// y = 0.5, leaving them above and below.
void TKOpenGLUtility_RenderFullScreenProportional(const TKTexture& texture, double viewWidth, double viewHeight)
{
    if (texture.width <= 0 || texture.height <= 0 || viewWidth <= 0 || viewHeight <= 0) return;
    if (!EnsureSplashProgram()) return;

    float a = static_cast<float>(viewWidth / viewHeight);
    float e = static_cast<float>(texture.width) / static_cast<float>(texture.height);
    float x = 1.0f, y = 1.0f;
    if (e > a)
        y = a / e;
    else if (e < a)
        x = e / a;
    // Top-left, top-right, bottom-left, bottom-right; position and texture coordinate interleaved.
    const float vertices[] = {-x, y, 0, 0, x, y, 1, 0, -x, -y, 0, 1, x, -y, 1, 1};

    glUseProgram(g_splashProgram.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.tid);
    glUniform1i(g_splashProgram.sampler, 0);
    // With no buffer bound, the attribute pointers below are read as addresses in client memory. A
    // bound buffer would turn them into offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // The stride of 16 bytes is four floats, two of position and two of texture coordinate, which
    // therefore starts at vertices + 2.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, vertices + 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glUseProgram(0);
}
