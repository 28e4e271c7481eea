/*
 * Puts together a FORM image from tagged chunks whose final offsets are unknown while they are
 * being filled. Chunks collect little-endian data and note each pointer as a zero word plus a
 * fixup, whose target is a pooled string or a label kept by the writer. Build first lays out the
 * chunks, which settles where each one starts, and then writes the resolved offsets into copies of
 * their data. Labels made ahead of their place must be bound with BindAt before Build, since an
 * unbound one resolves to 0. GD_SaveImage puts the finished bytes on disk.
 */
#include "gamedata/GameDataWriter.h"

#include <cstdio>
#include <cstring>

CGDChunk::CGDChunk(CGameDataWriter& writer, uint32_t index, std::string_view tag)
    : m_writer(writer), m_index(index), m_tag(tag)
{
    // Pads or cuts the tag to exactly four characters, because Build counts on eight bytes of tag
    // and size before each chunk's data.
    m_tag.resize(4, ' ');
}

void CGDChunk::U8(uint8_t v)
{
    m_data.push_back(v);
}

void CGDChunk::U16(uint16_t v)
{
    // Low byte first: 0x1234 is stored as 34 12.
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void CGDChunk::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        U8(static_cast<uint8_t>(v >> (8 * i)));
}

void CGDChunk::I64(int64_t v)
{
    const uint64_t u = static_cast<uint64_t>(v);
    U32(static_cast<uint32_t>(u));
    U32(static_cast<uint32_t>(u >> 32));
}

void CGDChunk::F32(float v)
{
    uint32_t u;
    // Copies the bit pattern; a cast would convert the value to an integer instead.
    std::memcpy(&u, &v, 4);
    U32(u);
}

void CGDChunk::F64(double v)
{
    int64_t u;
    std::memcpy(&u, &v, 8);
    I64(u);
}

void CGDChunk::Zeros(size_t n)
{
    m_data.insert(m_data.end(), n, 0);
}

void CGDChunk::Bytes(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_data.insert(m_data.end(), p, p + n);
}

// Counts from the start of the chunk's data. Build aligns that start to 4 bytes in the image, so a
// larger n does not in general give the same alignment there. n must not be 0.
void CGDChunk::Align(size_t n)
{
    while (m_data.size() % n != 0)
        U8(0);
}

void CGDChunk::Ptr(const SGDTarget& target)
{
    // The position is noted before the zero word is added, so that it is the word's first byte.
    m_fixups.push_back({Pos(), target});
    U32(0);
}

// Overwrites bytes already written; at() throws when any of the four lies beyond the data.
void CGDChunk::PatchU32(size_t pos, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_data.at(pos + i) = static_cast<uint8_t>(v >> (8 * i));
}

void CGDChunk::PatchPtr(size_t pos, const SGDTarget& target)
{
    // Besides clearing the word, this throws on a position outside the data before a fixup is
    // added, as Build patches without a bounds check.
    PatchU32(pos, 0);
    // A word has at most one target to end up with, so an earlier fixup at this position is
    // redirected rather than joined by a second.
    for (auto& fixup : m_fixups)
    {
        if (fixup.pos == pos)
        {
            fixup.target = target;
            return;
        }
    }
    m_fixups.push_back({pos, target});
}

// Writes the count and one pointer per entry, 4 + 3 * 4 = 16 bytes for three. The labels returned
// are still unbound; the caller binds each with BindAt where its record begins.
std::vector<SGDTarget> CGDChunk::OffsetTable(size_t count)
{
    U32(static_cast<uint32_t>(count));
    std::vector<SGDTarget> labels;
    for (size_t i = 0; i < count; ++i)
    {
        labels.push_back(m_writer.NewLabel());
        Ptr(labels.back());
    }
    return labels;
}

SGDTarget CGDChunk::Here()
{
    return At(Pos());
}

SGDTarget CGDChunk::At(size_t pos)
{
    return {SGDTarget::Label, m_writer.MakeLabel(static_cast<int32_t>(m_index), pos), 0};
}

void CGDChunk::BindAt(const SGDTarget& label, size_t pos)
{
    // Fixups refer to the label by its id, so pointers written before this call find the new place
    // too. Binding again replaces the earlier place.
    auto& entry = m_writer.m_labels.at(label.id);
    entry.chunk = static_cast<int32_t>(m_index);
    entry.pos = pos;
}

CGameDataWriter::CGameDataWriter() = default;
CGameDataWriter::~CGameDataWriter() = default;

CGDChunk& CGameDataWriter::AddChunk(std::string_view tag)
{
    const auto index = static_cast<uint32_t>(m_chunks.size());
    // Each chunk is allocated on its own, so the reference returned stays valid when more chunks
    // are added.
    m_chunks.push_back(std::make_unique<CGDChunk>(*this, index, tag));
    return *m_chunks.back();
}

CGDChunk* CGameDataWriter::FindChunk(std::string_view tag)
{
    for (auto& chunk : m_chunks)
        if (chunk->Tag() == tag) return chunk.get();
    return nullptr;
}

// Equal texts share one index, so each distinct text is stored once in the pool.
uint32_t CGameDataWriter::StringIndex(std::string_view text)
{
    auto it = m_stringIndex.find(text);
    if (it != m_stringIndex.end()) return it->second;
    const auto index = static_cast<uint32_t>(m_strings.size());
    m_strings.emplace_back(text);
    m_stringIndex.emplace(std::string(text), index);
    return index;
}

SGDTarget CGameDataWriter::String(std::string_view text)
{
    return {SGDTarget::String, StringIndex(text), 0};
}

