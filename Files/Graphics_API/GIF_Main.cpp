#include "Files/Graphics_API/ImageDecode.h"

#include <gif_lib.h>

#include <cstring>

namespace
{
constexpr size_t kMaxPixels = size_t(16384) * 16384;

struct SGifCursor
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Copies at most what is left of the data; a short read makes giflib report an error.
int ReadCallback(GifFileType* gif, GifByteType* out, int length)
{
    auto* cursor = static_cast<SGifCursor*>(gif->UserData);
    if (length <= 0) return 0;
    size_t left = cursor->size - cursor->position;
    size_t n = static_cast<size_t>(length) < left ? static_cast<size_t>(length) : left;
    std::memcpy(out, cursor->data + cursor->position, n);
    cursor->position += n;
    return static_cast<int>(n);
}

int TransparentIndex(const SavedImage& image)
{
    int index = -1;
    for (int i = 0; i < image.ExtensionBlockCount; ++i)
    {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && (block.Bytes[0] & 1))
            index = block.Bytes[3];
    }
    return index;
}
} // namespace

uint8_t* ReadGIF(const void* data, int size, int* width, int* height)
{
    if (!data || size <= 0) return nullptr;
    SGifCursor cursor = {static_cast<const uint8_t*>(data), static_cast<size_t>(size), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, ReadCallback, &error);
    if (!gif) return nullptr;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || gif->SWidth <= 0 || gif->SHeight <= 0)
    {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : image.ImageDesc.ColorMap;
    size_t w = static_cast<size_t>(gif->SWidth), h = static_cast<size_t>(gif->SHeight);
    if (!map || !image.RasterBits || w * h > kMaxPixels)
    {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    uint8_t* pixels = GR_AllocPixels(w * h * 4, true);
    if (!pixels)
    {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    int transparent = TransparentIndex(image);
    const GifImageDesc& desc = image.ImageDesc;
    // The first image may be smaller than the logical screen: it is placed at its offset and clipped; the rest
    // of the screen stays transparent black.
    for (int y = 0; y < desc.Height; ++y)
    {
        long sy = static_cast<long>(desc.Top) + y;
        if (sy < 0 || sy >= static_cast<long>(h)) continue;
        for (int x = 0; x < desc.Width; ++x)
        {
            long sx = static_cast<long>(desc.Left) + x;
            if (sx < 0 || sx >= static_cast<long>(w)) continue;
            int index = image.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(desc.Width) + x];
            if (index >= map->ColorCount) continue;
            uint8_t* px = pixels + (static_cast<size_t>(sy) * w + static_cast<size_t>(sx)) * 4;
            px[0] = map->Colors[index].Red;
            px[1] = map->Colors[index].Green;
            px[2] = map->Colors[index].Blue;
            px[3] = index == transparent ? 0 : 0xFF;
        }
    }
    DGifCloseFile(gif, &error);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return pixels;
}
