// Reading vector data into a sprite: the dictionary of shapes and bitmaps, the timeline and the collision masks.
// The data may come from a downloaded ".tks" file, so every count and offset is checked against what is left of the
// block, and every stored index against the table it indexes.
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteVector.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Support/Console.h"
#include "Files/Support/FileBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include <zlib.h>

namespace
{
// Parses one block of vector data into a sprite, with SWF_ReadData in charge. It frees the old
// data, reads the header, then the dictionary, then the timeline, in that order because bitmap
// fills and timeline objects refer to dictionary items by position. Each read goes through an
// SReader whose failure flag stays set, so the functions read several values and test once. If
// anything fails, the vector data built so far is freed; otherwise the size, box, origin, radius
// and masks of the sprite are set from it.
constexpr int kMaxMaskSide = 16384;

// A bounded little-endian reader over one block: any read past its end marks it failed and gives zeros.
struct SReader
{
    // Start of the unread bytes, with left counting them; the two always move together. The reader
    // does not own the block.
    const uint8_t* p;
    size_t left;
    bool ok = true;

    bool Need(size_t bytes)
    {
        // Once ok is false it stays false, so later reads also give zeros and one test after a
        // series is enough.
        if (!ok || bytes > left) ok = false;
        return ok;
    }
    uint32_t U32()
    {
        if (!Need(4)) return 0;
        uint32_t v;
        // Copied byte by byte because the position need not be aligned to four bytes.
        std::memcpy(&v, p, 4);
        p += 4;
        left -= 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // Returns a pointer into the block, not a copy, so it is good only while the caller keeps the
    // data.
    const uint8_t* Bytes(size_t n)
    {
        if (!Need(n)) return nullptr;
        const uint8_t* at = p;
        p += n;
        left -= n;
        return at;
    }
    // A count of records of the given size that must fit what is left.
    uint32_t Count(size_t recordBytes)
    {
        const uint32_t n = U32();
        // Dividing avoids the overflow that multiplying the count could cause, and refusing here
        // keeps a false count from driving a huge allocation. With 100 bytes left and records of
        // 8, at most 12 are accepted. Failure gives 0, so the caller's loop does not run.
        if (ok && recordBytes > 0 && n > left / recordBytes) ok = false;
        return ok ? n : 0;
    }
};

// Twips to pixels, held within +-1e9 (NaN gives 0) so that boxes and sizes made from them convert to integers.
float Pixels(float twips)
{
    const float v = twips * 0.05f;
    return std::isfinite(v) ? std::clamp(v, -1e9f, 1e9f) : 0.0f;
}

// Rounds up to a multiple of four: 5 becomes 8, while 8 and 0 stay.
size_t Padded(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// Six stored floats (m00, m10, m30, m01, m11, m31) into a 4 x 4 row-vector matrix.
void ReadMatrix(SReader& r, float* m)
{
    std::fill(m, m + 16, 0.0f);
    // The file stores the three factors of x first, then those of y, whereas the matrix keeps them
    // four elements apart. Hence the order 0, 4, 12 and then 1, 5, 13.
    m[0] = r.F32();
    m[4] = r.F32();
    m[12] = r.F32();
    m[1] = r.F32();
    m[5] = r.F32();
    m[13] = r.F32();
    m[10] = m[15] = 1.0f;
}

void ReadPoints(SReader& r, uint32_t count, std::vector<SWF_Point>* out)
{
    // Allocates before reading, so the caller must already have checked the count against the
    // bytes left.
    out->resize(count);
    for (SWF_Point& pt : *out)
    {
        pt.x = r.F32();
        pt.y = r.F32();
    }
}

// count records of `per` index words, each below `limit`.
bool ReadIndices(SReader& r, uint32_t count, int per, size_t limit, std::vector<uint16_t>* out)
{
    out->resize(static_cast<size_t>(count) * per);
    for (uint16_t& index : *out)
    {
        // The test applies to the 16-bit value that is stored, which is the one drawing will use.
        // A failed read gives 0, which can pass the limit, so the final result also depends on
        // r.ok.
        index = static_cast<uint16_t>(r.U32());
        if (index >= limit) return false;
    }
    return r.ok;
}

bool ReadSubshape(SReader& r, int version, SWF_Subshape* s)
{
    s->w0 = r.I32();
    s->fillStyle = r.I32();
    s->lineStyle = r.I32();
    // Nine counts in stored order: fill points, index pairs, fill triangles, line points, line
    // triangles, fill edges, fill offsets, line edges and line offsets. The last four depend on
    // the version and are 0 in older data, which then has no fringes.
    const uint32_t a = r.U32(), b = r.U32(), c = r.U32(), d = r.U32(), e = r.U32();
    const uint32_t f = version >= 5 ? r.U32() : 0, g = version >= 5 ? r.U32() : 0;
    const uint32_t h = version >= 6 ? r.U32() : 0, i = version >= 6 ? r.U32() : 0;
    // Points and index pairs take 8 bytes and triangles 12. The sum is made in 64 bits so that no
    // counts can wrap it, and it is compared before any list is allocated.
    const uint64_t total =
        8ull * a + 8ull * b + 12ull * c + 8ull * d + 12ull * e + 8ull * f + 8ull * g + 8ull * h + 8ull * i;
    if (!r.ok || total > r.left) return false;
    ReadPoints(r, a, &s->fillPoints);
    r.Bytes(8ull * b); // an index-pair list not used here
    // Fill indices are held below the number of fill points and line indices below that of line
    // points, so Emit can use them unchecked. The offset counts are not tied to the point counts,
    // which is why drawing tests them.
    if (!ReadIndices(r, c, 3, a, &s->fillTriangles)) return false;
    ReadPoints(r, d, &s->linePoints);
    if (!ReadIndices(r, e, 3, d, &s->lineTriangles)) return false;
    if (!ReadIndices(r, f, 2, a, &s->fillAAEdges)) return false;
    ReadPoints(r, g, &s->fillAAOffsets);
    if (!ReadIndices(r, h, 2, d, &s->lineAAEdges)) return false;
    ReadPoints(r, i, &s->lineAAOffsets);
    return r.ok;
}

SWF_FillStyle* ReadFill(SReader& r, int version, const std::vector<SWF_DictionaryItem*>& items)
{
    const int32_t kind = r.I32();
    // A read that fails in here still returns the fill; ReadShape sees r.ok and discards the whole
    // shape.
    if (kind == SWF_FILL_SOLID)
    {
        auto* fill = new SWF_SolidFill;
        fill->kind = kind;
        fill->colour = r.U32();
        return fill;
    }
    if (kind == SWF_FILL_GRADIENT)
    {
        auto fill = std::make_unique<SWF_GradientFill>();
        fill->kind = kind;
        fill->gradientKind = r.I32();
        if (version >= 8) fill->entryIndex = r.I32();
        ReadMatrix(r, fill->matrix);
        r.Bytes(12);
        const uint32_t stops = r.Count(8);
        for (uint32_t k = 0; k < stops; ++k)
        {
            // Read in a statement of its own, so that the ratio is taken from the block before the
            // colour.
            const int32_t ratio = r.I32();
            fill->stops.push_back({ratio, r.U32()});
        }
        if (!r.ok) return nullptr;
        // Made only after every read has succeeded, so a damaged fill creates no texture.
        if (fill->gradientKind == 0 || fill->gradientKind == 1) SWF_MakeGradientTexture(fill.get());
        return fill.release();
    }
    if (kind == SWF_FILL_BITMAP)
    {
        auto* fill = new SWF_BitmapFill;
        fill->kind = kind;
        fill->bitmapKind = r.I32();
        fill->bitmapId = r.I32();
        ReadMatrix(r, fill->matrix);
        r.Bytes(12);
        // Only items read earlier are in the list, so a bitmap has to come before the shapes that
        // use it. If several share the id, the first is taken.
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k]->id == fill->bitmapId)
            {
                fill->dictionaryIndex = static_cast<int32_t>(k);
                break;
            }
        return fill;
    }
    return nullptr; // an empty style: the kind word alone
}

SWF_Shape* ReadShape(SReader& r, int version, const std::vector<SWF_DictionaryItem*>& items)
{
    // Held by a smart pointer so that each early return also frees the groups and fills read so
    // far.
    auto shape = std::make_unique<SWF_Shape>();
    for (float& b : shape->bounds)
        b = r.F32();
    // Twelve bytes is the least a group can take, its three counts. The other sizes here are lower
    // bounds in the same way.
    const uint32_t groups = r.Count(12);
    for (uint32_t k = 0; k < groups && r.ok; ++k)
    {
        shape->groups.emplace_back();
        SWF_StyleGroup& group = shape->groups.back();
        const uint32_t fills = r.Count(4), lines = r.Count(4), subshapes = r.Count(24);
        // Null results are stored too, since a subshape names its fill by position and leaving one
        // out would shift the rest.
        for (uint32_t n = 0; n < fills && r.ok; ++n)
            group.fills.push_back(ReadFill(r, version, items));
        for (uint32_t n = 0; n < lines; ++n)
            group.lineColours.push_back(r.U32());
        group.subshapes.resize(subshapes);
        for (SWF_Subshape& s : group.subshapes)
            if (!ReadSubshape(r, version, &s)) return nullptr;
    }
    return r.ok ? shape.release() : nullptr;
}

// Pixels of a palette-indexed bitmap: one byte per pixel, rows padded to 4 bytes, indices into a table of colours;
// an index past the table gives a transparent pixel.
bool DecodePalette(const uint8_t* a, size_t nA, const uint8_t* c, size_t nC, int w, int h, std::vector<uint32_t>* out)
{
    // Rows are padded, so a width of 5 uses 8 bytes in the source. The output is packed without
    // padding.
    const size_t row = Padded(static_cast<size_t>(w));
    if (nA < row * h) return false;
    const size_t colours = nC / 4;
    out->resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t index = a[y * row + x];
            uint32_t colour = 0;
            if (index < colours) std::memcpy(&colour, c + 4 * index, 4);
            (*out)[static_cast<size_t>(y) * w + x] = colour;
        }
    return true;
}