// Fixes the pool's place among the chunks; its content is made in Build. If this is not called,
// Build adds the chunk at the end when there are strings.
CGDChunk& CGameDataWriter::AddStringChunk()
{
    CGDChunk& chunk = AddChunk("STRG");
    m_poolChunk = static_cast<int32_t>(chunk.Index());
    return chunk;
}

SGDTarget CGameDataWriter::NewLabel()
{
    // The chunk number -1 marks the label as unbound until BindAt sets it.
    return {SGDTarget::Label, MakeLabel(-1, 0), 0};
}

uint32_t CGameDataWriter::MakeLabel(int32_t chunk, size_t pos)
{
    m_labels.push_back({chunk, pos});
    return static_cast<uint32_t>(m_labels.size() - 1);
}

// STRG: count, count offsets of the length words, then {u32 length, text, 0} records aligned to 4 bytes.
std::vector<uint8_t> CGameDataWriter::BuildStringPool(std::vector<size_t>& textPos) const
{
    std::vector<uint8_t> data;
    auto put = [&data](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(m_strings.size()));
    // Leaves room for the offsets, which depend on where the chunk lands; Build fills them in. For
    // the single string "ab" the length word is at 8, the text at 12, its 0 at 14, and padding
    // brings the size to 16.
    data.resize(data.size() + 4 * m_strings.size(), 0);
    textPos.clear();
    for (const auto& text : m_strings)
    {
        put(static_cast<uint32_t>(text.size()));
        textPos.push_back(data.size());
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
    return data;
}

uint32_t CGameDataWriter::Resolve(const SGDTarget& target) const
{
    switch (target.kind)
    {
        case SGDTarget::None:
            return 0;
        case SGDTarget::Raw:
            return target.id;
        // Points at the first character of the text, not at its length word.
        case SGDTarget::String:
            if (m_poolChunk < 0 || target.id >= m_stringTextPos.size()) return 0;
            return static_cast<uint32_t>(m_chunkStart.at(m_poolChunk) + m_stringTextPos[target.id] + target.addend);
        case SGDTarget::Label:
        {
            const SLabel& label = m_labels.at(target.id);
            if (label.chunk < 0 || static_cast<size_t>(label.chunk) >= m_chunkStart.size()) return 0;
            return static_cast<uint32_t>(m_chunkStart[label.chunk] + label.pos + target.addend);
        }
    }
    return 0;
}

uint32_t CGameDataWriter::ChunkDataOffset(std::string_view tag) const
{
    for (size_t i = 0; i < m_chunks.size() && i < m_chunkStart.size(); ++i)
        if (m_chunks[i]->Tag() == tag) return m_chunkStart[i];
    return 0;
}

std::vector<uint8_t> CGameDataWriter::Build()
{
    // Pass 1: generate the string pool and lay out every chunk (data aligned to 4 bytes).
    if (m_poolChunk < 0 && !m_strings.empty()) AddStringChunk();
    // The pool has to be complete before the layout, since its size moves the chunks after it.
    // Strings must therefore be registered before Build.
    if (m_poolChunk >= 0) m_chunks[m_poolChunk]->SetData(BuildStringPool(m_stringTextPos));

    m_chunkStart.clear();
    size_t offset = 8;
    for (auto& chunk : m_chunks)
    {
        chunk->Align(4);
        // offset is where the chunk's tag goes, and its data starts 8 bytes later. The first
        // chunk's data begins at 16; if it is 12 bytes long, the next header is at 28 and its data
        // at 36.
        m_chunkStart.push_back(static_cast<uint32_t>(offset + 8));
        offset += 8 + chunk->m_data.size();
    }

    // Pass 2: patch offsets, then copy everything into the image.
    std::vector<uint8_t> image;
    image.reserve(offset);
    auto put = [&image](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            image.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    image.insert(image.end(), {'F', 'O', 'R', 'M'});
    // Turns FORM into MROF. The chunk tags are written as they are stored.
    if (m_reversedTag) std::swap(image[0], image[3]), std::swap(image[1], image[2]);
    // The size leaves out the 8 bytes of FORM and of this word itself.
    put(static_cast<uint32_t>(offset - 8));
    for (size_t i = 0; i < m_chunks.size(); ++i)
    {
        CGDChunk& chunk = *m_chunks[i];
        // Patching a copy leaves the chunk's own data and fixups as they were.
        std::vector<uint8_t> data = chunk.m_data;
        for (const auto& fixup : chunk.m_fixups)
        {
            const uint32_t value = Resolve(fixup.target);
            for (int b = 0; b < 4; ++b)
                data[fixup.pos + b] = static_cast<uint8_t>(value >> (8 * b));
        }
        if (static_cast<int32_t>(i) == m_poolChunk)
        {
            for (size_t s = 0; s < m_stringTextPos.size(); ++s)
            {
                // The table points at the length words, 4 bytes before the text that String
                // targets point at.
                const uint32_t value = static_cast<uint32_t>(m_chunkStart[i] + m_stringTextPos[s] - 4);
                for (int b = 0; b < 4; ++b)
                    data[4 + 4 * s + b] = static_cast<uint8_t>(value >> (8 * b));
            }
        }
        image.insert(image.end(), chunk.m_tag.begin(), chunk.m_tag.end());
        put(static_cast<uint32_t>(data.size()));
        image.insert(image.end(), data.begin(), data.end());
    }
    return image;
}

bool GD_SaveImage(const std::string& path, const std::vector<uint8_t>& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}
