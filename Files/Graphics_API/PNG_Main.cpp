/*
 * Decodes PNG data through libpng into packed RGBA and keeps one decoded image at a time in
 * s_Held. GetPNGPixels fills that slot, optionally shrinks the image in place, and hands out a
 * pointer that stays valid until FreePNGPixels. getTextureInfo uses the same decoder setup on a
 * temporary probe and stops after the header. libpng errors come back by longjmp to the setjmp of
 * the running function, which destroys the decoder and logs a line.
 */
#include "Files/Support/Console.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/ImageDecode.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

int g_TextureGlobalScale = 1;

namespace
{
// Larger images cannot become GL textures anyway; the limit keeps a forged header from asking for terabytes.
constexpr png_uint_32 kMaxSide = 16384;

// Must start zeroed, so that DestroyDecoder can run at any stage of a decode. The source data is
// borrowed and not freed here, while pixels and rows are owned and come from malloc.
struct SHeldPNG
{
    png_structp png;
    png_infop info;
    png_infop endInfo;
    uint8_t* pixels;
    png_bytep* rows;
    int width;
    int height;
    bool error;
    const uint8_t* data;
    size_t size;
    size_t cursor;
};

// Null when no image is held; set only after a decode has succeeded.
SHeldPNG* s_Held = nullptr;

void ReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* held = static_cast<SHeldPNG*>(png_get_io_ptr(png));
    // The subtraction cannot wrap: the signature check demands at least 8 bytes and cursor starts
    // at 8. png_error does not return, so the copy is reached only when enough data is left.
    if (length > held->size - held->cursor) png_error(png, "read past the end of the image data");
    std::memcpy(out, held->data + held->cursor, length);
    held->cursor += length;
}

void ErrorCallback(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void WarningCallback(png_structp, png_const_charp) {}

// Clears each pointer it releases, so a second call does no harm.
void DestroyDecoder(SHeldPNG* held)
{
    if (held->png)
        png_destroy_read_struct(&held->png, held->info ? &held->info : nullptr,
                                held->endInfo ? &held->endInfo : nullptr);
    held->png = nullptr;
    held->info = held->endInfo = nullptr;
    std::free(held->pixels);
    std::free(held->rows);
    held->pixels = nullptr;
    held->rows = nullptr;
}

// May fail with some structs already made, so the caller must run DestroyDecoder on false as well.
bool CreateDecoder(SHeldPNG* held)
{
    held->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!held->png) return false;
    held->info = png_create_info_struct(held->png);
    held->endInfo = png_create_info_struct(held->png);
    if (!held->info || !held->endInfo) return false;
    png_set_user_limits(held->png, kMaxSide, kMaxSide);
    // HasSignature has already checked the first 8 bytes, so reading starts behind them and
    // png_set_sig_bytes tells libpng not to expect them.
    held->cursor = 8;
    png_set_read_fn(held->png, held, ReadCallback);
    png_set_sig_bytes(held->png, 8);
    return true;
}

bool HasSignature(const uint8_t* data, size_t size)
{
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

// Decodes the held image's source into RGBA rows; on failure everything made is destroyed.
bool ReadPNG(SHeldPNG* held)
{
    if (!HasSignature(held->data, held->size))
    {
        DebugConsole->Output("Not a PNG\n");
        DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        held->error = true;
        return false;
    }
    if (!CreateDecoder(held))
    {
        DestroyDecoder(held);
        held->error = true;
        DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    // Can only be set once the png struct exists. What the decode allocates is stored in held
    // rather than in locals, so this path can still find and free it after a jump.
    if (setjmp(png_jmpbuf(held->png)))
    {
        DestroyDecoder(held);
        held->error = true;
        DebugConsole->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    png_structp png = held->png;
    png_infop info = held->info;
    png_read_info(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    int colourType = png_get_color_type(png, info);
    bool paletteAlpha = false;
    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        png_bytep trans = nullptr;
        int transCount = 0;
        png_color_16p transColour = nullptr;
        paletteAlpha = png_get_tRNS(png, info, &trans, &transCount, &transColour) != 0;
    }
    // The conversions from here on bring every colour type to 8-bit RGBA. They must be requested
    // before png_read_update_info, which makes the row size reflect them.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte where the image has none. A palette with transparency is left out,
    // because its expansion to RGB already brings an alpha channel.
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_RGB ||
        (colourType == PNG_COLOR_TYPE_PALETTE && !paletteAlpha))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    png_set_interlace_handling(png);
    png_uint_32 width = 0, height = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    // Guards the four-bytes-per-pixel layout the callers rely on: a width of 100 must give rows of
    // 400 bytes.
    if (rowBytes != static_cast<size_t>(width) * 4) png_error(png, "unexpected row size");
    held->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * height));
    held->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!held->pixels || !held->rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        held->rows[y] = held->pixels + y * rowBytes;
    png_read_image(png, held->rows);
    held->width = static_cast<int>(width);
    held->height = static_cast<int>(height);
    return true;
}
} // namespace

