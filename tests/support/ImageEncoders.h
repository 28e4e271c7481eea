#pragma once
// Encoders of small test images.
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

// A w x h JPEG at full quality whose every row is the one given (components bytes a pixel, in that colour space).
inline std::vector<uint8_t> EncodeJPEGOfRow(int w, int h, std::vector<uint8_t> row, int components, J_COLOR_SPACE space)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// A w x h JPEG of one grey level at full quality.
inline std::vector<uint8_t> EncodeGreyJPEG(int w, int h, uint8_t grey)
{
    return EncodeJPEGOfRow(w, h, std::vector<uint8_t>(static_cast<size_t>(w), grey), 1, JCS_GRAYSCALE);
}

inline int GifWriteToVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A screen of w x h with one image of iw x ih at (left, top) using indices from raster (rows top to bottom);
// transparent index or -1. Colour i of the screen's table is (30i, 20i, 10i); an image's own table, when asked for,
// has colour i as (10i, 20i, 30i). An interlaced image is written in its pass order.
inline std::vector<uint8_t> EncodeGIF(int w, int h, int left, int top, int iw, int ih,
                                      const std::vector<uint8_t>& raster, int transparent, bool globalMap = true,
                                      bool interlaced = false, bool imageMap = false)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWriteToVector, &error);
    GifColorType colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = {static_cast<GifByteType>(i * 30), static_cast<GifByteType>(i * 20),
                      static_cast<GifByteType>(i * 10)};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    EGifPutScreenDesc(gif, w, h, 8, 0, globalMap ? map : nullptr);
    if (transparent >= 0)
    {
        GraphicsControlBlock gcb = {};
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    GifColorType ownColours[8];
    for (int i = 0; i < 8; ++i)
        ownColours[i] = {static_cast<GifByteType>(i * 10), static_cast<GifByteType>(i * 20),
                         static_cast<GifByteType>(i * 30)};
    ColorMapObject* ownMap = imageMap ? GifMakeMapObject(8, ownColours) : nullptr;
    EGifPutImageDesc(gif, left, top, iw, ih, interlaced, ownMap);
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? kPassStart[pass] : 0; y < ih; y += interlaced ? kPassStep[pass] : 1)
            EGifPutLine(gif, const_cast<GifPixelType*>(raster.data() + y * iw), iw);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (ownMap != nullptr) GifFreeMapObject(ownMap);
    return out;
}

// A w x h JPEG of one RGB colour at full quality.
inline std::vector<uint8_t> EncodeColourJPEG(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < w; ++x)
        row.insert(row.end(), {r, g, b});
    return EncodeJPEGOfRow(w, h, std::move(row), 3, JCS_RGB);
}
