#pragma once
// Builds a game data file image: a "FORM" container of chunks whose fields may point at strings, at positions in
// any chunk, or at raw values. Chunks are filled first; Build() lays them out and then patches every offset field
// with its absolute file offset.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a 32-bit offset field points at. Resolved to an absolute file offset by CGameDataWriter::Build.
struct SGDTarget
{
    enum EKind : uint8_t
    {
        None,   // written as 0 ("no offset")
        String, // the text of a pooled string
        Label,  // a position inside a chunk
        Raw     // a value written as it is (used to make malformed fixtures)
    };
    EKind kind = None;
    uint32_t id = 0;
    int32_t addend = 0;

    static SGDTarget Null() { return {}; }
    static SGDTarget RawValue(uint32_t value) { return {Raw, value, 0}; }
    SGDTarget Plus(int32_t bytes) const { return {kind, id, addend + bytes}; }
};

class CGameDataWriter;

// The data of one chunk under construction. All numbers are written little-endian.
class CGDChunk
{
public:
    CGDChunk(CGameDataWriter& writer, uint32_t index, std::string_view tag);

    const std::string& Tag() const { return m_tag; }
    uint32_t Index() const { return m_index; }
    size_t Pos() const { return m_data.size(); }
    const std::vector<uint8_t>& Data() const { return m_data; }

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v);
    void F32(float v);
    void F64(double v);
    void Zeros(size_t n);
    void Bytes(const void* data, size_t n);
    void Align(size_t n);
    // A 32-bit field that receives the absolute file offset of the target.
    void Ptr(const SGDTarget& target);
    void PatchU32(size_t pos, uint32_t v);
    void PatchPtr(size_t pos, const SGDTarget& target);

    // The usual table head: a 32-bit count, then that many offset fields pointing at new labels, which the caller
    // binds to the entries.
    std::vector<SGDTarget> OffsetTable(size_t count);

    // A label for a position of this chunk (the current end by default).
    SGDTarget Here();
    SGDTarget At(size_t pos);
    void Bind(const SGDTarget& label) { BindAt(label, Pos()); }
    void BindAt(const SGDTarget& label, size_t pos);

    // Replaces the whole data (the string pool chunk is generated this way at build time).
    void SetData(std::vector<uint8_t> data) { m_data = std::move(data); }

private:
    friend class CGameDataWriter;
    struct SFixup
    {
        size_t pos;
        SGDTarget target;
    };
    CGameDataWriter& m_writer;
    uint32_t m_index;
    std::string m_tag;
    std::vector<uint8_t> m_data;
    std::vector<SFixup> m_fixups;
};

class CGameDataWriter
{
public:
    CGameDataWriter();
    ~CGameDataWriter();
    CGameDataWriter(const CGameDataWriter&) = delete;
    CGameDataWriter& operator=(const CGameDataWriter&) = delete;

    // Appends a chunk; chunks are written in the order they were added.
    CGDChunk& AddChunk(std::string_view tag);
    CGDChunk* FindChunk(std::string_view tag);

    // A pooled string (the same text is stored once). Its offset points at the text, which follows a 32-bit length.
    SGDTarget String(std::string_view text);
    // The index of a pooled string in the STRG table (the bytecode refers to strings by this index).
    uint32_t StringIndex(std::string_view text);
    // Places the string pool as a "STRG" chunk at this point of the chunk order. Without this call Build() appends
    // one after the last chunk when any string was pooled.
    CGDChunk& AddStringChunk();

    // A label not yet bound to a position (bind it with CGDChunk::Bind before Build).
    SGDTarget NewLabel();

    // Writes the container tag with its four bytes reversed (the reader accepts both orders).
    void SetReversedFormTag(bool reversed) { m_reversedTag = reversed; }

    // Lays out the chunks, patches all offset fields and returns the file image. Unbound labels resolve to 0.
    std::vector<uint8_t> Build();
    // Absolute file offset of a target after Build() (0 for an unbound label).
    uint32_t Resolve(const SGDTarget& target) const;
    // Absolute file offset of a chunk's data after Build().
    uint32_t ChunkDataOffset(std::string_view tag) const;

private:
    friend class CGDChunk;
    struct SLabel
    {
        int32_t chunk = -1;
        size_t pos = 0;
    };
    uint32_t MakeLabel(int32_t chunk, size_t pos);
    std::vector<uint8_t> BuildStringPool(std::vector<size_t>& textPos) const;

    std::vector<std::unique_ptr<CGDChunk>> m_chunks;
    std::vector<SLabel> m_labels;
    std::vector<std::string> m_strings;
    std::map<std::string, uint32_t, std::less<>> m_stringIndex;
    std::vector<size_t> m_stringTextPos;
    std::vector<uint32_t> m_chunkStart;
    int32_t m_poolChunk = -1;
    bool m_reversedTag = false;
};

// Writes an image to a file; false when it cannot be written.
bool GD_SaveImage(const std::string& path, const std::vector<uint8_t>& image);