// A looser test than the 8-byte one used for decoding, so data accepted here can still be refused
// by GetPNGPixels.
bool IsPNGData(const void* data, int size)
{
    static const uint8_t kTag[4] = {0x89, 'P', 'N', 'G'};
    return data && size >= 4 && std::memcmp(data, kTag, 4) == 0;
}

void getTextureInfo(SGLTexture* texture)
{
    SHeldPNG probe = {};
    probe.data = texture->source;
    probe.size = texture->sourceSize > 0 ? static_cast<size_t>(texture->sourceSize) : 0;
    if (!HasSignature(probe.data, probe.size))
    {
        DebugConsole->Output("Not a PNG\n");
        DebugConsole->Output("getTextureInfo :: a PNG error occured\n");
        return;
    }
    if (!CreateDecoder(&probe))
    {
        DestroyDecoder(&probe);
        DebugConsole->Output("getTextureInfo :: a PNG error occured\n");
        return;
    }
    if (setjmp(png_jmpbuf(probe.png)))
    {
        DestroyDecoder(&probe);
        DebugConsole->Output("getTextureInfo :: a PNG error occured\n");
        return;
    }
    // The texture is written only after this succeeds, so a damaged header leaves its fields as
    // they were.
    png_read_info(probe.png, probe.info);
    texture->width = static_cast<int>(png_get_image_width(probe.png, probe.info));
    texture->height = static_cast<int>(png_get_image_height(probe.png, probe.info));
    texture->format = 6;
    DestroyDecoder(&probe);
}

uint8_t* GetPNGPixels(const void* data, int size, int* width, int* height, bool scalable)
{
    // While an image is held, the data, size and scalable arguments are ignored; call
    // FreePNGPixels before asking for a different image.
    if (s_Held)
    {
        *width = s_Held->width;
        *height = s_Held->height;
        return s_Held->pixels;
    }
    SHeldPNG* held = static_cast<SHeldPNG*>(std::calloc(1, sizeof(SHeldPNG)));
    held->data = static_cast<const uint8_t*>(data);
    held->size = size > 0 ? static_cast<size_t>(size) : 0;
    if (!ReadPNG(held))
    {
        std::free(held);
        *width = *height = -1;
        return nullptr;
    }
    s_Held = held;
    if (scalable && g_TextureGlobalScale > 1)
    {
        int s = g_TextureGlobalScale;
        while (held->width > 1 && held->height >= 2)
        {
            // Shrinking in place works because each output pixel lands at or before the source
            // pixels still to be read.
            HalfTextureRGBA(held->width / 2, held->height / 2, held->pixels, held->width, held->height, held->pixels);
            held->width /= 2;
            held->height /= 2;
            // Halves once for a scale of 2 or 3, twice for 4 to 7: a scale of 4 halves, drops to
            // 2, halves again and stops. A side of one pixel ends it sooner.
            if (s <= 3) break;
            s /= 2;
        }
    }
    *width = held->width;
    *height = held->height;
    return held->pixels;
}

// Invalidates the pointer GetPNGPixels returned; callers must not free that pointer themselves.
void FreePNGPixels()
{
    if (!s_Held) return;
    DestroyDecoder(s_Held);
    std::free(s_Held);
    s_Held = nullptr;
}

void HalfTextureRGBA(int dstWidth, int dstHeight, uint8_t* dst, int srcWidth, int srcHeight, const uint8_t* src)
{
    if (dstWidth <= 0 || dstHeight <= 0) return;
    // Source step per output pixel in 16.16 fixed point. Going from 5 columns to 2 gives 163840,
    // or 2.5, so the outputs start at source columns 0 and 2.
    int xstep = static_cast<int>(static_cast<int64_t>(srcWidth) * 65536 / dstWidth);
    int ystep = static_cast<int>(static_cast<int64_t>(srcHeight) * 65536 / dstHeight);
    for (int j = 0; j < dstHeight; ++j)
    {
        int sy = static_cast<int>((static_cast<int64_t>(j) * ystep) >> 16);
        // On the last row or column the neighbour is the pixel itself, which keeps the reads
        // inside the source.
        int sy1 = sy + 1 < srcHeight ? sy + 1 : sy;
        const uint8_t* row0 = src + static_cast<size_t>(sy) * srcWidth * 4;
        const uint8_t* row1 = src + static_cast<size_t>(sy1) * srcWidth * 4;
        uint8_t* out = dst + static_cast<size_t>(j) * dstWidth * 4;
        for (int i = 0; i < dstWidth; ++i)
        {
            int sx = static_cast<int>((static_cast<int64_t>(i) * xstep) >> 16);
            int sx1 = sx + 1 < srcWidth ? sx + 1 : sx;
            // Averages a 2x2 block for each channel, alpha included, rounding down: 10, 11, 11 and
            // 11 give 10.
            for (int c = 0; c < 4; ++c)
                out[i * 4 + c] = static_cast<uint8_t>(
                    (row0[sx * 4 + c] + row0[sx1 * 4 + c] + row1[sx * 4 + c] + row1[sx1 * 4 + c]) / 4);
        }
    }
}
