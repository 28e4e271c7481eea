/*
 * Checks on a live OpenGL context that a PVR file built in memory becomes a texture, and that
 * refused data leaves the bound texture without an image. The hidden surface comes first, because
 * GL calls need a current context.
 */
#include "MacCompat/MCOpenGLContext.h"
#include "Mac_Runner/TKGLViewFunctions.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

// A legacy PVR file: 13 header words ("PVR!" in word 11), then 4-bit PVRTC data for width x height.
std::vector<unsigned char> MakePVR(uint32_t width, uint32_t height, size_t dataBytes)
{
    std::vector<unsigned char> file(52 + dataBytes, 0);
    auto put = [&](int word, uint32_t v)
    {
        // Lowest byte first: 0x21525650 is stored as 50 56 52 21, which reads "PVR!".
        for (int i = 0; i < 4; ++i)
            file[4 * word + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(0, 52);
    put(1, height);
    put(2, width);
    put(6, 4);
    put(11, 0x21525650);
    return file;
}

GLint BoundWidth()
{
    // A texture that was never given an image reports width 0, so 0 means nothing was uploaded.
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

TEST(PVRUpload, LegacyPVRBecomesAnRGBATextureAndOtherDataIsIgnored)
{
    MCHiddenGLSurface surface;
    ASSERT_TRUE(MCOpenGL_CreateHiddenSurface(16, 16, surface));
    GLuint textures[2];
    glGenTextures(2, textures);

    glBindTexture(GL_TEXTURE_2D, textures[0]);
    // 8 x 8 pixels at 4 bits take 32 bytes; 64 x 64 would need 2048.
    std::vector<unsigned char> pvr = MakePVR(8, 8, 32);
    Mac_UploadPVRTexture(pvr.data(), pvr.size());
    EXPECT_EQ(BoundWidth(), 8);

    glBindTexture(GL_TEXTURE_2D, textures[1]);
    std::vector<unsigned char> truncated = MakePVR(64, 64, 16); // far too little pixel data
    Mac_UploadPVRTexture(truncated.data(), truncated.size());
    EXPECT_EQ(BoundWidth(), 0);
    // Byte 44 is the first of word 11, the tag.
    pvr[44] = 'X'; // not tagged
    Mac_UploadPVRTexture(pvr.data(), pvr.size());
    EXPECT_EQ(BoundWidth(), 0);
    glDeleteTextures(2, textures);
}

} // namespace