void MakeTexture(SWF_Bitmap* bitmap, const void* pixels, int w, int h)
{
    // The decoded size replaces the one from the file, so width and height describe the actual
    // texture.
    bitmap->textureIndex = GR_Texture_CreateFromPixels(w, h, pixels, w * h * 4);
    bitmap->width = w;
    bitmap->height = h;
}

// Inflates the zlib block of a JPEG with separate alpha into the alpha of its pixels, in order. At most one byte
// per pixel is inflated, so a small block that would expand far beyond the image costs nothing more.
void ApplyAlpha(uint8_t* pixels, size_t count, const uint8_t* block, size_t size)
{
    // zlib counts its input and output in 32 bits, so larger sizes are refused rather than cut
    // short.
    if (count == 0 || size == 0 || size > UINT32_MAX || count > UINT32_MAX) return;
    std::vector<uint8_t> alpha(count);
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return;
    z.next_in = const_cast<uint8_t*>(block);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = alpha.data();
    z.avail_out = static_cast<uInt>(count);
    const int status = inflate(&z, Z_FINISH);
    // A short stream is allowed: only the first pixels it covers get a new alpha, and the rest
    // keep theirs.
    const size_t produced = count - z.avail_out;
    inflateEnd(&z);
    // A damaged stream leaves the alpha as decoded; a full buffer or the stream's end is a result.
    if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) return;
    for (size_t k = 0; k < produced; ++k)
        pixels[4 * k + 3] = alpha[k];
}

