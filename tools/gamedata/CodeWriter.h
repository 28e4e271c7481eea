#pragma once
// The code chunk ("CODE"): code entries with their bytecode, in the new (format version above 14) or the old form.
// Function and variable references in the bytecode are chained per name: each reference's operand word holds the
// distance to the next reference of the same name until the runner's linker replaces it with the id.
#include "gamedata/GameDataWriter.h"

// Instruction words of one code entry.
class CGDBytecode
{
public:
    struct SRef
    {
        size_t pos; // position of the instruction word in this bytecode
        std::string name;
        uint32_t highBits; // variable references: the operand bits kept by linking
    };

    // An instruction; with bit 30 set the operand bytes follow it.
    void Op(uint32_t word);
    void Op(uint32_t word, uint32_t operand);
    void Op(uint32_t word, const void* operand, size_t size);
    // A call of a function by name: the instruction (bit 30 is set) and its chained operand word.
    void CallFunc(uint32_t word, std::string_view name);
    // A variable reference: the instruction (bit 30 is set) and its operand word, whose top bits are highBits and
    // whose low bits carry the chain distance.
    void RefVar(uint32_t word, std::string_view name, uint32_t highBits = 0);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    const std::vector<SRef>& FuncRefs() const { return m_funcRefs; }
    const std::vector<SRef>& VarRefs() const { return m_varRefs; }

private:
    void Word(uint32_t v);
    std::vector<uint8_t> m_bytes;
    std::vector<SRef> m_funcRefs;
    std::vector<SRef> m_varRefs;
};

struct SGDCode
{
    std::string name;
    CGDBytecode code;
    uint16_t locals = 0;       // new format: read by the code objects
    uint16_t arguments = 0;    // new format: 13 bits count, 3 bits flags
    uint32_t parentOffset = 0; // new format: not 0 for a function inside another entry's bytecode (not linked)
    uint32_t entryOffset = 0;  // new format, without a parent: where the code starts in its own bytecode (linked)
};

// The reference chain of one name: how many references and where the first instruction is.
struct SGDChain
{
    uint32_t count = 0;
    SGDTarget first;
};

struct SGDCodeRefs
{
    std::map<std::string, SGDChain, std::less<>> funcs;
    std::map<std::string, SGDChain, std::less<>> vars;
};

// Writes the chunk; references of entries marked with a parent offset are not chained.
SGDCodeRefs GD_WriteCode(CGameDataWriter& writer, const std::vector<SGDCode>& codes, bool newFormat);
