// IBuffer's surface transfers: a surface's pixels as RGBA rows into the buffer, and the buffer's bytes back into the
// surface's texture.
#include "Files/Buffer/IBuffer.h"

#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

// Copies either the whole surface or nothing. The rowGap bytes after a row are skipped and keep
// their content; the unnamed parameter has no effect.
void IBuffer::GetSurface(int surface, int, int offset, int rowGap)
{
    const SSurface* s = GR_Surface_Get(surface);
    if (s == nullptr || s->width < 1 || s->height < 1 || offset < 0) return;
    const int64_t row = 4 * static_cast<int64_t>(s->width);
    const int64_t pitch = row + rowGap;
    // No gap is needed after the last row: width 2, height 3 and rowGap 4 give rows of 8 at a
    // pitch of 12, ending at 36 - 4 = 32. A negative gap is refused because rows would overlap.
    if (pitch < row || static_cast<int64_t>(offset) + s->height * pitch - rowGap > m_Size) return;
    uint8_t* pixels = GR_Surface_ReadPixels(s->texture, 0, 0, s->width, s->height);
    if (pixels == nullptr) return;
    for (int r = 0; r < s->height; ++r)
        std::memcpy(m_pData + offset + r * pitch, pixels + r * row, static_cast<size_t>(row));
    NoteUsed(static_cast<int64_t>(offset) + s->height * pitch - rowGap);
    TK_FREE(pixels);
}

// Reads tightly packed rows, so there is no gap here, and the unnamed parameter is ignored.
void IBuffer::SetSurface(int surface, int offset, int)
{
    const SSurface* s = GR_Surface_Get(surface);
    if (s == nullptr || s->width < 1 || s->height < 1 || offset < 0) return;
    if (static_cast<int64_t>(offset) + 4 * static_cast<int64_t>(s->width) * s->height > m_Size) return;
    GR_Surface_WritePixels(m_pData + offset, s->texture, 0, 0, s->width, s->height);
}