// Decodes a bitmap of version 7 or older into a texture; a failure leaves it without one.
void SWF_DecodeBitmap(SWF_Bitmap* bitmap, int kind, const uint8_t* shared, size_t sharedSize, const uint8_t* a,
                      size_t nA, const uint8_t* b, size_t nB, const uint8_t* c, size_t nC)
{
    const int w = bitmap->width, h = bitmap->height;
    int dw = 0, dh = 0;
    uint8_t* pixels = nullptr;
    switch (kind)
    {
        case 0:
        {
            // The shared block goes in front of this bitmap's own data, and the two are decoded as
            // one JPEG.
            std::vector<uint8_t> joined(shared, shared + sharedSize);
            joined.insert(joined.end(), a, a + nA);
            pixels = ReadJPEG(joined.data(), static_cast<int>(joined.size()), &dw, &dh);
            break;
        }
        case 1:
        case 2:
            pixels = ReadJPEG(a, static_cast<int>(nA), &dw, &dh);
            if (pixels != nullptr && kind == 2) ApplyAlpha(pixels, static_cast<size_t>(dw) * dh, b, nB);
            break;
        case 3:
        {
            uint8_t* png = GetPNGPixels(a, static_cast<int>(nA), &dw, &dh, false);
            if (png != nullptr) MakeTexture(bitmap, png, dw, dh);
            // This decoder has its own release call, so the case returns here and does not reach
            // GR_FreePixels below.
            FreePNGPixels();
            return;
        }
        case 4:
            pixels = ReadGIF(a, static_cast<int>(nA), &dw, &dh);
            break;
        case 5:
        case 8:
        {
            std::vector<uint32_t> out;
            // These pixels carry no size of their own, so the width and height from the file must
            // be positive and DecodePalette checks the data against them.
            if (w > 0 && h > 0 && DecodePalette(a, nA, c, nC, w, h, &out)) MakeTexture(bitmap, out.data(), w, h);
            return;
        }
        case 6:
        case 7:
        case 9:
            // Compares in pixels, not bytes, so the size cannot wrap before the copy. Extra bytes
            // at the end are ignored.
            if (w > 0 && h > 0 && nA / 4 >= static_cast<size_t>(w) * h)
            {
                std::vector<uint32_t> out(static_cast<size_t>(w) * h);
                std::memcpy(out.data(), a, out.size() * 4);
                MakeTexture(bitmap, out.data(), w, h);
            }
            return;
        default:
            return;
    }
    if (pixels != nullptr) MakeTexture(bitmap, pixels, dw, dh);
    GR_FreePixels(pixels);
}

