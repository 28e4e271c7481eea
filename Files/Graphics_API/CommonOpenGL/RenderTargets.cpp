/*
 * Keeps a stack of render targets whose top entry describes where drawing goes, and makes the GL
 * framebuffers that textures need to be drawn into. The usual path is a push, which copies the top
 * entry, then SetSurfaceTarget to point that copy at a texture, then ResetSurfaceTarget to bind
 * the entry below and pop. The push and PopRenderTarget move only the index and leave GL's binding
 * alone. Window values are read lazily by Probe, so ResetRenderTargets merely clears the state.
 * The bound framebuffer, target size and vertical flip sign are shared state that these calls keep
 * in step with the stack.
 */
#include "Files/Support/Console.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace
{
// Upper bound on the colour slots used, whatever the driver offers; it also sizes the arrays in
// each entry.
constexpr int kSlots = 4;

struct SRenderTarget
{
    // 0 stands for the window and -1 for no framebuffer.
    int framebuffer;
    // GL texture names attached to slots 1 and up, 0 for an empty slot. Slot 0 stays 0 here,
    // because its texture is implied by the framebuffer itself.
    int colourTargets[kSlots];
    int width;
    int height;
};

SRenderTarget s_Stack[RENDER_TARGET_STACK];
// Index of the top entry, from 0 to RENDER_TARGET_STACK - 1; entry 0 is the window once Probe has
// run.
int s_Index = 0;
bool s_Probed = false;
int s_SlotCount = 1;
GLint s_WindowDrawBuffer = GL_BACK;
// The value last passed to BindFramebuffer, which can be -1 although GL then has framebuffer 0
// bound.
int s_BoundFramebuffer = 0;
int s_TargetWidth = 0;
int s_TargetHeight = 0;
// One copy shared by all levels, holding the viewport of the latest PushSurfaceTarget.
int s_SavedViewport[4] = {};
// Set just before a BindFramebuffer call so that a bind of -1 can be traced to the place it came
// from.
const char* s_DebugFile = "";
int s_DebugLine = 0;

// The first use of the stack probes the colour attachments and resets it to the window.
void Probe()
{
    if (s_Probed) return;
    s_Probed = true;
    GLint attachments = 1;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    // Clamped to 1 to kSlots: a driver reporting 8 attachments gives 4, and one reporting 0 gives
    // 1.
    s_SlotCount = attachments < 1 ? 1 : (attachments > kSlots ? kSlots : attachments);
    // GL_DRAW_BUFFER belongs to the bound framebuffer, so the first probe has to happen while the
    // window's is bound. That is why the callers probe before binding anything of their own.
    glGetIntegerv(GL_DRAW_BUFFER, &s_WindowDrawBuffer);
    if (s_WindowDrawBuffer == GL_NONE) s_WindowDrawBuffer = GL_BACK;
    s_Index = 0;
    s_Stack[0] = {0, {0, 0, 0, 0}, GR_Window_GetWidth(), GR_Window_GetHeight()};
    s_TargetWidth = s_Stack[0].width;
    s_TargetHeight = s_Stack[0].height;
}

// Works on whichever framebuffer is bound, so it must run before the entry's framebuffer is
// replaced. Slot 0 keeps its texture, as that attachment belongs to the framebuffer for good.
void DetachExtraTargets(SRenderTarget& entry)
{
    if (entry.framebuffer == 0 || entry.framebuffer == -1) return;
    for (int i = 1; i < s_SlotCount; ++i)
    {
        if (entry.colourTargets[i] != 0)
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
            entry.colourTargets[i] = 0;
        }
    }
}
} // namespace

// Makes no GL calls; the sizes of -1 hold until the next Probe reads the window again.
void ResetRenderTargets()
{
    for (SRenderTarget& e : s_Stack)
        e = {0, {0, 0, 0, 0}, -1, -1};
    s_Index = 0;
    s_Probed = false;
    s_BoundFramebuffer = 0;
    g_VerticalFlipSign = 1;
}

// Binds through here keep s_BoundFramebuffer right; CreateTexture relies on it to return to the
// earlier target.
void BindFramebuffer(int framebuffer)
{
    if (framebuffer == -1) DebugConsole->Output("File: %s\n, Line: %d\n\n", s_DebugFile, s_DebugLine);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer == -1 ? 0 : static_cast<GLuint>(framebuffer));
    s_BoundFramebuffer = framebuffer;
}

