/*
 * Serialises vector drawings into little-endian bytes. GD_EncodeVectorData writes the shared
 * block, the items, the frames and the masks in that order, and WriteItem descends through groups
 * to fills and subshapes. They all append to one SOut. The version is handed down because it
 * decides which fields exist.
 */
#include "gamedata/VectorWriter.h"

#include <cstring>

namespace
{
// Collects the output in one growing buffer. Pad counts from the start of that buffer, so the
// alignment carries over to a file if the buffer is placed on a multiple of four.
struct SOut
{
    std::vector<uint8_t> bytes;

    void U32(uint32_t v)
    {
        // Shifting fixes the byte order whatever the host uses: 0x11223344 becomes 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern, where a cast would convert the value.
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Floats(const std::vector<float>& v)
    {
        for (float f : v)
            F32(f);
    }
    void Words(const std::vector<uint32_t>& v)
    {
        for (uint32_t w : v)
            U32(w);
    }
    void Matrix(const float* m)
    {
        for (int i = 0; i < 6; ++i)
            F32(m[i]);
    }
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
};

void WriteFill(SOut& out, const SGDVectorFill& f, int version)
{
    // A kind other than 1, 2 or 3 writes this word alone.
    out.I32(f.kind);
    if (f.kind == 1)
        out.U32(f.colour);
    else if (f.kind == 2)
    {
        out.I32(f.gradientKind);
        if (version >= 8) out.I32(f.entryIndex);
        out.Matrix(f.matrix);
        for (int i = 0; i < 3; ++i)
            out.U32(0);
        out.U32(static_cast<uint32_t>(f.stops.size()));
        for (const auto& [ratio, colour] : f.stops)
        {
            out.I32(ratio);
            out.U32(colour);
        }
    }
    else if (f.kind == 3)
    {
        out.I32(f.bitmapKind);
        out.I32(f.bitmapId);
        out.Matrix(f.matrix);
        for (int i = 0; i < 3; ++i)
            out.U32(0);
    }
}

void WriteSubshape(SOut& out, const SGDVectorSubshape& s, int version)
{
    out.U32(0);
    out.I32(s.fillStyle);
    out.I32(s.lineStyle);
    // Counts are in points and triangles, not array elements: 8 floats are 4 points, and 6 indices
    // are 2 triangles. The lists below are written whole, so they must hold complete pairs and
    // triples.
    out.U32(static_cast<uint32_t>(s.fillPoints.size() / 2));
    out.U32(0); // no index pairs
    out.U32(static_cast<uint32_t>(s.fillTriangles.size() / 3));
    out.U32(static_cast<uint32_t>(s.linePoints.size() / 2));
    out.U32(static_cast<uint32_t>(s.lineTriangles.size() / 3));
    // These version tests must match the ones around the arrays below, or the counts would no
    // longer describe the data.
    if (version >= 5)
    {
        out.U32(static_cast<uint32_t>(s.fillEdges.size() / 2));
        out.U32(static_cast<uint32_t>(s.fillOffsets.size() / 2));
    }
    if (version >= 6)
    {
        out.U32(static_cast<uint32_t>(s.lineEdges.size() / 2));
        out.U32(static_cast<uint32_t>(s.lineOffsets.size() / 2));
    }
    out.Floats(s.fillPoints);
    out.Words(s.fillTriangles);
    out.Floats(s.linePoints);
    out.Words(s.lineTriangles);
    if (version >= 5)
    {
        out.Words(s.fillEdges);
        out.Floats(s.fillOffsets);
    }
    if (version >= 6)
    {
        out.Words(s.lineEdges);
        out.Floats(s.lineOffsets);
    }
}

void WriteItem(SOut& out, const SGDVectorItem& item, int version)
{
    out.I32(item.type);
    out.I32(item.id);
    // An item of a type other than 1 or 2 consists of its type and id alone.
    if (item.type == 1)
    {
        for (int i = 0; i < 4; ++i)
            out.F32(0);
        out.U32(static_cast<uint32_t>(item.groups.size()));
        for (const SGDVectorGroup& g : item.groups)
        {
            out.U32(static_cast<uint32_t>(g.fills.size()));
            out.U32(static_cast<uint32_t>(g.lineColours.size()));
            out.U32(static_cast<uint32_t>(g.subshapes.size()));
            for (const SGDVectorFill& f : g.fills)
                WriteFill(out, f, version);
            out.Words(g.lineColours);
            for (const SGDVectorSubshape& s : g.subshapes)
                WriteSubshape(out, s, version);
        }
    }
    else if (item.type == 2)
    {
        out.I32(item.bitmapKind);
        out.I32(item.width);
        out.I32(item.height);
        if (version >= 8)
        {
            out.I32(item.entryIndex);
            // From version 8 on entryIndex takes the place of the three blocks, so neither their
            // sizes nor their bytes follow.
            return;
        }
        // The three lengths precede the bytes, and padding comes after the last block: 3, 4 and 2
        // bytes are stored as 9 and padded to 12.
        out.U32(static_cast<uint32_t>(item.blockA.size()));
        out.U32(static_cast<uint32_t>(item.blockB.size()));
        out.U32(static_cast<uint32_t>(item.blockC.size()));
        for (const auto* block : {&item.blockA, &item.blockB, &item.blockC})
            out.bytes.insert(out.bytes.end(), block->begin(), block->end());
        out.Pad();
    }
}
} // namespace

std::vector<uint8_t> GD_RunLengthMask(const std::vector<uint8_t>& mask)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < mask.size();)
    {
        // Reduces a nonzero byte to 1, so that differing solid values join one run.
        const uint8_t value = mask[i] != 0;
        size_t run = 1;
        // A run stops at 128 because its length less one has to fit in seven bits. 130 solid
        // pixels become 0xFF for 128 and 0x81 for 2, and three empty ones become 0x02.
        while (run < 128 && i + run < mask.size() && (mask[i + run] != 0) == value)
            ++run;
        out.push_back(static_cast<uint8_t>(value << 7 | (run - 1)));
        i += run;
    }
    return out;
}

