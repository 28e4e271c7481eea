/*
 * Writes page entries and texture pages, and encodes pixels as PNG. Both chunk writers emit their
 * pointer table before the records it points at, using labels that are bound later. The labels
 * returned by GD_WriteTpag let other chunks refer to the page entries.
 */
#include "gamedata/TexturePageWriter.h"

#include <png.h>

std::vector<SGDTarget> GD_WriteTpag(CGameDataWriter& writer, const std::vector<SGDPageEntry>& entries)
{
    CGDChunk& chunk = writer.AddChunk("TPAG");
    chunk.U32(static_cast<uint32_t>(entries.size()));
    std::vector<SGDTarget> labels;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        labels.push_back(writer.NewLabel());
        chunk.Ptr(labels.back());
    }
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const SGDPageEntry& e = entries[i];
        chunk.Bind(labels[i]);
        // Eleven 16-bit words make 22 bytes, and the entries are packed, with padding after the
        // last one. The cast keeps the bits, so -1 is written as 0xFFFF.
        for (int16_t v : {e.x, e.y, e.w, e.h, e.xoff, e.yoff, e.cropW, e.cropH, e.origW, e.origH, e.tex})
            chunk.U16(static_cast<uint16_t>(v));
    }
    chunk.Align(4);
    return labels;
}

CGDChunk& GD_WriteTxtr(CGameDataWriter& writer, const std::vector<SGDTexturePage>& pages, bool newFormat)
{
    CGDChunk& chunk = writer.AddChunk("TXTR");
    chunk.U32(static_cast<uint32_t>(pages.size()));
    std::vector<SGDTarget> entries, images;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        entries.push_back(writer.NewLabel());
        // An absent page still gets an entry with its flags, so page numbers do not shift.
        images.push_back(pages[i].present ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < pages.size(); ++i)
    {
        chunk.Bind(entries[i]);
        chunk.U32(pages[i].flags);
        if (newFormat) chunk.U32(pages[i].mip);
        chunk.Ptr(images[i]);
    }
    for (size_t i = 0; i < pages.size(); ++i)
    {
        if (!pages[i].present) continue;
        chunk.Align(4);
        chunk.Bind(images[i]);
        chunk.Bytes(pages[i].image.data(), pages[i].image.size());
    }
    chunk.Align(4);
    return chunk;
}

std::vector<uint8_t> GD_EncodePNG(int width, int height, const std::vector<uint8_t>& rgba)
{
    // libpng cannot see the vector's size, so it is checked here: a 2 x 2 image needs 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return {};
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng just reports the size needed. The row stride of 0 means tightly
    // packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}
