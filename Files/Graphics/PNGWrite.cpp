#include "Files/Graphics/PNGWrite.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace
{
void WriteBlock(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// One phase of the write under its own long-jump point; the message names the phase that failed.
template <typename Phase> bool RunPhase(png_structp png, const char* failure, Phase phase)
{
    if (setjmp(png_jmpbuf(png)))
    {
        DebugConsole->Output("%s", failure);
        return false;
    }
    phase();
    return true;
}

// Encodes the pixels as an 8-bit RGBA PNG into out; each failure names its phase on the debug console.
bool Encode(const unsigned char* pixels, int width, int height, bool bitmapForm, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
    {
        DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int i = 0; i < height; ++i)
        rows[static_cast<size_t>(i)] = const_cast<png_bytep>(pixels) + static_cast<size_t>(i) * width * 4;
    const bool ok =
        RunPhase(png, "[write_png_file] Error during init_io\n",
                 [&] { png_set_write_fn(png, out, WriteBlock, FlushNothing); }) &&
        RunPhase(png, "[write_png_file] Error during writing header\n",
                 [&]
                 {
                     png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                                  PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                                  PNG_FILTER_TYPE_DEFAULT);
                     png_write_info(png, info);
                 }) &&
        RunPhase(png,
                 bitmapForm ? "[write_png_file] Error during writing bytes\n"
                            : "[write_png_file] Error during writing bytes",
                 [&] { png_write_image(png, rows.data()); }) &&
        RunPhase(png,
                 bitmapForm ? "[write_png_file] Error during end of write\n"
                            : "[write_png_file] Error during end of write",
                 [&] { png_write_end(png, nullptr); });
    png_destroy_write_struct(&png, &info);
    return ok;
}
} // namespace

bool PNG_WriteSaveAreaFile(const char* fileName, const unsigned char* pixels, int width, int height, bool bitmapForm)
{
    if (fileName == nullptr || pixels == nullptr || width < 1 || height < 1) return false;
    // Script names reach only the save area: an absolute or climbing name outside it maps to nothing.
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, fileName);
    if (path[0] == '\0')
    {
        if (bitmapForm) DebugConsole->Output("[write_png_file] File %s could not be opened for writing\n", fileName);
        return false;
    }
    std::vector<uint8_t> file;
    if (!Encode(pixels, width, height, bitmapForm, &file)) return false;
    // The whole file goes in at once (missing folders made), so a failed write leaves nothing half written.
    if (LoadSave_WriteSaveFile(path, file.data(), static_cast<int32_t>(file.size()))) return true;
    if (bitmapForm) DebugConsole->Output("[write_png_file] File %s could not be opened for writing\n", fileName);
    return false;
}

bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height)
{
    return PNG_WriteSaveAreaFile(fileName, pixels, width, height, false);
}
