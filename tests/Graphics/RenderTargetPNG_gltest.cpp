// Saving the view's render target as a PNG file: the frame drawn so far, at the target's size from the window's
// bottom left corner, written top row first.
#include "DrawFixture.h"

#include "Files/Graphics_API/CommonOpenGL/GLRenderTarget.h"

#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class RenderTargetPNG : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        m_path = (fs::temp_directory_path() / ("tk_target_" + std::to_string(::getpid()) + ".png")).string();
        std::remove(m_path.c_str());
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        DrawGL::TearDown();
    }

    // Fills a rectangle of the window (room position, y downwards) with one colour, 0xAABBGGRR.
    static void Fill(int x, int y, int w, int h, uint32_t colour)
    {
        GR_Batch_Flush();
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, kDrawSize - y - h, w, h);
        glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                     (colour >> 24) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glScissor(box[0], box[1], box[2], box[3]);
        if (!scissor) glDisable(GL_SCISSOR_TEST);
    }

    // A target of the size, made without disturbing the texture the device has bound.
    static GLRenderTarget* Target(double w, double h)
    {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        GLRenderTarget* target = GLRenderTarget::initWithCGSize({w, h});
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        return target;
    }

    // The file's pixels, 0xAABBGGRR, top row first; empty when it cannot be read.
    std::vector<uint32_t> Read(int* w, int* h) const
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, m_path.c_str())) return {};
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
        *w = static_cast<int>(image.width);
        *h = static_cast<int>(image.height);
        return pixels;
    }

    // The whole window, 0xAABBGGRR, top row first.
    static std::vector<uint32_t> Window()
    {
        GR_Batch_Flush();
        std::vector<uint32_t> rows(kDrawSize * kDrawSize), window(kDrawSize * kDrawSize);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kDrawSize, kDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < kDrawSize; ++y)
            for (int x = 0; x < kDrawSize; ++x)
                window[static_cast<size_t>(y) * kDrawSize + x] =
                    rows[static_cast<size_t>(kDrawSize - 1 - y) * kDrawSize + x];
        return window;
    }

    std::string m_path;
};
} // namespace

TEST_F(RenderTargetPNG, SavesTheFrameAtTheTargetsSizeTopRowFirst)
{
    // A corner of each colour and a pixel of its own, so that a shift or a flip of any row or column shows.
    Fill(0, 0, 20, 10, 0xFF0000FF);
    Fill(100, 0, 28, 5, 0xFF00FF00);
    Fill(0, 120, 3, 8, 0xFFFF0000);
    Fill(64, 100, 1, 1, 0xFF00FFFF);
    Fill(1, 127, 1, 1, 0xFFFFFFFF);
    ASSERT_EQ(WindowPixel(0, 0), 0xFF0000FFu);
    ASSERT_EQ(WindowPixel(1, 127), 0xFFFFFFFFu);

    const struct
    {
        int w, h;
    } sizes[] = {{kDrawSize, kDrawSize}, {70, 30}};
    for (const auto& s : sizes)
    {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        GLRenderTarget* target = Target(s.w, s.h);
        ASSERT_TRUE(target->isOk());
        target->saveToPNGNamed(m_path.c_str());
        int w = 0, h = 0;
        const std::vector<uint32_t> saved = Read(&w, &h);
        ASSERT_EQ(w, s.w);
        ASSERT_EQ(h, s.h);
        // The target covers the window's bottom rows: the file's top row is the window's row kDrawSize - h.
        const std::vector<uint32_t> window = Window();
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint32_t want = window[static_cast<size_t>(kDrawSize - h + y) * kDrawSize + x];
                const uint32_t got = saved[static_cast<size_t>(y) * w + x];
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << std::hex << ": " << got << " against " << want;
            }
        EXPECT_EQ(wrong, 0);
        delete target;
        std::remove(m_path.c_str());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetPNG, NoFileWithoutAPathOrAnArea)
{
    GLRenderTarget* target = Target(kDrawSize, kDrawSize);
    target->saveToPNGNamed(nullptr);
    delete target;
    for (const CGSize size : {CGSize{0, 16}, CGSize{16, 0}})
    {
        GLRenderTarget* empty = Target(size.width, size.height);
        empty->saveToPNGNamed(m_path.c_str());
        EXPECT_FALSE(fs::exists(m_path)) << size.width << " x " << size.height;
        delete empty;
    }
    glGetError();
}

// A target binds its texture for drawing with it and unbinds it again; a target that failed to be made does neither.
TEST_F(RenderTargetPNG, ATargetBindsAndUnbindsItsTexture)
{
    GLint saved = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved);
    auto bound = []
    {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return static_cast<uint32_t>(name);
    };
    GLRenderTarget* target = Target(16, 8);
    ASSERT_NE(target->textureName(), 0u);
    target->bindTexture();
    EXPECT_EQ(bound(), target->textureName());
    target->unbindTexture();
    EXPECT_EQ(bound(), 0u);
    GLRenderTarget* empty = Target(0, 16);
    glBindTexture(GL_TEXTURE_2D, target->textureName());
    empty->unbindTexture();
    EXPECT_EQ(bound(), target->textureName());
    empty->bindTexture();
    EXPECT_EQ(bound(), target->textureName());
    delete empty;
    delete target;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved));
    glGetError();
}