SWF_Bitmap* ReadBitmap(SReader& r, int version, const uint8_t* shared, size_t sharedSize)
{
    auto bitmap = std::make_unique<SWF_Bitmap>();
    const int32_t kind = r.I32();
    bitmap->width = r.I32();
    bitmap->height = r.I32();
    // Newer data holds only the index of a page entry, and no pixel blocks follow.
    if (version >= 8)
    {
        bitmap->entryIndex = r.I32();
        return r.ok ? bitmap.release() : nullptr;
    }
    const uint32_t nA = r.U32(), nB = r.U32(), nC = r.U32();
    const uint64_t total = static_cast<uint64_t>(nA) + nB + nC;
    // One check covers all three blocks and their padding, so none of the reads below can fail.
    // The padding belongs to the sum: blocks of 5, 3 and 2 bytes make 10, and 2 more are skipped.
    if (!r.ok || Padded(total) > r.left) return nullptr;
    const uint8_t* a = r.Bytes(nA);
    const uint8_t* b = r.Bytes(nB);
    const uint8_t* c = r.Bytes(nC);
    r.Bytes(Padded(total) - total);
    // A bitmap that cannot be decoded is still returned and keeps its place in the dictionary, so
    // the positions of later items hold.
    SWF_DecodeBitmap(bitmap.get(), kind, shared, sharedSize, a, nA, b, nB, c, nC);
    return bitmap.release();
}

