#include "Files/Graphics_API/ImageDecode.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// Reads one extension record to its end; a graphics control block with its transparency flag set gives the
// transparent index. False when the record is damaged.
bool ReadExtension(GifFileType* gif, int* transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4)
        *transparent = (block[1] & 1) ? block[4] : -1;
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

// Decodes the first image's rows one at a time (interlaced ones in their pass order) and copies the part that lies on
// the logical screen: the image's declared size costs one row of memory, and a row the data does not hold ends the
// decode. The rest of the screen stays transparent black.
bool DecodeFirstImage(GifFileType* gif, const ColorMapObject& map, int transparent, uint8_t* pixels, size_t w, size_t h)
{
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) return false;
    std::vector<GifPixelType> row(static_cast<size_t>(desc.Width));
    const long left = std::max<long>(desc.Left, 0);
    const long right = std::min<long>(static_cast<long>(desc.Left) + desc.Width, static_cast<long>(w));
    auto place = [&](int y)
    {
        const long sy = static_cast<long>(desc.Top) + y;
        if (sy < 0 || sy >= static_cast<long>(h)) return;
        for (long sx = left; sx < right; ++sx)
        {
            const int index = row[static_cast<size_t>(sx - desc.Left)];
            if (index >= map.ColorCount) continue;
            uint8_t* px = pixels + (static_cast<size_t>(sy) * w + static_cast<size_t>(sx)) * 4;
            px[0] = map.Colors[index].Red;
            px[1] = map.Colors[index].Green;
            px[2] = map.Colors[index].Blue;
            px[3] = index == transparent ? 0 : 0xFF;
        }
    };
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = desc.Interlace ? kPassStart[pass] : 0; y < desc.Height; y += desc.Interlace ? kPassStep[pass] : 1)
        {
            if (DGifGetLine(gif, row.data(), desc.Width) != GIF_OK) return false;
            place(y);
        }
    return true;
}
} // namespace

uint8_t* ReadGIF(const void* data, int size, int* width, int* height)
{
    if (!data || size <= 0) return nullptr;
    SGifCursor cursor = {static_cast<const uint8_t*>(data), static_cast<size_t>(size), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, ReadCallback, &error);
    if (!gif) return nullptr;
    const size_t w = gif->SWidth > 0 ? static_cast<size_t>(gif->SWidth) : 0;
    const size_t h = gif->SHeight > 0 ? static_cast<size_t>(gif->SHeight) : 0;
    uint8_t* pixels = nullptr;
    bool decoded = false;
    int transparent = -1;
    // Only the first image is read: the records before it are skipped but for the transparency of a graphics control
    // block, and nothing after it is looked at.
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (w > 0 && h > 0 && w * h <= kMaxPixels && DGifGetRecordType(gif, &type) == GIF_OK)
    {
        if (type == EXTENSION_RECORD_TYPE)
        {
            if (!ReadExtension(gif, &transparent)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
        // The image's own colour table wins over the screen's.
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        if (map == nullptr) break;
        pixels = GR_AllocPixels(w * h * 4, true);
        decoded = pixels != nullptr && DecodeFirstImage(gif, *map, transparent, pixels, w, h);
        break;
    }
    DGifCloseFile(gif, &error);
    if (!decoded)
    {
        GR_FreePixels(pixels);
        return nullptr;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return pixels;
}