std::vector<uint8_t> GD_EncodeVectorData(const SGDVectorData& data)
{
    SOut out;
    const uint32_t shared = static_cast<uint32_t>(data.shared.size());
    // Up to version 4 the first word is the bare length. Later versions set its top bit to
    // announce a version word: 16 shared bytes in version 5 give 0x80000010, then 5.
    if (data.version <= 4)
        out.U32(shared);
    else
    {
        out.U32(shared | 0x80000000u);
        out.I32(data.version);
    }
    out.bytes.insert(out.bytes.end(), data.shared.begin(), data.shared.end());
    out.Pad();
    out.U32(static_cast<uint32_t>(data.items.size()));
    for (const SGDVectorItem& item : data.items)
        WriteItem(out, item, data.version);
    out.U32(0);
    out.U32(static_cast<uint32_t>(data.frames.size()));
    for (float b : data.bounds)
        out.F32(b);
    out.U32(static_cast<uint32_t>(data.masks.size()));
    out.I32(data.maskWidth);
    out.I32(data.maskHeight);
    for (const auto& frame : data.frames)
    {
        out.U32(static_cast<uint32_t>(frame.size()));
        for (int i = 0; i < 4; ++i)
            out.F32(0);
        for (const SGDVectorObject& o : frame)
        {
            out.I32(o.draw);
            out.I32(o.dictionaryIndex);
            out.I32(o.depth);
            out.I32(o.clipDepth);
            for (int32_t m : o.multipliers)
                out.I32(m);
            for (int32_t a : o.addTerms)
                out.I32(a);
            for (int i = 0; i < 4; ++i)
                out.F32(0);
            out.Matrix(o.matrix);
            for (int i = 0; i < 3; ++i)
                out.U32(0);
        }
    }
    for (const auto& mask : data.masks)
    {
        const std::vector<uint8_t> runs = GD_RunLengthMask(mask);
        // The encoded size differs from mask to mask, so it is stored ahead of the runs. It leaves
        // out the padding.
        out.U32(static_cast<uint32_t>(runs.size()));
        out.bytes.insert(out.bytes.end(), runs.begin(), runs.end());
        out.Pad();
    }
    return out.bytes;
}