bool ReadTimeline(SReader& r, SWF_Timeline* t, size_t itemCount, std::vector<std::pair<const uint8_t*, size_t>>* masks,
                  int* maskW, int* maskH)
{
    t->w0 = r.I32();
    // A frame takes at least 20 bytes, its object count and four bounds.
    const uint32_t frames = r.Count(20);
    for (float& b : t->bounds)
        b = Pixels(r.F32());
    const uint32_t maskCount = r.Count(4);
    *maskW = r.I32();
    *maskH = r.I32();
    t->frames.resize(frames);
    for (SWF_Frame& frame : t->frames)
    {
        // An object record is exactly 100 bytes: four words, four multipliers, four add terms,
        // four bounds, six matrix values and 12 bytes that are skipped.
        const uint32_t objects = r.Count(100);
        for (float& b : frame.bounds)
            b = Pixels(r.F32());
        frame.objects.resize(objects);
        for (SWF_Object& o : frame.objects)
        {
            o.drawFlag = r.I32();
            o.dictionaryIndex = r.I32();
            o.depth = r.I32();
            o.clipDepth = r.I32();
            for (int32_t& m : o.multipliers)
                m = r.I32();
            for (int32_t& a : o.addTerms)
                a = r.I32();
            o.fringeAddTerms[0] = 0;
            o.fringeAddTerms[1] = o.addTerms[1];
            o.fringeAddTerms[2] = o.addTerms[2];
            o.fringeAddTerms[3] = o.addTerms[3];
            for (float& b : o.bounds)
                b = Pixels(r.F32());
            ReadMatrix(r, o.matrix);
            r.Bytes(12);
            // Tested for each object, so damaged data stops the loop early and no object is kept
            // that names a missing item.
            if (!r.ok || o.dictionaryIndex < 0 || static_cast<size_t>(o.dictionaryIndex) >= itemCount) return false;
        }
    }
    for (uint32_t k = 0; k < maskCount && r.ok; ++k)
    {
        const uint32_t length = r.U32();
        if (!r.ok || Padded(length) > r.left) return false;
        // Keeps pointers into the block. The runs are expanded later, once the sprite has its
        // size, so the block must live until then.
        masks->push_back({r.Bytes(length), length});
        r.Bytes(Padded(length) - length);
    }
    return r.ok;
}

// Run-length masks: a byte's top bit is the value, its low 7 bits plus 1 the run; runs stop at the mask's end.
void SWF_BuildMasks(CSprite* sprite, const std::vector<std::pair<const uint8_t*, size_t>>& runs)
{
    sprite->FreeMasks();
    // The size comes from the sprite, so SWF_ReadData sets width, height and frame count before
    // calling this.
    const size_t size = static_cast<size_t>(sprite->m_width) * sprite->m_height;
    sprite->m_masks.assign(runs.size(), CMask{});
    for (size_t k = 0; k < runs.size(); ++k)
    {
        CMask& mask = sprite->m_masks[k];
        mask.size = static_cast<int32_t>(size);
        // Starts out as zeros, so pixels after the last run count as empty.
        mask.data.assign(size, 0);
        size_t at = 0;
        for (size_t i = 0; i < runs[k].second && at < size; ++i)
        {
            const uint8_t byte = runs[k].first[i];
            // The byte 0x85 gives a run of 6 pixels with value 1, and 0x02 gives 3 pixels with
            // value 0. The minimum keeps the last run inside the mask.
            const size_t run = std::min<size_t>((byte & 0x7F) + 1u, size - at);
            std::fill_n(mask.data.begin() + static_cast<std::ptrdiff_t>(at), run, static_cast<uint8_t>(byte >> 7));
            at += run;
        }
    }
    sprite->m_bMasksBuilt = true;
    // As many masks as frames means one for each frame.
    sprite->m_bMaskPerFrame = static_cast<int32_t>(runs.size()) == sprite->m_numFrames;
}
} // namespace

SWF_StyleGroup::~SWF_StyleGroup()
{
    for (SWF_FillStyle* fill : fills)
    {
        // The group owns its fills, which may include null for empty styles; both the cast and
        // delete accept that. Only a gradient's own texture is freed, not the page that a page
        // entry refers to.
        if (auto* gradient = dynamic_cast<SWF_GradientFill*>(fill); gradient != nullptr && gradient->textureIndex >= 0)
            GR_Texture_Free(gradient->textureIndex);
        delete fill;
    }
}

