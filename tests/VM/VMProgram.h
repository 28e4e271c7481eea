// Programs for interpreter tests and benchmarks: readable assembly built into a data image by the writer, loaded and
// linked by the runner's loader, each code entry wrapped as interpreter code and registered as the script of the same
// index. Header flags may be given (bit 15 makes the loader build the ECMAScript realm).
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/VMCall.h"
#include "Files/Code/VMFrame.h"
#include "Runner/GameFileFixture.h"
#include "gamedata/Assembler.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>

class CVMProgram
{
public:
    explicit CVMProgram(const std::string& text, uint32_t headerFlags = 0)
    {
        SGDHeader header;
        header.version = 15;
        header.flags |= headerFlags;
        GD_WriteHeader(m_writer, header);
        m_ok = GD_Assemble(m_writer, text, &m_assembly, &m_error);
        if (!m_ok) return;
        GD_WriteAssembly(m_writer, m_assembly);
        m_image = std::make_unique<CTestImage>(m_writer.Build());
        ResetLoaderState();
        m_ok = LoadBothPasses(*m_image);
        if (!m_ok)
        {
            m_error = "the loader refused the program";
            return;
        }
        for (int i = 0; i < g_CodeChunk.count; ++i)
        {
            uint32_t offset;
            std::memcpy(&offset, g_CodeChunk.entries + 4 * i, 4);
            AddCode(m_image->Data() + offset, i);
        }
    }
    ~CVMProgram()
    {
        for (size_t i = 0; i < m_codes.size(); ++i)
            VM_SetScriptCode(static_cast<int>(i), nullptr);
    }

    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }
    const SVMCode& Code(int index) { return m_codes[static_cast<size_t>(index)]; }
    // Code flags of an entry as its script's code object gives them (bit 2: its calls make no locals object).
    void SetCodeFlags(int index, uint32_t flags) { m_codes[static_cast<size_t>(index)].codeFlags = flags; }
    VMBuffer& Buffer(int index) { return *m_buffers[static_cast<size_t>(index)]; }
    // The line table and source text that an entry's frames report positions from.
    void SetSource(int index, const void* lines, const char* source)
    {
        m_codes[static_cast<size_t>(index)].lines = lines;
        m_codes[static_cast<size_t>(index)].source = source;
    }

    // Runs code entry index for self and other; the value left on top of the stack is returned (unset when none).
    RValue Run(int index = 0, int argc = 0, RValue* args = nullptr, TKObjectBase* self = nullptr,
               TKObjectBase* other = nullptr)
    {
        RValue result;
        VM_Execute(&m_codes[static_cast<size_t>(index)], self, other, &result, nullptr, argc, args, nullptr);
        return result;
    }

private:
    void AddCode(const uint8_t* entry, int index)
    {
        uint32_t length;
        uint16_t locals;
        int32_t distance;
        std::memcpy(&length, entry + 4, 4);
        std::memcpy(&locals, entry + 8, 2);
        std::memcpy(&distance, entry + 12, 4);
        uint8_t* words = const_cast<uint8_t*>(entry) + 12 + distance;
        m_buffers.push_back(std::make_unique<VMBuffer>(words, static_cast<int32_t>(length), locals, 0));
        SVMCode code;
        code.buffer = m_buffers.back().get();
        code.name = m_assembly.codes[static_cast<size_t>(index)].name.c_str();
        code.localCount = g_CodeVariables.locals;
        m_codes.push_back(code);
        VM_SetScriptCode(index, &m_codes.back());
    }

    CGameDataWriter m_writer;
    SGDAssembly m_assembly;
    std::unique_ptr<CTestImage> m_image;
    std::vector<std::unique_ptr<VMBuffer>> m_buffers;
    std::deque<SVMCode> m_codes;
    bool m_ok = false;
    std::string m_error;
};