// Gives a texture that already has a GL name its own framebuffer with depth or stencil storage,
// clears it, and binds the previous framebuffer again. The texture stays bound to GL_TEXTURE_2D
// afterwards.
void CreateTexture(SGLTexture* t, int width, int height)
{
    if (!t || t->glName == -1) return;
    Probe();
    int previous = s_BoundFramebuffer;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    t->framebuffer = static_cast<int>(fb);
    s_DebugFile = __FILE__;
    s_DebugLine = __LINE__;
    BindFramebuffer(t->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(t->glName), 0);
    if (!GR_Surface_GetDepthEnabled())
    {
        // surface_depth_disable: no depth buffer, only the stencil.
        GLuint stencil = 0;
        glGenRenderbuffers(1, &stencil);
        t->stencilBuffer = static_cast<int>(stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    }
    else
    {
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        t->depthBuffer = static_cast<int>(depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // One packed renderbuffer serves both depth and stencil where the device has it. Otherwise
        // depth gets its own, with 24 or 16 bits, and stencil a second one only if separateStencil
        // is set.
        if (g_DeviceCaps.packedDepthStencil)
        {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        else
        {
            glRenderbufferStorage(GL_RENDERBUFFER, g_DeviceCaps.depth24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                                  width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            if (g_DeviceCaps.separateStencil)
            {
                GLuint stencil = 0;
                glGenRenderbuffers(1, &stencil);
                t->stencilBuffer = static_cast<int>(stencil);
                DebugConsole->Output("StencilID: %d\n", t->stencilBuffer);
                glBindRenderbuffer(GL_RENDERBUFFER, stencil);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
            }
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    // The scissor test would limit glClear, so it is off for the clear and turned on again
    // afterwards.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    int px, py, pw, ph;
    GR_D3D_GetViewport(&px, &py, &pw, &ph);
    GR_D3D_ApplyViewport(px, py, pw, ph);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        DebugConsole->Output("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, status);
    BindFramebuffer(previous);
}

// False, with nothing changed, when the stack is full. The new top starts as a copy, so drawing
// goes on to the same target until another is set.
bool PushRenderTarget()
{
    Probe();
    if (s_Index >= RENDER_TARGET_STACK - 1) return false;
    s_Stack[s_Index + 1] = s_Stack[s_Index];
    ++s_Index;
    return true;
}

bool PushSurfaceTarget()
{
    Probe();
    glGetIntegerv(GL_VIEWPORT, s_SavedViewport);
    return PushRenderTarget();
}

void GetSavedSurfaceViewport(int* viewport)
{
    for (int i = 0; i < 4; ++i)
        viewport[i] = s_SavedViewport[i];
}

void PopRenderTarget()
{
    Probe();
    if (s_Index > 0) --s_Index;
}

// Replaces the top entry instead of pushing, so a caller that wants the old target back pushes
// first.
void SetFramebufferTarget(int framebuffer, int width, int height)
{
    Probe();
    SRenderTarget& entry = s_Stack[s_Index];
    DetachExtraTargets(entry);
    s_DebugFile = __FILE__;
    s_DebugLine = __LINE__;
    BindFramebuffer(framebuffer);
    entry.framebuffer = framebuffer;
    entry.width = width;
    entry.height = height;
    s_TargetWidth = width;
    s_TargetHeight = height;
    SetDrawBuffers();
}

// Slot 0 switches to the texture's own framebuffer, while higher slots attach the texture to the
// framebuffer already bound. Slot 0 therefore comes first: setting it detaches the extra slots.
// The batch is flushed so that queued vertices still reach the old target.
bool SetSurfaceTarget(int slot, SGLTexture* t)
{
    GR_Batch_Flush();
    Probe();
    if (slot < 0 || slot >= s_SlotCount || !t) return false;
    LoadTexture(t, true, -1);
    SRenderTarget& entry = s_Stack[s_Index];
    if (slot == 0)
    {
        if (t->framebuffer != -1)
        {
            SetFramebufferTarget(t->framebuffer, t->width, t->height);
            g_VerticalFlipSign = -1;
        }
    }
    else if (entry.framebuffer != 0 && entry.framebuffer != -1 && t->glName != -1)
    {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + slot, GL_TEXTURE_2D,
                               static_cast<GLuint>(t->glName), 0);
        entry.colourTargets[slot] = t->glName;
        SetDrawBuffers();
    }
    return true;
}

// Fails on the window's entry, since nothing lies below it. Extras are detached while the top's
// framebuffer is still bound, and only then is the one below bound.
bool ResetSurfaceTarget()
{
    Probe();
    if (s_Index == 0) return false;
    GR_Batch_Flush();
    DetachExtraTargets(s_Stack[s_Index]);
    const SRenderTarget& below = s_Stack[s_Index - 1];
    s_DebugFile = __FILE__;
    s_DebugLine = __LINE__;
    BindFramebuffer(below.framebuffer);
    s_TargetWidth = below.width;
    s_TargetHeight = below.height;
    --s_Index;
    // Tested after the decrement: going from 3 to 2 keeps the sign, going from 2 to 1 sets it to
    // 1.
    if (s_Index < 2) g_VerticalFlipSign = 1;
    SetDrawBuffers();
    return true;
}

// Draw buffers are state of the bound framebuffer, so this follows each bind or attachment change.
void SetDrawBuffers()
{
    const SRenderTarget& entry = s_Stack[s_Index];
    if (entry.framebuffer == 0)
    {
        glDrawBuffer(static_cast<GLenum>(s_WindowDrawBuffer));
        return;
    }
    GLenum buffers[kSlots] = {GL_COLOR_ATTACHMENT0};
    int count = 1;
    // The list is packed: with slots 0 and 2 filled it holds attachments 0 and 2 with a count of
    // 2, and fragment output 1 goes to slot 2.
    for (int i = 1; i < s_SlotCount; ++i)
        if (entry.colourTargets[i] != 0) buffers[count++] = GL_COLOR_ATTACHMENT0 + i;
    glDrawBuffers(count, buffers);
}

int GetRenderTargetIndex()
{
    return s_Index;
}
int GetCurrentFramebuffer()
{
    return s_BoundFramebuffer;
}

void GetCurrentTargetSize(int* width, int* height)
{
    Probe();
    *width = s_TargetWidth;
    *height = s_TargetHeight;
}

bool IsTextureCurrentTarget(const SGLTexture* t)
{
    const SRenderTarget& entry = s_Stack[s_Index];
    // The test for -1 keeps a texture without a framebuffer from matching an entry that has none
    // either.
    if (t->framebuffer != -1 && entry.framebuffer == t->framebuffer) return true;
    for (int i = 1; i < kSlots; ++i)
        if (entry.colourTargets[i] != 0 && entry.colourTargets[i] == t->glName) return true;
    return false;
}
