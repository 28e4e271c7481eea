#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"

#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/WindowControl.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>

#include <cstring>

unsigned char* GR_Screen_ReadPixels(int x, int y, int w, int h)
{
    if (w < 1 || h < 1) return nullptr;
    GR_Batch_Flush();
    const size_t row = static_cast<size_t>(w) * 4;
    auto* gl = static_cast<unsigned char*>(TK_ALLOC(row * static_cast<size_t>(h)));
    auto* out = static_cast<unsigned char*>(TK_ALLOC(row * static_cast<size_t>(h)));
    if (gl == nullptr || out == nullptr)
    {
        TK_FREE(gl);
        TK_FREE(out);
        return nullptr;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, GR_Window_GetCurrentHeight() - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gl);
    // GL rows run bottom-up; the block runs top-down.
    for (int i = 0; i < h; ++i)
        std::memcpy(out + static_cast<size_t>(i) * row, gl + static_cast<size_t>(h - 1 - i) * row, row);
    TK_FREE(gl);
    return out;
}
