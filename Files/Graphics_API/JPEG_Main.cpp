/*
 * Decodes a JPEG held in memory into a new block of four-byte pixels. libjpeg pulls its input
 * through the source callbacks here, and a fatal error jumps back to the setjmp in ReadJPEG, which
 * releases everything and returns null. Each scanline is decoded into a one-row buffer and then
 * widened into the output. Width and height are written only on success.
 */
#include "Files/Graphics_API/ImageDecode.h"

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace
{
constexpr size_t kMaxPixels = size_t(16384) * 16384;
const JOCTET kFakeEOI[2] = {0xFF, JPEG_EOI};

// The manager must stay the first member: ErrorExit gets only a pointer to it and casts that back
// to the whole struct.
struct SJpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg requires that this handler never return, and its default one ends the process, so
// control jumps out to ReadJPEG instead.
void ErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<SJpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

void OutputMessage(j_common_ptr) {}

// Here too the manager must come first, since FillInputBuffer casts info->src to this type.
struct SMemorySource
{
    jpeg_source_mgr manager;
    bool exhausted;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The data is all there is: past its end the decoder sees an end-of-image marker, so it stops instead of
// reading beyond the buffer.
boolean FillInputBuffer(j_decompress_ptr info)
{
    reinterpret_cast<SMemorySource*>(info->src)->exhausted = true;
    info->src->next_input_byte = kFakeEOI;
    info->src->bytes_in_buffer = sizeof kFakeEOI;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr* src = info->src;
    // Skipping more than is left ends the input: with 10 bytes in the buffer, a skip of 50
    // supplies the end-of-image marker.
    if (static_cast<size_t>(count) > src->bytes_in_buffer)
    {
        FillInputBuffer(info);
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}
} // namespace

uint8_t* ReadJPEG(const void* data, int size, int* width, int* height)
{
    if (!data || size <= 0) return nullptr;
    jpeg_decompress_struct info;
    SJpegError error;
    SMemorySource memory = {};
    jpeg_source_mgr& source = memory.manager;
    // Written between setjmp and longjmp, so kept volatile.
    uint8_t* volatile pixels = nullptr;
    JSAMPLE* volatile row = nullptr;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ErrorExit;
    error.manager.output_message = OutputMessage;
    // Armed before the decompressor is created, because creation can already fail; the zeroed info
    // lets the destroy call cope with a half-made object.
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        GR_FreePixels(pixels);
        GR_FreePixels(row);
        return nullptr;
    }
    jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    source.next_input_byte = static_cast<const JOCTET*>(data);
    source.bytes_in_buffer = static_cast<size_t>(size);
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    info.src = &source;
    int status;
    // Tables-only headers are skipped until the image header; data that ends first has no image.
    do
    {
        // Without the exhausted test, data holding nothing but tables would loop here for ever,
        // each pass fed another end marker.
        status = jpeg_read_header(&info, FALSE);
    } while (status == JPEG_HEADER_TABLES_ONLY && !memory.exhausted);
    if (status != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    size_t w = info.output_width, h = info.output_height;
    int components = info.output_components;
    if (w == 0 || h == 0 || w * h > kMaxPixels)
    {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    row = static_cast<JSAMPLE*>(GR_AllocPixels(w * static_cast<size_t>(components), false));
    pixels = GR_AllocPixels(w * h * 4, true);
    // Takes the error path above, so whichever of the two blocks was made is released there.
    if (!row || !pixels) std::longjmp(error.jump, 1);
    while (info.output_scanline < info.output_height)
    {
        // Worked out before the read, which advances output_scanline.
        uint8_t* out = pixels + static_cast<size_t>(info.output_scanline) * w * 4;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) std::longjmp(error.jump, 1);
        for (size_t x = 0; x < w; ++x)
        {
            const JSAMPLE* in = row + x * static_cast<size_t>(components);
            uint8_t* px = out + x * 4;
            if (components == 1)
            {
                px[0] = px[1] = px[2] = in[0];
                px[3] = 0xFF;
            }
            else if (components == 3)
            {
                px[0] = in[0];
                px[1] = in[1];
                px[2] = in[2];
                px[3] = 0xFF;
            }
            else if (components == 4)
            {
                std::memcpy(px, in, 4);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    GR_FreePixels(row);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return pixels;
}
