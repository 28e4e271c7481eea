/*
 * Creates and owns a framebuffer with its colour texture and depth-stencil renderbuffer, and can
 * write pixels read back from GL to a PNG file. initWithCGSize makes the object and runs create,
 * whose final completeness check sets bOk; the texture binding calls and unbindRenderTarget do
 * nothing while bOk is false. Creation, use and destruction all need the GL context to be current.
 */
#include "Files/Graphics_API/CommonOpenGL/GLRenderTarget.h"

#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <cstdio>
#include <vector>

// Returns the object even when create fails, so the caller must check isOk(). The caller owns it
// and deletes it.
GLRenderTarget* GLRenderTarget::initWithCGSize(CGSize size)
{
    GLRenderTarget* target = new GLRenderTarget(size);
    target->create();
    return target;
}

// GL ignores the name 0 in these calls, so objects that were not created need no test.
GLRenderTarget::~GLRenderTarget()
{
    glDeleteFramebuffers(1, &m_renderBuffer);
    glDeleteTextures(1, &m_textureName);
    glDeleteRenderbuffers(1, &m_depthTextureName);
    bOk = false;
}

// Must run once per object: another call would overwrite the three names without deleting what
// they stand for. Fractions of the size are cut off.
bool GLRenderTarget::create()
{
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    glGenTextures(1, &m_textureName);
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &m_depthTextureName);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthTextureName);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &m_renderBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_renderBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textureName, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    bOk = status == GL_FRAMEBUFFER_COMPLETE;
    if (!bOk) std::printf("Frame buffer error prior to depth generation 0x%04x (%d)\n", status, status);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthTextureName);
    // This second check, with depth and stencil attached, decides bOk.
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    bOk = status == GL_FRAMEBUFFER_COMPLETE;
    if (!bOk) std::printf("Ooops frame buffer Kaput 0x%04x (%d)\n", status, status);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return bOk;
}

void GLRenderTarget::bindRenderTarget() {}

void GLRenderTarget::unbindRenderTarget()
{
    if (bOk) SetFramebufferTarget(0, -1, -1);
}

void GLRenderTarget::bindTexture()
{
    if (bOk) glBindTexture(GL_TEXTURE_2D, m_textureName);
}

void GLRenderTarget::unbindTexture()
{
    if (bOk) glBindTexture(GL_TEXTURE_2D, 0);
}

float GLRenderTarget::width() const
{
    return static_cast<float>(size.width);
}
float GLRenderTarget::height() const
{
    return static_cast<float>(size.height);
}
// Divides in double and narrows afterwards; 1280 by 720 gives about 1.778.
float GLRenderTarget::aspectWbyH() const
{
    return static_cast<float>(size.width / size.height);
}

void GLRenderTarget::saveToPNGNamed(const char* path)
{
    bindRenderTarget();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0 || !path) return;
    // Four bytes per pixel, so 640 by 480 takes 1,228,800. The cast widens the product before it
    // can overflow an int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // Rows are packed without padding, as the PNG stride of w * 4 expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // With a negative row stride the writer starts at the buffer's last row itself (GL's top row, read last), so the
    // buffer is given from its start.
    png_image_write_to_file(&image, path, 0, pixels.data(), -w * 4, nullptr);
    png_image_free(&image);
    unbindRenderTarget();
}