uint32_t SWF_GradientColour(const SWF_GradientFill* fill, int ratio)
{
    ratio = std::clamp(ratio, 0, 255);
    const std::vector<SWF_GradientStop>& stops = fill->stops;
    if (stops.empty()) return 0;
    if (ratio < stops[0].ratio) return stops[0].colour;
    size_t k = 1;
    // Finds the first stop at or after the ratio, starting from the second so that there is always
    // one before it. Ratios outside the stops take the colour of the nearest end.
    while (k < stops.size() && stops[k].ratio < ratio)
        ++k;
    if (k >= stops.size()) return stops.back().colour;
    const int r0 = stops[k - 1].ratio, r1 = stops[k].ratio;
    const uint32_t c0 = stops[k - 1].colour, c1 = stops[k].colour;
    // Stop ratios come from the file: the step is taken wide (it lies in 0..256 whatever they are).
    const int t =
        r1 == r0 ? 0 : static_cast<int>(((static_cast<int64_t>(ratio) - r0) * 256) / (static_cast<int64_t>(r1) - r0));
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((c0 >> shift) & 255), b = static_cast<int>((c1 >> shift) & 255);
        // With stops at 0 and 255, ratio 128 gives t = 128, and a channel from 0 to 255 becomes
        // 128 * 255 >> 8 = 127. At ratio 255 t is 256, so the end colour is reached exactly.
        const uint32_t channel = static_cast<uint32_t>(((t * b) >> 8) + ((a * (256 - t)) >> 8)) & 255;
        out |= channel << shift;
    }
    return out;
}

void SWF_MakeGradientTexture(SWF_GradientFill* fill)
{
    // Kind 0 is a strip with one pixel for each ratio; other kinds than 0 and 1 get no texture.
    if (fill->gradientKind == 0)
    {
        uint32_t pixels[256];
        for (int i = 0; i < 256; ++i)
            pixels[i] = SWF_GradientColour(fill, i);
        fill->textureIndex = GR_Texture_CreateFromPixels(256, 1, pixels, 256 * 4);
    }
    else if (fill->gradientKind == 1)
    {
        std::vector<uint32_t> pixels(64 * 64);
        // A distance of 31 pixels from the centre at (31, 31) corresponds to ratio 255, and a
        // distance of 10 to 82. Corners lie farther out, where SWF_GradientColour clamps to 255.
        const float factor = 255.0f / 31.0f;
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j)
                pixels[i * 64 + j] = SWF_GradientColour(
                    fill, static_cast<int>(std::sqrt(static_cast<float>((i - 31) * (i - 31) + (j - 31) * (j - 31))) *
                                           factor));
        fill->textureIndex = GR_Texture_CreateFromPixels(64, 64, pixels.data(), 64 * 64 * 4);
    }
}

void SWF_FreeData(CSprite* sprite)
{
    for (SWF_DictionaryItem* item : sprite->m_vectorDictionary)
    {
        // Textures are not released by deleting the item, so this comes first. Gradient textures
        // go with their style groups.
        if (auto* bitmap = dynamic_cast<SWF_Bitmap*>(item); bitmap != nullptr && bitmap->textureIndex >= 0)
            GR_Texture_Free(bitmap->textureIndex);
        delete item;
    }
    sprite->m_vectorDictionary.clear();
    delete sprite->m_pVectorTimeline;
    sprite->m_pVectorTimeline = nullptr;
}

