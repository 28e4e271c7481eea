#include "Files/Code/VMFormat.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/VMFrame.h"
#include "Files/Code/VMInline.h"
#include "Files/Runner/GameFile.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

const VMHandler g_VMHandlers[32] = {
    DoPush,        DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,  DoDup,     DoConv,
    DoMul,         DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,  DoAnd,     DoOr,
    DoXor,         DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,  DoBranch,  DoBranchTrue,
    DoBranchFalse, DoCall,      DoPushEnv,    DoPopEnv,      DoRet,           DoExit, DoPopNull, DoPopNull,
};

namespace
{
constexpr uint32_t kPopLocalPattern = 0x55FFF9; // both types variable, target -7
constexpr uint32_t kConvIntToVarMask = 0xFF0F00;
constexpr uint32_t kConvIntToVarPattern = 0x520000;

// True when the words lie inside the loaded game data image, whose bytes are never freed one by one.
bool InGameImage(const uint8_t* p)
{
    return g_GameFile.image != nullptr && p >= g_GameFile.image && p < g_GameFile.image + g_GameFile.size;
}

// The push form for an instruction that names its variable whole (no index, the target in the instruction).
VMHandler PushVariableForm(uint32_t word, const uint8_t* operand)
{
    uint32_t w;
    std::memcpy(&w, operand, 4);
    constexpr uint32_t kNoIndex = 0x80000000u, kTargetInWord = 0x20000000u, kAddBase = 0x40000000u;
    if ((w & (kNoIndex | kTargetInWord | kAddBase)) != (kNoIndex | kTargetInWord)) return DoPush;
    const int target = static_cast<int16_t>(word & 0xFFFF);
    const uint32_t id = w & 0x0FFFFFFF;
    if (target == -7 || (target == -8 && id >= 100000)) return DoPushLocalSlot;
    if (target == -13 && (id >> 8) == 0) return DoPushArgument;
    return DoPush;
}

VMHandler SpecialisedHandler(uint32_t word, const uint8_t* operand)
{
    const int op = VM_Op(word);
    if (op == VMOP_PUSH && (word & VM_OPERAND_BIT) != 0)
    {
        switch (VM_Type1(word))
        {
            case VMT_REAL:
            case VMT_LONG:
                return DoPushWord8;
            case VMT_FLOAT:
            case VMT_INT:
            case VMT_BOOL:
                return DoPushWord4;
            case VMT_VAR:
                return PushVariableForm(word, operand);
            default:
                return DoPush;
        }
    }
    if (op == VMOP_POP && (word & VM_OPERAND_BIT) != 0 && (word & 0xFFFFFF) == kPopLocalPattern) return DoPopLocal;
    if (op == VMOP_CONV && (word & kConvIntToVarMask) == kConvIntToVarPattern) return DoConvIntToVariable;
    if (op == VMOP_CALL && VM_Type1(word) == VMT_VAR) return DoCallValue;
    if (op == VMOP_CALL && VM_Type1(word) == VMT_INT && (word & VM_OPERAND_BIT) != 0)
    {
        int32_t id;
        std::memcpy(&id, operand, 4);
        if (id != CALLABLE_SCRIPT_EXECUTE && id >= CALLABLE_SCRIPT_BASE && id <= CALLABLE_EXTENSION_BASE)
            return DoCallScript;
        if (id < CALLABLE_SCRIPT_BASE) return DoCallBuiltin;
        return DoCall;
    }
    return g_VMHandlers[op];
}

// The local slot an instruction names, or -1: a read of a local (pushloc), or a push or store whose variable is a
// local, a local or self's, a local of an enclosing scope, or one whose target comes from the stack.
int32_t LocalSlotNamed(uint32_t word, const uint8_t* operand)
{
    const int op = VM_Op(word);
    if ((word & VM_OPERAND_BIT) == 0 || (op != VMOP_PUSHLOC && op != VMOP_POP && op != VMOP_PUSH)) return -1;
    if (op == VMOP_PUSH && VM_Type1(word) != VMT_VAR) return -1;
    uint32_t w;
    std::memcpy(&w, operand, 4);
    const int32_t slot = static_cast<int32_t>(w & 0x0FFFFFFF) - 100000;
    if (slot < 0) return -1;
    if (op == VMOP_PUSHLOC) return slot;
    constexpr uint32_t kTargetInWord = 0x20000000u, kAddBase = 0x40000000u;
    if ((w & kAddBase) != 0) return -1;
    if ((w & kTargetInWord) == 0) return slot;
    const int target = static_cast<int16_t>(word & 0xFFFF);
    return target == -7 || target == -8 || target == -12 ? slot : -1;
}

// Whether an instruction leaves its level's locals object alone (see VMBuffer::m_leavesLocalsAlone): a variable it
// reads or stores is named whole in the instruction, as a variable of self, a member of the object on the stack or
// an argument.
bool LeavesLocalsAlone(uint32_t word, const uint8_t* operand)
{
    switch (VM_Op(word))
    {
        case VMOP_PUSHI:
        case VMOP_DUP:
        case VMOP_CONV:
        case VMOP_MUL:
        case VMOP_DIV:
        case VMOP_REM:
        case VMOP_MOD:
        case VMOP_ADD:
        case VMOP_SUB:
        case VMOP_AND:
        case VMOP_OR:
        case VMOP_XOR:
        case VMOP_NEG:
        case VMOP_NOT:
        case VMOP_SHL:
        case VMOP_SHR:
        case VMOP_SET:
        case VMOP_B:
        case VMOP_BT:
        case VMOP_BF:
        case VMOP_RET:
        case VMOP_EXIT:
        case VMOP_POPZ:
            return true;
        case VMOP_PUSH:
        {
            const int type = VM_Type1(word);
            if (type == VMT_REAL || type == VMT_FLOAT || type == VMT_INT || type == VMT_LONG || type == VMT_BOOL ||
                type == VMT_STRING)
                return true;
            if (type != VMT_VAR) return false;
            break;
        }
        case VMOP_POP:
            if (VM_Type1(word) == VMT_SPECIAL) return true;
            break;
        default:
            return false;
    }
    if ((word & VM_OPERAND_BIT) == 0) return false;
    uint32_t w;
    std::memcpy(&w, operand, 4);
    constexpr uint32_t kTargetInWord = 0x20000000u, kAddBase = 0x40000000u;
    if ((w & (kTargetInWord | kAddBase)) != kTargetInWord) return false;
    const int target = static_cast<int16_t>(word & 0xFFFF);
    return target == -1 || target == -9 || target == -13;
}

// True for a reference to a variable of self (not a built-in one) named whole in the instruction: no index, the
// target in the instruction, no base added.
bool IsWholeSelfVariable(uint32_t word, uint32_t w)
{
    return (w & 0xE0000000u) == 0xA0000000u && static_cast<int16_t>(word & 0xFFFF) == -1 && (w & 0x0FFFFFFF) >= 100000;
}

uint32_t ReadWord(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// True for an arithmetic instruction whose in-place form gives what its handler gives: the game language's (variant
// 0) on any operands, or an ECMAScript one (+, -, * of variant 1, numeric + of variant 2) on two variables or an int
// on top of a variable, where two reals give the same real in a whole variable either way. Other operand forms of the
// ECMAScript variants push a variable where the in-place form would push a plain real.
bool ArithRunsInPlace(uint32_t word, int scriptVariants)
{
    const int variant = VM_Variant(word);
    if (variant == 0) return true;
    const uint32_t types = word & 0xFF0000u;
    return variant <= scriptVariants && (types == 0x550000u || types == 0x520000u);
}

// The form the dispatch loop runs in place for an instruction given its handler.
uint8_t InlineOp(VMHandler handler, uint32_t word, const uint8_t* operand)
{
    const int variant = VM_Variant(word);
    if (handler == DoAdd && ArithRunsInPlace(word, 2)) return VMI_ADD;
    if (handler == DoSub && ArithRunsInPlace(word, 1)) return VMI_SUB;
    if (handler == DoMul && ArithRunsInPlace(word, 1)) return VMI_MUL;
    if (handler == DoSet && variant >= 1 && variant <= 6) return VMI_COMPARE;
    if (handler == DoConv && (variant & 1) == 0 && (variant & 3) != 2 && VM_Type1(word) == VMT_VAR &&
        VM_Type2(word) == VMT_INT)
        return VMI_CONV_TO_INT;
    if (handler == DoPushLocalSlot) return VMI_PUSH_LOCAL;
    if (handler == DoPushArgument) return VMI_PUSH_ARGUMENT;
    if (handler == DoPushWord4) return VMI_PUSH4;
    if (handler == DoPushWord8) return VMI_PUSH8;
    if (handler == DoBranch) return VMI_BRANCH;
    if (handler == DoBranchTrue) return VMI_BRANCH_TRUE;
    if (handler == DoBranchFalse) return VMI_BRANCH_FALSE;
    if (handler == DoExit) return VMI_EXIT;
    if (handler == DoRet && VM_Type1(word) == VMT_VAR) return VMI_RET_VALUE;
    if (handler == DoCallScript) return VMI_CALL_SCRIPT;
    if (handler == DoCallValue) return VMI_CALL_VALUE;
    if (handler == DoPopLocal)
    {
        // A store that pops neither an index nor a target, or an index but no target.
        uint32_t w;
        std::memcpy(&w, operand, 4);
        if ((w & 0xA0000000u) == 0xA0000000u) return VMI_POP_LOCAL;
        if ((w & 0xA0000000u) == 0x20000000u) return VMI_POP_LOCAL_ELEMENT;
    }
    if (handler == DoPush && VM_Type1(word) == VMT_VAR && (word & VM_OPERAND_BIT) != 0)
    {
        // A read of a local's element by an index on the stack (the target in the instruction, no base added).
        uint32_t w;
        std::memcpy(&w, operand, 4);
        const int target = static_cast<int16_t>(word & 0xFFFF);
        if ((w & 0xE0000000u) == 0x20000000u && (target == -7 || (target == -8 && (w & 0x0FFFFFFF) >= 100000)))
            return VMI_PUSH_LOCAL_ELEMENT;
        if (IsWholeSelfVariable(word, w)) return VMI_PUSH_SELF;
        // A member of the object on top, named whole in the instruction (no index, no base added).
        if ((w & 0xE0000000u) == 0xA0000000u && target == -9) return VMI_PUSH_MEMBER;
    }
    if (handler == DoPop && VM_Type1(word) == VMT_VAR && VM_Type2(word) == VMT_VAR && (word & VM_OPERAND_BIT) != 0)
    {
        uint32_t w;
        std::memcpy(&w, operand, 4);
        if (IsWholeSelfVariable(word, w)) return VMI_POP_SELF;
        // A store into a member of the object on top, named whole in the instruction.
        if ((w & 0xE0000000u) == 0xA0000000u && static_cast<int16_t>(word & 0xFFFF) == -9) return VMI_POP_MEMBER;
    }
    return VMI_HANDLER;
}
} // namespace

int VM_StackItemSize(int type)
{
    return (type >= 0 && type < 16) ? VM_StackItemSizeInline(type) : 0;
}

VMBuffer::VMBuffer(uint8_t* code, int32_t size, uint16_t locals, uint32_t argumentWord)
    : m_size(size), m_locals(locals), m_argumentWord(argumentWord), m_pCode(code)
{
}

VMBuffer::~VMBuffer()
{
    TK_FREE(m_pHandlers);
    TK_FREE(m_pInlineOps);
    TK_FREE(m_pPcs);
    TK_FREE(m_pTargets);
    TK_FREE(m_pMemberCaches);
    TK_FREE(m_pOffsetMap);
    if (m_ownsCode && !InGameImage(m_pCode)) delete[] m_pCode;
}

void VMBuffer::Predecode()
{
    if (m_pHandlers != nullptr) return;
    int count = 0;
    for (int32_t at = 0; at < m_size;)
    {
        uint32_t word;
        std::memcpy(&word, m_pCode + at, 4);
        at += VM_InstructionSize(word);
        ++count;
    }
    m_pHandlers = static_cast<VMHandler*>(TK_ALLOC_CLEAR(sizeof(VMHandler) * static_cast<size_t>(count + 1)));
    m_pInlineOps = static_cast<uint8_t*>(TK_ALLOC_CLEAR(static_cast<size_t>(count + 1)));
    m_pPcs = static_cast<int32_t*>(TK_ALLOC(sizeof(int32_t) * static_cast<size_t>(count + 1)));
    // Offsets inside an instruction map to -1: no branch may land there. The end of the code maps past the last one.
    const size_t words = static_cast<size_t>(m_size / 4 + 1);
    m_pOffsetMap = static_cast<int32_t*>(TK_ALLOC(sizeof(int32_t) * words));
    for (size_t i = 0; i < words; ++i)
        m_pOffsetMap[i] = -1;
    m_pOffsetMap[words - 1] = count;
    int index = 0;
    int32_t at = 0;
    int64_t localSlots = std::max<int64_t>(m_locals, VM_ObjectModelOn() ? 1 : 0);
    bool leavesLocalsAlone = m_locals == 0;
    for (; at < m_size; ++index)
    {
        uint32_t word;
        std::memcpy(&word, m_pCode + at, 4);
        m_pOffsetMap[at / 4] = index;
        m_pPcs[index] = at;
        // An instruction whose operand would run past the end reads none: it is the last one anyway.
        const bool operandInside = at + VM_InstructionSize(word) <= m_size;
        // A breakpoint's word hides the instruction: what it names is not known.
        if (word >= VM_BREAK_WORD_MIN) localSlots = INT32_MAX;
        if (operandInside) localSlots = std::max<int64_t>(localSlots, LocalSlotNamed(word, m_pCode + at + 4) + 1);
        if (word >= VM_BREAK_WORD_MIN || !operandInside || !LeavesLocalsAlone(word, m_pCode + at + 4))
            leavesLocalsAlone = false;
        m_pHandlers[index] = operandInside ? SpecialisedHandler(word, m_pCode + at + 4) : g_VMHandlers[VM_Op(word)];
        const uint8_t form =
            operandInside ? InlineOp(m_pHandlers[index], word, m_pCode + at + 4) : uint8_t{VMI_HANDLER};
        m_pInlineOps[index] = VM_InlineOpSize(form) == VM_InstructionSize(word) ? form : uint8_t{VMI_HANDLER};
        at += VM_InstructionSize(word);
    }
    m_pPcs[count] = at;
    m_pInlineOps[count] = VMI_END;
    m_localSlots = static_cast<int32_t>(std::min<int64_t>(localSlots, INT32_MAX));
    m_leavesLocalsAlone = leavesLocalsAlone;
    m_pTargets = static_cast<int32_t*>(TK_ALLOC(sizeof(int32_t) * static_cast<size_t>(count + 1)));
    for (int i = 0; i <= count; ++i)
    {
        m_pTargets[i] = -1;
        const uint8_t form = m_pInlineOps[i];
        if (form != VMI_BRANCH && form != VMI_BRANCH_TRUE && form != VMI_BRANCH_FALSE) continue;
        const int32_t target = m_pPcs[i + 1] - 4 + VM_BranchOffset(ReadWord(m_pCode + m_pPcs[i]));
        if (target >= 0 && target <= m_size && (target & 3) == 0) m_pTargets[i] = m_pOffsetMap[target >> 2];
    }
    int memberSites = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_pInlineOps[i] == VMI_PUSH_MEMBER || m_pInlineOps[i] == VMI_POP_MEMBER) m_pTargets[i] = memberSites++;
    }
    if (memberSites > 0)
        m_pMemberCaches =
            static_cast<SVMMemberCache*>(TK_ALLOC_CLEAR(sizeof(SVMMemberCache) * static_cast<size_t>(memberSites)));
    // An int constant pushed for the instruction after it to take with the variable below: the pair as one form.
    for (int i = 0; i + 1 < count; ++i)
    {
        if (m_pInlineOps[i] != VMI_PUSH4 || VM_Type1(ReadWord(m_pCode + m_pPcs[i])) != VMT_INT) continue;
        if ((ReadWord(m_pCode + m_pPcs[i + 1]) & 0xFF0000u) != 0x520000u) continue;
        switch (m_pInlineOps[i + 1])
        {
            case VMI_ADD:
                m_pInlineOps[i] = VMI_PUSH4_ADD;
                break;
            case VMI_SUB:
                m_pInlineOps[i] = VMI_PUSH4_SUB;
                break;
            case VMI_COMPARE:
                m_pInlineOps[i] =
                    i + 2 < count && m_pInlineOps[i + 2] == VMI_BRANCH_FALSE ? VMI_PUSH4_COMPARE_BF : VMI_PUSH4_COMPARE;
                break;
            default:
                break;
        }
    }
    // A local, an argument or a variable of self pushed just before such a group.
    for (int i = 0; i + 1 < count; ++i)
    {
        const uint8_t push = m_pInlineOps[i];
        if (push == VMI_PUSH_SELF && m_pInlineOps[i + 1] == VMI_PUSH4_ADD) m_pInlineOps[i] = VMI_SELF_ADD;
        if (push == VMI_PUSH_SELF && m_pInlineOps[i + 1] == VMI_PUSH4_SUB) m_pInlineOps[i] = VMI_SELF_SUB;
        if (push == VMI_PUSH_LOCAL && m_pInlineOps[i + 1] == VMI_CONV_TO_INT) m_pInlineOps[i] = VMI_LOCAL_TO_INT;
        if (push != VMI_PUSH_LOCAL && push != VMI_PUSH_ARGUMENT) continue;
        const bool local = push == VMI_PUSH_LOCAL;
        switch (m_pInlineOps[i + 1])
        {
            case VMI_PUSH4_ADD:
                m_pInlineOps[i] = local ? VMI_LOCAL_ADD : VMI_ARGUMENT_ADD;
                break;
            case VMI_PUSH4_SUB:
                m_pInlineOps[i] = local ? VMI_LOCAL_SUB : VMI_ARGUMENT_SUB;
                break;
            case VMI_PUSH4_COMPARE_BF:
                // Only with a branch to an instruction: the group takes it without looking again.
                if (m_pTargets[i + 3] >= 0) m_pInlineOps[i] = local ? VMI_LOCAL_COMPARE_BF : VMI_ARGUMENT_COMPARE_BF;
                break;
            default:
                break;
        }
    }
    // Groups made of the forms above: a local pushed, converted to an int and taken as an element index; a
    // comparison and the branch after it; two locals combined and stored into a local.
    for (int i = 0; i + 1 < count; ++i)
    {
        const uint8_t first = m_pInlineOps[i];
        if (first == VMI_LOCAL_TO_INT && i + 2 < count && m_pInlineOps[i + 1] == VMI_CONV_TO_INT)
        {
            if (m_pInlineOps[i + 2] == VMI_PUSH_LOCAL_ELEMENT) m_pInlineOps[i] = VMI_LOCAL_INDEX_PUSH;
            if (m_pInlineOps[i + 2] == VMI_POP_LOCAL_ELEMENT) m_pInlineOps[i] = VMI_LOCAL_INDEX_POP;
        }
        if (first == VMI_COMPARE && m_pInlineOps[i + 1] == VMI_BRANCH_FALSE) m_pInlineOps[i] = VMI_COMPARE_BF;
        if (first != VMI_PUSH_LOCAL || i + 3 >= count || m_pInlineOps[i + 1] != VMI_PUSH_LOCAL ||
            m_pInlineOps[i + 3] != VMI_POP_LOCAL || (ReadWord(m_pCode + m_pPcs[i + 2]) & 0xFF0000u) != 0x550000u)
            continue;
        switch (m_pInlineOps[i + 2])
        {
            case VMI_ADD:
                m_pInlineOps[i] = VMI_LOCALS_ADD;
                break;
            case VMI_SUB:
                m_pInlineOps[i] = VMI_LOCALS_SUB;
                break;
            case VMI_MUL:
                m_pInlineOps[i] = VMI_LOCALS_MUL;
                break;
            default:
                break;
        }
    }
}

