#pragma once

#include <cstdint>

// The OpenGL view's primary render target: a framebuffer of a given size with a colour texture and a combined
// depth and stencil renderbuffer. Binding it has no effect (every frame is drawn into the window's own
// framebuffer); the view keeps it as the record of its render size and aspect.

struct CGSize
{
    double width;
    double height;
};

class GLRenderTarget
{
public:
    // initWithCGSize: stores the size and creates the GL objects.
    static GLRenderTarget* initWithCGSize(CGSize size);
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    bool create();
    void bindRenderTarget();
    void unbindRenderTarget();
    void bindTexture();
    void unbindTexture();
    float width() const;
    float height() const;
    float aspectWbyH() const;
    void saveToPNGNamed(const char* path);
    bool isOk() const { return bOk; }
    uint32_t textureName() const { return m_textureName; }
    uint32_t depthTextureName() const { return m_depthTextureName; }
    uint32_t renderBuffer() const { return m_renderBuffer; }

private:
    explicit GLRenderTarget(CGSize size) : size(size) {}

    CGSize size;
    uint32_t m_textureName = 0;
    uint32_t m_depthTextureName = 0;
    uint32_t m_renderBuffer = 0;
    bool bOk = false;
};
