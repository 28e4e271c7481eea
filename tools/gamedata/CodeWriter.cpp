/*
 * Collects instruction bytes along with the places where functions and variables are named, then
 * lays the code entries out in a chunk and links those places. Recorded positions are relative to
 * one bytecode until GD_WriteCode adds where it starts in the chunk. Operands are patched last,
 * since a chain can run across several entries.
 */
#include "gamedata/CodeWriter.h"

namespace
{
constexpr uint32_t kOperandFlag = 0x40000000;

struct SChainLink
{
    size_t pos; // instruction position inside the chunk
    uint32_t highBits;
};
} // namespace

// Appends the word with its lowest byte first, whatever the host's byte order.
void CGDBytecode::Word(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CGDBytecode::Op(uint32_t word)
{
    Word(word);
}

void CGDBytecode::Op(uint32_t word, uint32_t operand)
{
    Word(word);
    Word(operand);
}

void CGDBytecode::Op(uint32_t word, const void* operand, size_t size)
{
    Word(word);
    const auto* p = static_cast<const uint8_t*>(operand);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void CGDBytecode::CallFunc(uint32_t word, std::string_view name)
{
    // The size is read before Op appends, so it is the position of the instruction word, not of
    // its operand.
    m_funcRefs.push_back({m_bytes.size(), std::string(name), 0});
    Op(word | kOperandFlag, 0u);
}

void CGDBytecode::RefVar(uint32_t word, std::string_view name, uint32_t highBits)
{
    m_varRefs.push_back({m_bytes.size(), std::string(name), highBits});
    Op(word | kOperandFlag, highBits);
}

// Links the references of each name into a chain: every operand word gets the distance to the next reference.
static void WriteChains(CGDChunk& chunk, const std::map<std::string, std::vector<SChainLink>, std::less<>>& links,
                        uint32_t distanceMask, std::map<std::string, SGDChain, std::less<>>& chains)
{
    for (const auto& [name, list] : links)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            // The last reference gets 0. For positions 100, 140 and 200 the distances are 40, 60
            // and 0.
            const int64_t distance =
                i + 1 < list.size() ? static_cast<int64_t>(list[i + 1].pos) - static_cast<int64_t>(list[i].pos) : 0;
            const uint32_t bits = static_cast<uint32_t>(distance) & distanceMask;
            // The operand lies 4 bytes after the instruction; bits outside the mask keep the
            // reference's flags.
            chunk.PatchU32(list[i].pos + 4, (list[i].highBits & ~distanceMask) | bits);
        }
        // A name enters the map together with its first link, so front() exists.
        chains[name] = {static_cast<uint32_t>(list.size()), chunk.At(list.front().pos)};
    }
}

SGDCodeRefs GD_WriteCode(CGameDataWriter& writer, const std::vector<SGDCode>& codes, bool newFormat)
{
    CGDChunk& chunk = writer.AddChunk("CODE");
    const std::vector<SGDTarget> entries = chunk.OffsetTable(codes.size());

    std::map<std::string, std::vector<SChainLink>, std::less<>> funcLinks;
    std::map<std::string, std::vector<SChainLink>, std::less<>> varLinks;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const SGDCode& code = codes[i];
        chunk.Bind(entries[i]);
        chunk.Ptr(writer.String(code.name));
        chunk.U32(static_cast<uint32_t>(code.code.Bytes().size()));
        if (newFormat)
        {
            chunk.U16(code.locals);
            chunk.U16(code.arguments);
            chunk.I32(8); // from this field to the bytecode right after the entry
            // A parent offset takes precedence over an entry offset in this shared field.
            chunk.U32(code.parentOffset != 0 ? code.parentOffset : code.entryOffset);
        }
        const size_t start = chunk.Pos();
        chunk.Bytes(code.code.Bytes().data(), code.code.Bytes().size());
        chunk.Align(4);
        // The bytes are written, but the references stay out of the chains.
        if (code.parentOffset != 0) continue;
        for (const auto& ref : code.code.FuncRefs())
            funcLinks[ref.name].push_back({start + ref.pos, 0});
        for (const auto& ref : code.code.VarRefs())
            varLinks[ref.name].push_back({start + ref.pos, ref.highBits});
    }

    SGDCodeRefs refs;
    WriteChains(chunk, funcLinks, 0xFFFFFFFFu, refs.funcs);
    // The new format keeps the top 4 bits of a variable operand and the old one the top 3.
    WriteChains(chunk, varLinks, newFormat ? 0x0FFFFFFFu : 0x1FFFFFFFu, refs.vars);
    return refs;
}
