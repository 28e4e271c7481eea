#include "Mac_Runner/TKGLViewFunctions.h"

#include "Files/Graphics_API/ImageDecode.h"
#include "Files/IO/RawInput.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

// The injected keys only touch the raw state, so they work before the view exists too.
void Mac_FakeKeyDown(int key)
{
    if (g_pAppDelegate != nullptr)
        g_pAppDelegate->glView.fakeKeyDown(key);
    else
        IORaw_FakeKeyDown(key);
}

void Mac_FakeKeyUp(int key)
{
    if (g_pAppDelegate != nullptr)
        g_pAppDelegate->glView.fakeKeyUp(key);
    else
        IORaw_FakeKeyUp(key);
}

void Mac_SetWaitForVBlank(bool wait)
{
    if (g_pAppDelegate != nullptr) g_pAppDelegate->glView.setWaitForVBlank(wait);
}

MCWindow* Mac_GetWindow()
{
    return g_pAppDelegate != nullptr ? &g_pAppDelegate->window : nullptr;
}

MCOpenGLContext* Mac_GetGLContext()
{
    return g_pAppDelegate != nullptr ? g_pAppDelegate->glView.getContext() : nullptr;
}

namespace
{

constexpr uint32_t PVR_TAG = 0x21525650; // "PVR!" read little-endian
constexpr size_t PVR_HEADER_WORDS = 13;

uint32_t PVR_Word(const unsigned char* image, int index)
{
    const unsigned char* p = image + 4 * index;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void Mac_UploadPVRTexture(const unsigned char* image, size_t size)
{
    if (image == nullptr || size < 4 * PVR_HEADER_WORDS || PVR_Word(image, 11) != PVR_TAG) return;
    uint32_t headerSize = PVR_Word(image, 0);
    uint32_t height = PVR_Word(image, 1);
    uint32_t width = PVR_Word(image, 2);
    bool twoBit = PVR_Word(image, 6) == 2;
    if (headerSize > size || width == 0 || height == 0 || width > 16384 || height > 16384) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (!DecompressPVRTC(image + headerSize, size - headerSize, twoBit, static_cast<int>(width),
                         static_cast<int>(height), pixels.data()))
        return;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
}
