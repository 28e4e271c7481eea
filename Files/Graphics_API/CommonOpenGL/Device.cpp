/*
 * Sets up the OpenGL device and keeps its state in one s_Device record: viewport, view, culling
 * rectangle, frame flags and options. GR_D3D_Init has to run first, since the viewport and frame
 * calls do nothing until the device is marked initialised. Setting a 2D view computes its integer
 * bounds, builds the view and projection matrices and marks the culling rectangle stale; that
 * rectangle is worked out later, on request, from the bounds and the world matrix. Start_Frame and
 * End_Frame bracket the drawing, and the end draws what is still batched and records whether a
 * present was asked for.
 */
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Buffer/Buffer_Vertex.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Support/Console.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Debug/Profiler.h"
#include "Files/Shell/Shell.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Timing.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/WindowControl.h"
#include "Files/Runner/HeaderChunk.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// GR_D3D_ProbeCaps turns flags on and does not turn them off, so a flag that starts true here
// stays true whatever the driver reports.
SDeviceCaps g_DeviceCaps = {0, true, true, true, true, false, false, 1, true, true, nullptr};

namespace
{
struct SDeviceState
{
    bool initialised = false;
    int backWidth = 0, backHeight = 0;
    int displayWidth = 1024, displayHeight = 768;
    bool displayRecorded = false; // the OpenGL view has recorded the display size
    // The port as requested through GR_D3D_SetViewport. The applied copy below is what
    // GR_D3D_ApplyViewport last handed to GL, and the two differ when that function is called on
    // its own.
    int port[4] = {};
    int applied[4] = {};
    // Position, size and angle exactly as given to GR_D3D_SetView2D.
    float view[5] = {};
    // Left, top, right and bottom edges of the box around the view, rotation included.
    int viewRect[4] = {};
    // The view box taken back through the world matrix. It is current just while cullDirty is
    // false.
    int cullRect[4] = {};
    bool cullDirty = false;
    bool orthographic = true;
    float znear = 1.0f, zfar = 32000.0f;
    bool interpolate = false, keepAspect = false;
    int whiteIndex = -1;
    SGLTexture* white = nullptr;
    bool inFrame = false, presentRequested = false;
    int64_t endFrameMicros = 0;
    int vsync = 0;
};

SDeviceState s_Device;

int64_t NowMicros()
{
    // The steady clock does not jump when the system time is changed, so differences between two
    // readings are true durations.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// glGetString gives null when it fails, for example for a name the context does not accept, so
// callers have to be ready for null.
const char* GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : nullptr;
}

bool Contains(const char* text, const char* part)
{
    return text && std::strstr(text, part) != nullptr;
}

void CreateDevice()
{
    s_Device.initialised = true;
    glDepthRange(0.0, 1.0);
    // glClear obeys the scissor box but not the viewport, so with the test on, a clear stays
    // inside the box that GR_D3D_ApplyViewport sets.
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    // Equal depth passes, so later drawing at the same depth covers earlier drawing.
    glDepthFunc(GL_LEQUAL);
    GR_D3D_ProbeCaps();
    CreateDefaultTexture();
    ShaderManager_RestorePrograms();
    // The built-in programs are built when first drawn with (Shader_BuildFFPrograms builds them all).
}

// Sine and cosine of an angle in degrees, exact at multiples of 90 so that quarter turns give whole rectangles.
void SinCosDegrees(double degrees, double* s, double* c)
{
    // Splits the angle into quarter turns and a rest below 90 degrees. For 450 there are 5 turns,
    // quadrant 1 and rest 0, giving sine 1 and cosine 0. For -90 the turn is -1, which becomes
    // quadrant 3 and gives sine -1.
    double turns = std::floor(degrees / 90.0);
    // The quarter turn from the remainder, so an angle beyond the integer range converts nothing out of range.
    double quarter = std::fmod(turns, 4.0);
    if (quarter < 0.0) quarter += 4.0;
    // An angle that is not finite ends up as NaN, which fails both comparisons and takes quadrant
    // 0 instead of an undefined cast.
    const int quadrant = quarter >= 0.0 && quarter < 4.0 ? static_cast<int>(quarter) : 0;
    double rest = (degrees - turns * 90.0) * M_PI / 180.0;
    double rs = std::sin(rest), rc = std::cos(rest);
    const double sines[4] = {rs, rc, -rs, -rc}, cosines[4] = {rc, -rs, -rc, rs};
    *s = sines[quadrant];
    *c = cosines[quadrant];
}

// Views may be set anywhere: the edges are held within the int range.
void ComputeViewRect(float x, float y, float w, float h, float angle)
{
    int* r = s_Device.viewRect;
    if (std::fabs(angle) >= 0.001f)
    {
        double s, c;
        SinCosDegrees(angle, &s, &c);
        // The size of the box depends on the magnitudes alone, so the signs are dropped and one
        // formula serves all quadrants. A 200x100 view at 0, 0 turned by 90 degrees gives a box
        // 100 wide and 200 high around the same centre: 50, -50, 150, 150.
        s = std::fabs(s);
        c = std::fabs(c);
        double bw = s * h + c * w, bh = c * h + s * w;
        r[0] = Real_ClampToInt32((w - bw) * 0.5 + x);
        r[2] = Real_ClampToInt32((bw + w) * 0.5 + x);
        r[1] = Real_ClampToInt32((h - bh) * 0.5 + y);
        r[3] = Real_ClampToInt32((bh + h) * 0.5 + y);
    }
    else
    {
        // Each edge moves outwards by almost a pixel so that a fractional edge is still covered
        // once it is an integer: a left edge at 10.5 is converted from 9.501.
        r[0] = Real_ClampToInt32(x - 0.999f);
        r[1] = Real_ClampToInt32(y - 0.999f);
        r[2] = Real_ClampToInt32(x + 0.999f + w);
        r[3] = Real_ClampToInt32(y + 0.999f + h);
    }
}
} // namespace

