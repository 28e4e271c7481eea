// The interpreter's instruction word, its stack item sizes, the handler table and the code buffer that holds a code's
// words together with their predecoded handlers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct RValue;

struct SVMFrame;

// Every instruction handler: (instruction word, stack pointer, address of the extra operand, frame) -> new stack
// pointer. The stack grows towards lower addresses.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, SVMFrame* frame);

// Type nibbles of an instruction (first type: bits 16-19, second type: bits 20-23).
enum EVMType : int
{
    VMT_REAL = 0,
    VMT_FLOAT = 1,
    VMT_INT = 2,
    VMT_LONG = 3,
    VMT_BOOL = 4,
    VMT_VAR = 5,
    VMT_STRING = 6,
    VMT_EXPRSTRING = 7,
    VMT_DELETE = 8,
    VMT_UNDEFINED = 9,
    VMT_SPECIAL = 15,
};

// Handler indices (bits 24-28).
enum EVMOp : int
{
    VMOP_PUSH = 0,
    VMOP_PUSHLOC = 1,
    VMOP_PUSHGLB = 2,
    VMOP_PUSHBLTN = 3,
    VMOP_PUSHI = 4,
    VMOP_POP = 5,
    VMOP_DUP = 6,
    VMOP_CONV = 7,
    VMOP_MUL = 8,
    VMOP_DIV = 9,
    VMOP_REM = 10,
    VMOP_MOD = 11,
    VMOP_ADD = 12,
    VMOP_SUB = 13,
    VMOP_AND = 14,
    VMOP_OR = 15,
    VMOP_XOR = 16,
    VMOP_NEG = 17,
    VMOP_NOT = 18,
    VMOP_SHL = 19,
    VMOP_SHR = 20,
    VMOP_SET = 21,
    VMOP_B = 22,
    VMOP_BT = 23,
    VMOP_BF = 24,
    VMOP_CALL = 25,
    VMOP_PUSHENV = 26,
    VMOP_POPENV = 27,
    VMOP_RET = 28,
    VMOP_EXIT = 29,
    VMOP_POPZ = 30,
    VMOP_BREAKSLOT = 31,
};

constexpr uint32_t VM_OPERAND_BIT = 1u << 30;
constexpr uint32_t VM_BREAK_WORD_MIN = 0xFF000000u;
constexpr int32_t VM_NO_INDEX = INT32_MIN;

inline int VM_Op(uint32_t word)
{
    return static_cast<int>((word >> 24) & 0x1F);
}
inline int VM_Type1(uint32_t word)
{
    return static_cast<int>((word >> 16) & 0xF);
}
inline int VM_Type2(uint32_t word)
{
    return static_cast<int>((word >> 20) & 0xF);
}
inline int VM_Variant(uint32_t word)
{
    return static_cast<int>((word >> 8) & 0xF);
}

// Bytes of the extra operand by first type.
inline int VM_ExtraOperandSize(int type)
{
    static constexpr int8_t kSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[type & 0xF];
}

// Length of the instruction that starts with word.
inline int VM_InstructionSize(uint32_t word)
{
    return (word & VM_OPERAND_BIT) != 0 ? 4 + VM_ExtraOperandSize(VM_Type1(word)) : 4;
}

// Stack bytes of an item of the type: real 8, float 4, int 4, long 8, bool 4, variable 16, string 8; 0 otherwise.
int VM_StackItemSize(int type);
inline int VM_StackItemSizeInline(int type)
{
    static constexpr int8_t kSizes[16] = {8, 4, 4, 8, 4, 16, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[type & 0xF];
}

// The handler table indexed by bits 24-28.
extern const VMHandler g_VMHandlers[32];

// A code's instruction words and, after the first run, its predecoded handler array and offset map.
// What a member site of decoded code found last: the layout number of the variable map it looked in (0: nothing yet)
// and the cell of its member there (see CVariableMap::Layout).
struct SVMMemberCache
{
    uint64_t layout;
    RValue* cell;
};

class VMBuffer
{
public:
    VMBuffer() = default;
    // A buffer over words that someone else keeps (the game data image, a test program).
    VMBuffer(uint8_t* code, int32_t size, uint16_t locals, uint32_t argumentWord);
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    // Builds the handler array (one entry per instruction and a null entry after the last), the in-place forms and
    // the offset map (code offset / 4 -> instruction index) once; later calls do nothing.
    void Predecode();

    int32_t m_size = 0;
    uint16_t m_locals = 0;
    // Set by Predecode: the slots a locals object needs for this code: past every local slot an instruction names
    // (directly, through the enclosing scopes, or with a target taken from the stack), at least the locals the entry
    // declares, and with the object model on at least one (the arguments slot). INT32_MAX when it cannot be known.
    int32_t m_localSlots = INT32_MAX;
    // Set by Predecode: nothing a level of this code runs reaches its locals object. The entry declares no local and
    // every instruction is a constant, a stack step, an operator, a branch, a return, or a read or store of self, an
    // argument or a member of an object on the stack: none names a local, takes its target from the stack, calls
    // (a built-in may capture or look at the caller's locals) or is a breakpoint.
    bool m_leavesLocalsAlone = false;
    uint32_t m_argumentWord = 0;
    uint8_t* m_pCode = nullptr;
    VMHandler* m_pHandlers = nullptr;
    int32_t* m_pOffsetMap = nullptr;
    uint8_t* m_pInlineOps = nullptr; // per instruction: the form the dispatch loop runs in place (EVMInlineOp)
    int32_t* m_pPcs = nullptr;       // per instruction: its code offset; after the last, where the last one ends
    // Per instruction run in place as a branch (alone or as the end of a group): the index of the instruction it
    // branches to, -1 when the target is no instruction (the handler reports it).
    int32_t* m_pTargets = nullptr;
    // One per instruction run in place as a member push or store, whose m_pTargets entry is its index here.
    SVMMemberCache* m_pMemberCaches = nullptr;
    // Catch blocks the verifier has checked: {offset, stack bytes the block uses (-1: refused)}.
    mutable std::vector<std::pair<int32_t, int32_t>> m_catchChecks;

protected:
    bool m_ownsCode = false;
};

// A bytecode writer: the buffer owns its words and grows by doubling.
class VMWriteBuffer : public VMBuffer
{
public:
    explicit VMWriteBuffer(int32_t capacity);

    void Reserve(int32_t n);
    void Write(uint32_t word);
    void WriteWords(int count, const uint32_t* words);
    void WriteDouble(double value);
    void WriteInt64(int64_t value);
    void WriteInt32(int32_t value);
    void WriteByte(uint8_t value);
    // Bytes written so far.
    int32_t Written() const { return static_cast<int32_t>(m_pCursor - m_pCode); }

    uint8_t* m_pCursor = nullptr;
};

// The bytecode side of a code object: what the interpreter needs to run it or to enter it as a script.
struct SVMCode
{
    VMBuffer* buffer = nullptr;
    const char* name = "";
    const void* lines = nullptr; // line table, or null
    const char* source = nullptr;
    int32_t entryOffset = 0; // where the code starts inside the buffer
    int32_t localCount = 0;  // slots of the locals object a script call makes
    uint32_t codeFlags = 0;  // bit 2: no locals object
    // The bytecode verifier's verdict (Files/Code/VMVerify.h): 0 not yet asked, 1 passed, -1 refused.
    mutable int8_t verified = 0;
    // After a verdict that passed: the most stack bytes the code's level holds.
    mutable int32_t stackDepth = 0;
};
