/*
 * Writes sprite entries and prepares their collision masks. GD_WriteSprt emits the pointer table,
 * then the entries: a common header followed by a vector or skeleton block, an extended bitmap
 * part or a plain frame list. Masks are held as one byte per pixel, the form GD_MaskFromRGBA
 * returns, and are packed by GD_PackMask as they are written.
 */
#include "gamedata/SpriteWriter.h"

#include "Files/Animation/SkeletonScramble.h"

std::vector<uint8_t> GD_PackMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height)
{
    // Rounds up to whole bytes: a width of 10 gives 2 bytes per row, with the last 6 bits left 0.
    const int32_t rowBytes = (width + 7) / 8;
    std::vector<uint8_t> packed(static_cast<size_t>(rowBytes) * height, 0);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t i = 0; i < width; ++i)
        {
            const size_t at = static_cast<size_t>(row) * width + i;
            // Pixels beyond the end of a short mask stay empty. Pixel 10 of a row lands in byte 1
            // as 0x80 >> 2, which is 0x20.
            if (at < mask.size() && mask[at] != 0)
                packed[static_cast<size_t>(row) * rowBytes + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
    return packed;
}

std::vector<uint8_t> GD_MaskFromRGBA(const std::vector<uint8_t>& rgba, int32_t width, int32_t height, int32_t tolerance)
{
    std::vector<uint8_t> mask(static_cast<size_t>(width) * height, 0);
    // A pixel lacking any of its four bytes stays empty. The comparison is strict: tolerance 0
    // makes alpha 1 solid, and tolerance 255 makes nothing solid.
    for (size_t i = 0; i < mask.size() && i * 4 + 3 < rgba.size(); ++i)
        mask[i] = rgba[i * 4 + 3] > tolerance;
    return mask;
}

namespace
{
void WriteFrameList(CGDChunk& chunk, const SGDSprite& sprite)
{
    for (const SGDTarget& frame : sprite.frames)
        chunk.Ptr(frame);
}

// The masks share the sprite's size, so no length goes with them. Padding comes once at the end:
// 10 x 3 masks take 6 bytes each, and the second starts directly after the first.
void WriteMasks(CGDChunk& chunk, const SGDSprite& sprite)
{
    chunk.U32(static_cast<uint32_t>(sprite.masks.size()));
    for (const auto& mask : sprite.masks)
    {
        const auto packed = GD_PackMask(mask, sprite.width, sprite.height);
        chunk.Bytes(packed.data(), packed.size());
    }
    chunk.Align(4);
}

// The scramble runs in place, so it gets a copy and the sprite's text is left alone. The byte
// count matches the length already written.
void WriteScrambled(CGDChunk& chunk, const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Skeleton_Scramble(bytes.data(), bytes.size());
    chunk.Bytes(bytes.data(), bytes.size());
}

// The kind block of a vector or skeleton entry.
void WriteKindBlock(CGDChunk& chunk, const SGDSprite& s)
{
    if (s.kind == 1)
    {
        chunk.U32(s.vectorVersion);
        if (s.vectorVersion >= 8)
        {
            chunk.U32(static_cast<uint32_t>(s.vectorEntries.size()));
            for (const SGDTarget& entry : s.vectorEntries)
                chunk.Ptr(entry);
        }
        chunk.Bytes(s.vectorData.data(), s.vectorData.size());
        chunk.Align(4);
        return;
    }
    chunk.U32(0); // not read
    // The lengths come first because the three blocks follow with no separator or padding between
    // them.
    chunk.I32(static_cast<int32_t>(s.skeletonJson.size()));
    chunk.I32(static_cast<int32_t>(s.skeletonAtlas.size()));
    chunk.I32(static_cast<int32_t>(s.skeletonPng.size()));
    chunk.I32(s.pageWidth);
    chunk.I32(s.pageHeight);
    WriteScrambled(chunk, s.skeletonJson);
    WriteScrambled(chunk, s.skeletonAtlas);
    chunk.Bytes(s.skeletonPng.data(), s.skeletonPng.size());
    chunk.Align(4);
}
} // namespace

CGDChunk& GD_WriteSprt(CGameDataWriter& writer, const std::vector<std::optional<SGDSprite>>& sprites, bool newFormat)
{
    CGDChunk& chunk = writer.AddChunk("SPRT");
    chunk.U32(static_cast<uint32_t>(sprites.size()));
    std::vector<SGDTarget> entries;
    for (const auto& sprite : sprites)
    {
        entries.push_back(sprite ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        if (!sprites[i]) continue;
        const SGDSprite& s = *sprites[i];
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(s.name));
        chunk.I32(s.width);
        chunk.I32(s.height);
        chunk.I32(s.bboxLeft);
        chunk.I32(s.bboxRight);
        chunk.I32(s.bboxBottom);
        chunk.I32(s.bboxTop);
        chunk.U32(s.transparent);
        chunk.U32(s.smooth);
        chunk.U32(s.preload);
        chunk.I32(s.bboxMode);
        chunk.I32(s.collisionKind);
        chunk.I32(s.xOrigin);
        chunk.I32(s.yOrigin);
        const uint32_t frames = static_cast<uint32_t>(s.frames.size());
        if (s.kind == 1 || s.kind == 2)
        {
            // The -1 stands where a plain entry has its frame count, which tells the two layouts
            // apart.
            chunk.I32(-1);
            chunk.U32(0); // not read
            chunk.I32(s.kind);
            if (newFormat)
            {
                chunk.F32(s.speed);
                chunk.I32(s.speedType);
            }
            WriteKindBlock(chunk, s);
            continue;
        }
        if (s.extended)
        {
            chunk.I32(-1);
            chunk.U32(0); // not read
            chunk.I32(0); // kind: bitmap
            // In the old format the masks follow the kind word directly, and the sprite's speed
            // and frames are dropped.
            if (newFormat)
            {
                chunk.F32(s.speed);
                chunk.I32(s.speedType);
                chunk.U32(frames);
                WriteFrameList(chunk, s);
            }
        }
        else
        {
            chunk.U32(frames);
            // In the new format a count of 0 is followed by the real count.
            if (newFormat && frames == 0) chunk.U32(0);
            WriteFrameList(chunk, s);
        }
        WriteMasks(chunk, s);
    }
    return chunk;
}