bool SWF_ReadData(CSprite* sprite, const uint8_t* data, size_t size, int xOrigin, int yOrigin, bool fromFile)
{
    // Done before anything is read, so a failed load leaves the sprite without its former vector
    // data as well.
    SWF_FreeData(sprite);
    SReader r{data, size};
    const uint32_t l0 = r.U32();
    int version = 4;
    uint32_t sharedLength = l0;
    // The top bit of the first word tells that a version word follows: 0x80000010 means a version
    // and then 16 shared bytes. Without the bit, the word is the length alone and the version is
    // 4.
    if (l0 & 0x80000000u)
    {
        version = r.I32();
        sharedLength = l0 & 0x7FFFFFFFu;
    }
    if (!r.ok || Padded(sharedLength) > r.left) return false;
    const uint8_t* shared = r.Bytes(sharedLength);
    r.Bytes(Padded(sharedLength) - sharedLength);
    const uint32_t count = r.Count(8);
    std::vector<SWF_DictionaryItem*>& items = sprite->m_vectorDictionary;
    for (uint32_t k = 0; k < count && r.ok; ++k)
    {
        const int32_t type = r.I32(), id = r.I32();
        // Shapes are given the items read so far, to resolve their bitmap fills. An unknown type
        // still adds a plain item, so positions match the file.
        SWF_DictionaryItem* item = type == SWF_ITEM_SHAPE    ? ReadShape(r, version, items)
                                   : type == SWF_ITEM_BITMAP ? ReadBitmap(r, version, shared, sharedLength)
                                                             : new SWF_DictionaryItem;
        // Stopping early leaves fewer items than count, and the test below turns that into a
        // failure.
        if (item == nullptr) break;
        item->type = type;
        item->id = id;
        items.push_back(item);
    }
    auto timeline = std::make_unique<SWF_Timeline>();
    std::vector<std::pair<const uint8_t*, size_t>> masks;
    int maskW = 0, maskH = 0;
    // The mask sides matter only if there are masks. Limiting both keeps the size of each mask,
    // their product, within a 32-bit integer.
    if (!r.ok || items.size() != count || !ReadTimeline(r, timeline.get(), items.size(), &masks, &maskW, &maskH) ||
        (!masks.empty() && (maskW <= 0 || maskH <= 0 || maskW > kMaxMaskSide || maskH > kMaxMaskSide)))
    {
        DebugConsole->Output("Vector sprite data is damaged\n");
        SWF_FreeData(sprite);
        return false;
    }
    sprite->m_pVectorTimeline = timeline.release();
    const float* b = sprite->m_pVectorTimeline->bounds;
    if (!masks.empty())
    {
        sprite->m_width = maskW;
        sprite->m_height = maskH;
        // For a file, the presence of masks decides on precise collisions. Otherwise the sprite's
        // existing setting stands.
        if (fromFile) sprite->m_bPrecise = true;
    }
    else
    {
        sprite->m_width = static_cast<int32_t>(b[1]);
        sprite->m_height = static_cast<int32_t>(b[3]);
        if (fromFile) sprite->m_bPrecise = false;
    }
    sprite->m_numFrames = static_cast<int32_t>(sprite->m_pVectorTimeline->frames.size());
    sprite->m_bTransparent = true;
    if (fromFile)
    {
        sprite->m_bboxMode = 0;
        sprite->m_bPreload = true;
    }
    if (sprite->m_bPrecise && !masks.empty()) SWF_BuildMasks(sprite, masks);
    // Otherwise the sprite keeps the box and origin it already has, and the radius below is
    // computed from those.
    if (fromFile || sprite->m_bPrecise)
    {
        sprite->m_bbox = {static_cast<int32_t>(b[0]), static_cast<int32_t>(b[2]), static_cast<int32_t>(b[1]),
                          static_cast<int32_t>(b[3])};
        sprite->m_xOrigin = xOrigin;
        sprite->m_yOrigin = yOrigin;
    }
    // The radius encloses the box's corners around the origin.
    const tagTKRECT& box = sprite->m_bbox;
    float radius = 0;
    for (int x : {box.left, box.right})
        for (int y : {box.top, box.bottom})
            radius = std::max(radius, std::hypot(static_cast<float>(x) - static_cast<float>(sprite->m_xOrigin),
                                                 static_cast<float>(y) - static_cast<float>(sprite->m_yOrigin)));
    // A box from 0 to 30 by 0 to 40 with its origin at (0, 0) gives 50. The cap comes before the
    // conversion, since a larger float would not fit the integer.
    sprite->m_radius = static_cast<int32_t>(std::min(radius, 2e9f));
    sprite->m_bVectorData = true;
    return true;
}

bool CSprite::LoadVectorFile(const char* path, int xOrigin, int yOrigin)
{
    std::vector<uint8_t> bytes;
    if (path == nullptr || !File_ReadSaveOrBundle(path, &bytes)) return false;
    if (!SWF_ReadData(this, bytes.data(), bytes.size(), xOrigin, yOrigin, true)) return false;
    // Set only on success, so a failed load does not mark the sprite as a vector sprite.
    m_kind = SPRITE_KIND_VECTOR;
    return true;
}
