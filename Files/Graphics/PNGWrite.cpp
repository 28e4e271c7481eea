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
    auto* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length) png_error(png, "short write");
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
} // namespace

bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height)
{
    if (fileName == nullptr || pixels == nullptr || width < 1 || height < 1) return false;
    File_CreateDirsForFile(fileName);
    FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) return false;

    bool ok = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr)
    {
        DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
    }
    else if (info == nullptr)
    {
        DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
    }
    else
    {
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int i = 0; i < height; ++i)
            rows[static_cast<size_t>(i)] = const_cast<png_bytep>(pixels) + static_cast<size_t>(i) * width * 4;
        ok = RunPhase(png, "[write_png_file] Error during init_io\n",
                      [&] { png_set_write_fn(png, file, WriteBlock, FlushNothing); }) &&
             RunPhase(png, "[write_png_file] Error during writing header\n",
                      [&]
                      {
                          png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                                       PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                                       PNG_FILTER_TYPE_DEFAULT);
                          png_write_info(png, info);
                      }) &&
             RunPhase(png, "[write_png_file] Error during writing bytes", [&] { png_write_image(png, rows.data()); }) &&
             RunPhase(png, "[write_png_file] Error during end of write", [&] { png_write_end(png, nullptr); });
    }
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    const bool closed = std::fclose(file) == 0;
    return ok && closed;
}