VMWriteBuffer::VMWriteBuffer(int32_t capacity)
{
    m_pCode = new uint8_t[static_cast<size_t>(capacity > 0 ? capacity : 4)];
    m_size = capacity;
    m_ownsCode = true;
    m_pCursor = m_pCode;
}

void VMWriteBuffer::Reserve(int32_t n)
{
    while (m_size - Written() < n)
    {
        const int32_t written = Written();
        const int32_t capacity = m_size > 0 ? m_size * 2 : 4;
        auto* words = new uint8_t[static_cast<size_t>(capacity)];
        std::memcpy(words, m_pCode, static_cast<size_t>(written));
        delete[] m_pCode;
        m_pCode = words;
        m_size = capacity;
        m_pCursor = m_pCode + written;
    }
}

void VMWriteBuffer::Write(uint32_t word)
{
    WriteWords(1, &word);
}

void VMWriteBuffer::WriteWords(int count, const uint32_t* words)
{
    Reserve(4 * count);
    std::memcpy(m_pCursor, words, 4u * static_cast<size_t>(count));
    m_pCursor += 4 * count;
}

void VMWriteBuffer::WriteDouble(double value)
{
    uint32_t words[2];
    std::memcpy(words, &value, 8);
    WriteWords(2, words);
}

void VMWriteBuffer::WriteInt64(int64_t value)
{
    uint32_t words[2];
    std::memcpy(words, &value, 8);
    WriteWords(2, words);
}

void VMWriteBuffer::WriteInt32(int32_t value)
{
    Write(static_cast<uint32_t>(value));
}

void VMWriteBuffer::WriteByte(uint8_t value)
{
    Write(value);
}