bool GR_D3D_IsInitialised()
{
    return s_Device.initialised;
}

bool GR_D3D_Init(void*, int width, int height, uint32_t options)
{
    // The back size cannot exceed the recorded display size, which is 1024x768 until another is
    // set.
    s_Device.backWidth = width < s_Device.displayWidth ? width : s_Device.displayWidth;
    s_Device.backHeight = height < s_Device.displayHeight ? height : s_Device.displayHeight;
    int depth = GR_D3D_GetColourDepth();
    if (depth != 16 && depth != 32)
    {
        Shell().ShowMessageM("This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please "
                             "change this in your display properties and run again.");
        return false;
    }
    // This marks the device initialised and sets the basic GL state, so it comes before the
    // matrices, clear and viewport below.
    CreateDevice();
    s_Device.interpolate = (options & 0x8) != 0;
    // Read by the view conversions to decide on letterbox bars.
    s_Device.keepAspect = (options & 0x10) != 0;
    float identity[16];
    Matrix_BuildIdentity(identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
    GR_Texture_ClearTable();
    // An index from before the table was cleared must not be used again. The -1 also makes the
    // block further down create a new white texture.
    s_Device.whiteIndex = -1;
    s_Device.white = nullptr;
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    GR_D3D_Clear(0, 0, GR_CLEAR_ALL, 1.0f);
    int ww = GR_Window_GetWidth(), wh = GR_Window_GetHeight();
    // The port is filled in by hand because GR_D3D_ApplyViewport records just the applied copy.
    s_Device.port[0] = s_Device.port[1] = 0;
    s_Device.port[2] = ww;
    s_Device.port[3] = wh;
    GR_D3D_ApplyViewport(0, 0, ww, wh);
    GR_D3D_SetView2D(0, 0, static_cast<float>(ww), static_cast<float>(wh), 0);
    if (s_Device.whiteIndex < 0)
    {
        const uint32_t white = 0xFFFFFFFFu;
        int index = GR_Texture_CreateFromPixels(1, 1, &white, 4);
        // If creation failed, the index stays -1 and the pointer null, so users of the white
        // texture have to expect both.
        if (GR_Texture_Exists(index))
        {
            s_Device.whiteIndex = index;
            s_Device.white = GR_Texture_GetGLTexture(index);
        }
    }
    Timing_Init();
    return true;
}

void GR_D3D_ProbeCaps()
{
    SDeviceCaps& caps = g_DeviceCaps;
    const char* version = GLText(GL_VERSION);
    DebugConsole->Output("OpenGL: version string %s\n", version ? version : "");
    DebugConsole->Output("OpenGL: vendor string %s\n", GLText(GL_VENDOR) ? GLText(GL_VENDOR) : "");
    // The string is an owned strdup copy. Freeing the old one lets the probe run again without
    // leaking, and the branches below both store a new copy.
    std::free(caps.glslVersion);
    caps.glslVersion = nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps.maxTextureSize = maxSize;
    if (const char* glsl = GLText(GL_SHADING_LANGUAGE_VERSION))
    {
        caps.glslVersion = strdup(glsl);
        DebugConsole->Output("OpenGL GLSL: version string %s\n", glsl);
    }
    else
    {
        DebugConsole->Output("Error finding GLSL version, using 0\n");
        caps.glslVersion = strdup("0");
    }
    // Contains accepts a null text, so a missing version string counts as neither.
    bool es11 = Contains(version, "OpenGL ES-CM 1.1"), es20 = Contains(version, "OpenGL ES 2.0");
    if (es11 || es20)
    {
        caps.vertexBuffers = true;
        DebugConsole->Output("OpenGL: VBOs supported\n");
    }
    if (es20)
    {
        caps.nonPowerOfTwo = true;
        DebugConsole->Output("OpenGL: Non-power-of-two textures supported\n");
    }
    const char* extensions = GLText(GL_EXTENSIONS);
    DebugConsole->Output("Extensions:\n%s\n", extensions ? extensions : "");
    // Core profile contexts return null for this query. The extension flags then keep the values
    // they had.
    if (!extensions) return;
    if (Contains(extensions, "GL_OES_depth24"))
    {
        caps.depth24 = true;
        DebugConsole->Output("OpenGL: 24bit depth supported\n");
    }
    if (Contains(extensions, "GL_OES_packed_depth_stencil"))
    {
        caps.packedDepthStencil = true;
        DebugConsole->Output("OpenGL: packed 24bit depth/8bit stencil supported\n");
    }
    if (Contains(extensions, "GL_OES_stencil8"))
    {
        caps.separateStencil = true;
        DebugConsole->Output("OpenGL: seperate 8bit stencil supported\n");
    }
    if (Contains(extensions, "GL_EXT_texture_filter_anisotropic"))
    {
        // Drains older errors, so that the check after the call below tells about that call alone.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        // 1.0 means no anisotropy, so the trial call does not add any filtering to the bound
        // texture.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
        if (glGetError() == GL_NO_ERROR)
        {
            caps.anisotropic = true;
            GLfloat maxAniso = 1.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
            caps.maxAnisotropy = static_cast<int>(maxAniso);
            DebugConsole->Output("Anisotropic filtering supported, max aniso %d\n", caps.maxAnisotropy);
        }
    }
    if (Contains(extensions, "GL_OES_texture_npot"))
    {
        caps.nonPowerOfTwo = true;
        DebugConsole->Output("OpenGL: Non-power-of-two textures supported (through extension)\n");
    }
}

void GR_D3D_SetViewport(int x, int y, int w, int h)
{
    if (!s_Device.initialised) return;
    // Batched vertices were meant for the old viewport and must be drawn before it changes.
    GR_Batch_Flush();
    s_Device.port[0] = x;
    s_Device.port[1] = y;
    s_Device.port[2] = w;
    s_Device.port[3] = h;
    GR_D3D_ApplyViewport(x, y, w, h);
}

void GR_D3D_ApplyViewport(int x, int y, int w, int h)
{
    s_Device.applied[0] = x;
    s_Device.applied[1] = y;
    s_Device.applied[2] = w;
    s_Device.applied[3] = h;
    // GL counts y from the bottom. With a flip sign of 1, y is taken from the top of the window:
    // height 480, y 10 and h 100 give 370. Otherwise y is passed through unchanged.
    int gy = g_VerticalFlipSign == 1 ? GR_Window_GetHeight() - y - h : y;
    glEnable(GL_SCISSOR_TEST);
    glViewport(x, gy, w, h);
    // The scissor box follows the viewport, which keeps clears within the port as well.
    glScissor(x, gy, w, h);
}

void GR_D3D_GetViewport(int* x, int* y, int* w, int* h)
{
    *x = s_Device.port[0];
    *y = s_Device.port[1];
    *w = s_Device.port[2];
    *h = s_Device.port[3];
}

// Asks GL itself, so y is in GL's own direction and the size is as GL limited it. All four are
// zero before the device is initialised.
void GR_D3D_GetGLViewport(int* x, int* y, int* w, int* h)
{
    GLint port[4] = {};
    if (s_Device.initialised) glGetIntegerv(GL_VIEWPORT, port);
    *x = port[0], *y = port[1], *w = port[2], *h = port[3];
}

void GR_D3D_GetAppliedViewport(int* x, int* y, int* w, int* h)
{
    *x = s_Device.applied[0];
    *y = s_Device.applied[1];
    *w = s_Device.applied[2];
    *h = s_Device.applied[3];
}

void GR_D3D_SetScreenSize(int w, int h)
{
    w = w < s_Device.displayWidth ? w : s_Device.displayWidth;
    h = h < s_Device.displayHeight ? h : s_Device.displayHeight;
    // An unchanged size returns early, leaving any viewport and view set since then in place.
    if (w == s_Device.backWidth && h == s_Device.backHeight) return;
    s_Device.backWidth = w;
    s_Device.backHeight = h;
    // The size is kept even without a device; setting the viewport and view has to wait for one.
    if (!s_Device.initialised) return;
    GR_D3D_SetViewport(0, 0, w, h);
    GR_D3D_SetView2D(0, 0, static_cast<float>(w), static_cast<float>(h), 0);
}

void GR_D3D_GetScreenSize(int* w, int* h)
{
    *w = s_Device.backWidth;
    *h = s_Device.backHeight;
}

// Changes just the integer bounds. The stored view values and the matrices are left alone, unlike
// in GR_D3D_SetView2D.
void GR_D3D_SetViewRect(float x, float y, float w, float h, float angle)
{
    ComputeViewRect(x, y, w, h, angle);
}

void GR_D3D_SetView2D(float x, float y, float w, float h, float angle)
{
    float* v = s_Device.view;
    v[0] = x;
    v[1] = y;
    v[2] = w;
    v[3] = h;
    v[4] = angle;
    ComputeViewRect(x, y, w, h, angle);
    float cx = x + w / 2, cy = y + h / 2;
    float a = angle * static_cast<float>(M_PI) / 180.0f;
    // The up vector carries the rotation of the view: angle 0 gives (0, 1, 0) and angle 90 gives
    // (-1, 0, 0).
    float up[3] = {std::sin(-a), std::cos(-a), 0.0f};
    float target[3] = {cx, cy, 0.0f};
    float view[16], projection[16];
    bool threeD = GR_D3D_Get3DMode();
    if (threeD && g_GPUStateFlags.perspective)
    {
        // The eye stands back from the depth 0 plane by the view's width, so a wider view is seen
        // from further away.
        float eye[3] = {cx, cy, -w};
        Matrix_BuildLookAt(view, eye, target, up);
        Matrix_BuildPerspective(projection, 1.0f, g_VerticalFlipSign * h / w, 1.0f, 32000.0f);
        s_Device.orthographic = false;
    }
    else
    {
        // With the eye at -16000 and clip distances of 1 and 32000, depths from -15999 to 16000
        // are visible, with depth 0 about in the middle.
        float eye[3] = {cx, cy, -16000.0f};
        Matrix_BuildLookAt(view, eye, target, up);
        // A negative height turns the y axis over, and 2D mode uses the opposite sign to 3D mode.
        float height = threeD ? g_VerticalFlipSign * h : -(g_VerticalFlipSign * h);
        Matrix_BuildOrtho(projection, w, height, 1.0f, 32000.0f);
        s_Device.orthographic = true;
    }
    s_Device.znear = 1.0f;
    s_Device.zfar = 32000.0f;
    GR_D3D_SetMatrices(nullptr, view, projection);
    // The culling rectangle comes from the view bounds, which have just changed.
    GR_D3D_InvalidateCullRect();
}

void GR_D3D_GetViewRect(int* x1, int* y1, int* x2, int* y2)
{
    *x1 = s_Device.viewRect[0];
    *y1 = s_Device.viewRect[1];
    *x2 = s_Device.viewRect[2];
    *y2 = s_Device.viewRect[3];
}

namespace
{
// The size of what is drawn into: the first target surface (its texture may be larger), else the window.
void TargetSize(int* w, int* h)
{
    // A slot value of -1 means that no surface is bound, and the window is the target.
    const int target = GR_Surface_GetTargetSlot(0);
    if (SSurface* s = target != -1 ? GR_Surface_Get(target) : nullptr)
    {
        *w = s->width, *h = s->height;
        if (SGLTexture* t = GR_Texture_GetGLTexture(s->texture))
            *w = std::max(*w, t->width), *h = std::max(*h, t->height);
        return;
    }
    int ww, wh;
    // The largest of the known sizes is used, because too small a target would make visible parts
    // count as hidden.
    GR_View_GetWindowSize(&ww, &wh);
    *w = std::max({ww, GR_Window_GetWidth(), s_Device.backWidth});
    *h = std::max({wh, GR_Window_GetHeight(), s_Device.backHeight});
}

// The span of normalised device coordinates [lo, hi] whose pixels land on the target along one axis, a pixel wider
// on each side for rounding; false when none do.
bool VisibleSpan(int portStart, int portSize, int targetSize, double* lo, double* hi)
{
    // The port size must be above zero. A port at -100 of size 400 on a 200 wide target gives
    // 0.2475 and 0.7525, so the span is -0.505 to 0.505. A port at 300 of size 100 clamps both
    // ends to 0, and the result is false.
    const double a = std::clamp((-1.0 - portStart) / portSize, 0.0, 1.0);
    const double b = std::clamp((targetSize + 1.0 - portStart) / portSize, 0.0, 1.0);
    *lo = 2 * a - 1;
    *hi = 2 * b - 1;
    return b > a;
}
} // namespace

// Narrows the view bounds to the part that reaches the target. The outputs start as the full
// bounds, and cases that cannot be worked out return true with those, so uncertainty costs extra
// drawing and not missing drawing. False means that nothing is visible.
bool GR_D3D_GetVisibleViewRect(int* x1, int* y1, int* x2, int* y2)
{
    const int* r = s_Device.viewRect;
    *x1 = r[0], *y1 = r[1], *x2 = r[2], *y2 = r[3];
    const int* p = s_Device.port;
    int tw, th;
    TargetSize(&tw, &th);
    if (p[2] <= 0 || p[3] <= 0 || tw <= 0 || th <= 0) return true;
    // A port within the target shows the whole view. Otherwise the viewport as GL holds it (it limits the size).
    const int64_t gy = g_VerticalFlipSign == 1 ? int64_t{GR_Window_GetHeight()} - p[1] - p[3] : p[1];
    // The sums are made in 64 bits because a port near the end of the int range would overflow.
    if (p[0] >= 0 && gy >= 0 && int64_t{p[0]} + p[2] <= tw && gy + p[3] <= th) return true;
    int port[4];
    // GL is asked only for a port that sticks out of the target, so the usual case avoids the
    // driver query.
    GR_D3D_GetGLViewport(&port[0], &port[1], &port[2], &port[3]);
    if (port[2] <= 0 || port[3] <= 0) return true;
    double nx[2], ny[2];
    if (!VisibleSpan(port[0], port[2], tw, &nx[0], &nx[1]) || !VisibleSpan(port[1], port[3], th, &ny[0], &ny[1]))
        return false;
    // Both axes are fully visible, so inverting the matrix would narrow nothing.
    if (nx[0] <= -1 && ny[0] <= -1 && nx[1] >= 1 && ny[1] >= 1) return true;
    // The visible box of device space taken back through the transform: the box of its eight corners holds
    // everything drawn there, whatever the view, camera or world matrix.
    float inv[16];
    if (!Matrix_Invert(inv, GR_D3D_GetMatrices() + 16 * MATRIX_WORLD_VIEW_PROJECTION)) return true;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (double x : nx)
        for (double y : ny)
            for (double z : {-1.0, 1.0})
            {
                const double w = inv[3] * x + inv[7] * y + inv[11] * z + inv[15];
                const double rx = (inv[0] * x + inv[4] * y + inv[8] * z + inv[12]) / w;
                const double ry = (inv[1] * x + inv[5] * y + inv[9] * z + inv[13]) / w;
                // A corner with w at or below zero has no usable position in front of the eye, and
                // a box around it would be wrong. Writing the test as !(w > 0) also catches NaN.
                if (!(w > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return true;
                left = std::min(left, rx), right = std::max(right, rx);
                top = std::min(top, ry), bottom = std::max(bottom, ry);
            }
    *x1 = std::max(r[0], Real_ClampToInt32(std::floor(left) - 1));
    *y1 = std::max(r[1], Real_ClampToInt32(std::floor(top) - 1));
    *x2 = std::min(r[2], Real_ClampToInt32(std::ceil(right) + 1));
    *y2 = std::min(r[3], Real_ClampToInt32(std::ceil(bottom) + 1));
    // Crossed edges mean that the visible box and the view do not meet.
    return *x1 <= *x2 && *y1 <= *y2;
}

void GR_D3D_GetView2D(float* x, float* y, float* w, float* h, float* angle)
{
    *x = s_Device.view[0];
    *y = s_Device.view[1];
    *w = s_Device.view[2];
    *h = s_Device.view[3];
    *angle = s_Device.view[4];
}

void GR_D3D_InvalidateCullRect()
{
    // Setting a flag is cheap, so several view changes in a row cost one recalculation when the
    // rectangle is next updated.
    s_Device.cullDirty = true;
}

void GR_D3D_UpdateCullRect()
{
    if (!s_Device.cullDirty) return;
    float world[16], inverse[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    // A world matrix without an inverse is treated as identity, which makes the culling rectangle
    // equal to the view bounds.
    if (!Matrix_Invert(inverse, world)) Matrix_BuildIdentity(inverse);
    const int* r = s_Device.viewRect;
    // All four corners are needed, since under a rotated world matrix any of them can become an
    // extreme. They are transformed with a depth of 0.
    const int corners[4][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}};
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i)
    {
        float x = static_cast<float>(corners[i][0]), y = static_cast<float>(corners[i][1]);
        int tx = Real_ClampToInt32(inverse[0] * x + inverse[4] * y + inverse[12]);
        int ty = Real_ClampToInt32(inverse[1] * x + inverse[5] * y + inverse[13]);
        // The first corner sets all four limits, so the initial zeros do not leak into the result.
        if (i == 0 || tx < minX) minX = tx;
        if (i == 0 || tx > maxX) maxX = tx;
        if (i == 0 || ty < minY) minY = ty;
        if (i == 0 || ty > maxY) maxY = ty;
    }
    s_Device.cullRect[0] = minX;
    s_Device.cullRect[1] = minY;
    s_Device.cullRect[2] = maxX;
    s_Device.cullRect[3] = maxY;
    s_Device.cullDirty = false;
}

// Returns the last computed rectangle without refreshing it. After a view or world change,
// GR_D3D_UpdateCullRect has to run first.
void GR_D3D_GetCullRect(int* x1, int* y1, int* x2, int* y2)
{
    *x1 = s_Device.cullRect[0];
    *y1 = s_Device.cullRect[1];
    *x2 = s_Device.cullRect[2];
    *y2 = s_Device.cullRect[3];
}

bool GR_D3D_ResetDevice()
{
    GR_Surface_FreeAll();
    GraphicsResetM();
    GR_D3D_Clear(0, 0, GR_CLEAR_ALL, 1.0f);
    if (g_bNewFormatData)
        GR_D3D_ForceApplyStates();
    else
        GR_D3D_ReapplyStates();
    return true;
}

bool Start_Frame()
{
    if (!s_Device.initialised) return false;
    CProfileSection profile(PROFILE_START_FRAME);
    // A second call within an open frame still returns true, but does not restart the timing or
    // drop a present request.
    if (!s_Device.inFrame)
    {
        s_Device.inFrame = true;
        Timing_FrameBegin();
        s_Device.presentRequested = false;
        BindDefaultTexture();
    }
    return true;
}

uint32_t GR_D3D_GetFrameNumber()
{
    return static_cast<uint32_t>(Timing_FrameCounter());
}

bool End_Frame(bool present)
{
    if (!s_Device.initialised) return false;
    CProfileSection profile(PROFILE_END_FRAME);
    int64_t start = NowMicros();
    if (s_Device.inFrame)
    {
        Timing_FrameEnd();
        // The flush comes before the reset so that waiting vertices are drawn and not thrown away.
        GR_Batch_Flush();
        GR_Batch_Reset();
        ClearCurrentStageRecord();
        s_Device.inFrame = false;
    }
    // A false argument leaves an earlier request standing; it is dropped when the next frame
    // starts. The request is recorded even if no frame was open.
    if (present) s_Device.presentRequested = true;
    // Covers the final flush as well as the closing of the frame.
    s_Device.endFrameMicros = NowMicros() - start;
    return true;
}

bool GR_D3D_PresentRequested()
{
    return s_Device.presentRequested;
}
int64_t GR_D3D_LastEndFrameMicros()
{
    return s_Device.endFrameMicros;
}

void GR_D3D_SetDisplaySize(int w, int h)
{
    s_Device.displayWidth = w;
    s_Device.displayHeight = h;
    // From here on GR_SetInitialDisplaySize is ignored, so a late initial guess cannot replace the
    // size recorded by the view.
    s_Device.displayRecorded = true;
}

void GR_SetInitialDisplaySize(int w, int h)
{
    if (s_Device.displayRecorded) return;
    s_Device.displayWidth = w;
    s_Device.displayHeight = h;
}

int GR_D3D_GetDisplayWidth()
{
    return s_Device.displayWidth;
}
int GR_D3D_GetDisplayHeight()
{
    return s_Device.displayHeight;
}
int GR_D3D_GetDisplayFrequency()
{
    return 60;
}
int GR_D3D_GetColourDepth()
{
    return 32;
}
bool GR_D3D_SetDisplayMode(int, int, int, int)
{
    return true;
}
void GR_D3D_SetDisplayReset(int, int vsync)
{
    // The low byte alone is kept: 0x101 is stored as 1.
    s_Device.vsync = vsync & 0xFF;
}
int GR_D3D_GetVSync()
{
    return s_Device.vsync;
}
void GR_D3D_PrepareForMessage() {}
bool GR_D3D_ShadersSupported()
{
    return true;
}

void GR_D3D_CheckGLError(const char* label)
{
    // glGetError also clears the error it returns, so the same error is not reported again by the
    // next check.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) DebugConsole->Output("OpenGL Error: %s  -  0x%04X\n", label, error);
}

void GR_D3D_Shutdown()
{
    if (s_Device.whiteIndex >= 0) GR_Texture_Free(s_Device.whiteIndex);
    // Resetting the index keeps a second shutdown from freeing the same texture again.
    s_Device.whiteIndex = -1;
    s_Device.white = nullptr;
    GR_Surface_FreeAll();
    VertexBuffer_ReleaseAllGL();
}

void GR_D3D_ReleaseResources()
{
    // GL puts off deleting a program while it is in use, so it is unbound before the shader
    // objects are released.
    glUseProgram(0);
    ShaderManager_ReleaseGLObjects();
    FreeDefaultTexture();
    // The forcing is switched on for this one flush and off again straight after, so later flushes
    // behave normally.
    SetTextureForceFlush(true);
    GR_Texture_FlushAll(true);
    SetTextureForceFlush(false);
    Shader_ResetFFPrograms();
    ShaderManager_Shutdown();
}

bool GR_D3D_GetInterpolateOption()
{
    return s_Device.interpolate;
}
bool GR_D3D_GetKeepAspectOption()
{
    return s_Device.keepAspect;
}
bool GR_D3D_IsOrthographic()
{
    return s_Device.orthographic;
}

void GR_D3D_SetProjectionInfo(bool orthographic, float znear, float zfar)
{
    // Replaces what GR_D3D_SetView2D recorded; whichever of the two ran last is what
    // GR_D3D_GetProjectionInfo reports. No matrix is changed here.
    s_Device.orthographic = orthographic;
    s_Device.znear = znear;
    s_Device.zfar = zfar;
}

void GR_D3D_GetProjectionInfo(bool* orthographic, float* znear, float* zfar)
{
    *orthographic = s_Device.orthographic;
    *znear = s_Device.znear;
    *zfar = s_Device.zfar;
}

int GR_D3D_GetWhiteTextureIndex()
{
    return s_Device.whiteIndex;
}
SGLTexture* GR_D3D_GetWhiteTexture()
{
    return s_Device.white;
}

bool GR_GL_HasExtension(const char* name)
{
    const char* all = GLText(GL_EXTENSIONS);
    if (all == nullptr) return false;
    const size_t n = std::strlen(name);
    // A match counts only as a whole word between spaces or the ends of the list. GL_EXT_texture
    // is thus not found inside GL_EXT_texture3D, and the search goes on behind the partial match.
    for (const char* at = std::strstr(all, name); at != nullptr; at = std::strstr(at + n, name))
        if ((at == all || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
    return false;
}
