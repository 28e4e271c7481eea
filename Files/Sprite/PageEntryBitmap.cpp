/*
 * Copies one frame out of a texture page into a bitmap of its own and adjusts the page entry that
 * will draw it. PageEntry_ReadBitmap shrinks the frame by PageEntry_Scale, and
 * PageEntry_ApplyScale multiplies the crop size back up.
 */
#include "Files/Sprite/PageEntryBitmap.h"

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/ImageDecode.h"

#include <algorithm>
#include <vector>

int PageEntry_Scale(const TKTPageEntry* e)
{
    // A crop width of 200 over a source width of 100 gives 2.
    return e != nullptr && e->w > 0 ? std::max(1, e->cropW / e->w) : 1;
}

CBitmap32* PageEntry_ReadBitmap(const TKTPageEntry* e)
{
    SGLTexture* page = e != nullptr ? GR_Texture_GetGLTexture(e->tex) : nullptr;
    bool mustFree = false;
    const uint32_t* pagePixels = page != nullptr ? GetTexturePixels(page, &mustFree) : nullptr;
    // The null test must stay first: it covers a null entry and a null page, which the later tests
    // dereference.
    if (pagePixels == nullptr || e->w < 1 || e->h < 1 || e->x < 0 || e->y < 0 || e->x + e->w > page->width ||
        e->y + e->h > page->height)
    {
        if (mustFree) FreePNGPixels();
        return nullptr;
    }
    const int k = PageEntry_Scale(e);
    const int fw = std::max(e->origW / k, 0), fh = std::max(e->origH / k, 0);
    std::vector<uint32_t> frame(static_cast<size_t>(fw) * static_cast<size_t>(fh), 0u);
    const int ox = e->xoff / k, oy = e->yoff / k;
    // A negative offset skips the pixels that would land before the frame, so -3 starts at source
    // row 3.
    for (int y = std::max(0, -oy); y < e->h && oy + y < fh; ++y)
        for (int x = std::max(0, -ox); x < e->w && ox + x < fw; ++x)
            frame[static_cast<size_t>(oy + y) * fw + static_cast<size_t>(ox + x)] =
                pagePixels[static_cast<size_t>(e->y + y) * page->width + static_cast<size_t>(e->x + x)];
    if (mustFree) FreePNGPixels();
    return Bitmap32_FromPixels(fw, fh, frame.data());
}

void PageEntry_ApplyScale(TKTPageEntry* e, int scale)
{
    e->cropW = static_cast<int16_t>(e->cropW * scale);
    e->cropH = static_cast<int16_t>(e->cropH * scale);
    e->origW = e->cropW;
    e->origH = e->cropH;
}
