// The application surface is drawn onto the window each frame. Drawn unscaled, untinted and unblended, that quad
// puts each texel on one pixel, so a framebuffer copy gives the same pixels without shading a window of fragments.
#include "Files/Graphics_API/CommonOpenGL/SurfaceCopy.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "MacCompat/MCOpenGLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Far enough from a whole pixel to move a pixel centre or a sample point, as the rasteriser rounds.
constexpr double kPixelTolerance = 1.0 / 1024;

uint64_t s_ProbedSerial = 0;
bool s_CanCopy = false;

// Framebuffer copies need GL 3.0 or the framebuffer object extension, and a window that is not multisampled (a copy
// into one is refused).
bool CanCopy()
{
    const uint64_t serial = MCOpenGL_CurrentContextSerial();
    if (serial == 0) return false;
    if (serial == s_ProbedSerial) return s_CanCopy;
    s_ProbedSerial = serial;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool blit =
        (version != nullptr && std::atoi(version) >= 3) || GR_GL_HasExtension("GL_ARB_framebuffer_object");
    GLint previous = 0, samples = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    s_CanCopy = blit && samples == 0;
    return s_CanCopy;
}

// A window coordinate that is a whole pixel, or -1 (none of the copies' are negative).
int WholePixel(double v)
{
    const double r = std::round(v);
    return std::fabs(v - r) <= kPixelTolerance && r >= 0 ? static_cast<int>(r) : -1;
}
} // namespace

bool GR_GL_FindSurfaceCopy(float left, float top, float right, float bottom, float z, int width, int height,
                           SSurfaceCopyRect* rect)
{
    if (width <= 0 || height <= 0) return false;
    // Row-vector matrices: a position (x, y, z, 1) times the world-view-projection matrix gives clip space. Only an
    // affine, axis-aligned transform keeps the quad a rectangle of whole texels.
    const float* m = GR_D3D_GetMatrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION;
    if (m[1] != 0 || m[4] != 0 || m[8] != 0 || m[9] != 0 || m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        return false;
    // z does not vary over the quad: it is clipped whole or not at all.
    const double depth = static_cast<double>(z) * m[10] + m[14];
    if (depth < -1 || depth > 1) return false;
    GLint port[4] = {};
    glGetIntegerv(GL_VIEWPORT, port);
    const auto windowX = [&](double x) { return port[0] + (x * m[0] + m[12] + 1) * port[2] * 0.5; };
    const auto windowY = [&](double y) { return port[1] + (y * m[5] + m[13] + 1) * port[3] * 0.5; };
    const int x0 = WholePixel(windowX(left)), x1 = WholePixel(windowX(right));
    const int y0 = WholePixel(windowY(top)), y1 = WholePixel(windowY(bottom));
    if (x0 < 0 || x1 < 0 || y0 < 0 || y1 < 0 || std::abs(x1 - x0) != width || std::abs(y1 - y0) != height) return false;
    // The quad is clipped to the viewport and the copy is not: the copy is taken only when there is nothing to clip.
    const auto inside = [](int a, int b, int from, int size)
    { return a >= from && b >= from && a <= from + size && b <= from + size; };
    if (!inside(x0, x1, port[0], port[2]) || !inside(y0, y1, port[1], port[3])) return false;
    *rect = {x0, y0, x1, y1};
    return true;
}

bool GR_GL_CopySurfaceToWindow(const SGLTexture* texture, int width, int height, const SSurfaceCopyRect& rect)
{
    if (texture == nullptr || texture->framebuffer <= 0 || GetCurrentFramebuffer() != 0 || !CanCopy()) return false;
    // The window stays the draw framebuffer; only the read side is the surface's, for the copy. The scissor box
    // clips the copy as it would the quad.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(texture->framebuffer));
    glBlitFramebuffer(0, 0, width, height, rect.x0, rect.y0, rect.x1, rect.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}
