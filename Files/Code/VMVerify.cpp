#include "Files/Code/VMVerify.h"

#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMFormat.h"
#include "Files/Code/VMHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace
{
// Abstract stack items: the typed items 0 to 6 by their type number, and the with-frame of DoPushEnv.
constexpr uint8_t A_ENV = VM_ITEM_WITH_FRAME;

constexpr uint8_t kStart = 1, kTarget = 2;
constexpr int32_t kFromStack = INT32_MIN; // a variable target popped from the stack

bool IsItem(int type)
{
    return type >= VMT_REAL && type <= VMT_STRING;
}

// Items are told apart by what a misread could break: plain numbers of one size read as each other harmlessly, so
// float and bool items count as ints and long items as reals; whole values, strings and with-frames stand alone.
uint8_t ClassOfItem(int type)
{
    switch (type)
    {
        case VMT_FLOAT:
        case VMT_BOOL:
            return VMT_INT;
        case VMT_LONG:
            return VMT_REAL;
        default:
            return static_cast<uint8_t>(type);
    }
}

bool IsScalar(uint8_t item)
{
    return item == VMT_REAL || item == VMT_INT;
}

// An operand type that the ECMAScript value reader reads as an unset value (no item): the operator always throws.
bool ReadsUnset(int type)
{
    return !IsItem(type) && type != VMT_UNDEFINED;
}

uint32_t Operand32(const uint8_t* operand)
{
    uint32_t w;
    std::memcpy(&w, operand, 4);
    return w;
}

// Where a branch, DoPushEnv or DoPopEnv goes: the handlers count from the word after the instruction word.
int64_t BranchTarget(int32_t at, uint32_t word)
{
    return static_cast<int64_t>(at) + VM_InstructionSize(word) - 4 + VM_BranchOffset(word);
}

bool Branches(int op)
{
    return op == VMOP_B || op == VMOP_BT || op == VMOP_BF || op == VMOP_PUSHENV || op == VMOP_POPENV;
}

// The typed class of an operand item for the operators: its type, or -1 for none.
int ClassOf(int type)
{
    return IsItem(type) && type != VMT_VAR ? type : -1;
}

bool Numeric(int c)
{
    return c == VMT_REAL || c == VMT_INT || c == VMT_LONG;
}

int NumericResult(int left, int right)
{
    if (left == VMT_REAL || right == VMT_REAL) return VMT_REAL;
    if (left == VMT_LONG || right == VMT_LONG) return VMT_LONG;
    return VMT_INT;
}

constexpr int kAlwaysRefused = -1;

// Result item of the typed arithmetic, bitwise and shift paths, or kAlwaysRefused when the operand types alone make
// the handler raise its error (a string item where none is taken, a pair without an entry).
int TypedResult(int op, int t1, int t2)
{
    if (t1 == VMT_VAR || t2 == VMT_VAR) return VMT_VAR;
    const int right = ClassOf(t1), left = ClassOf(t2);
    switch (op)
    {
        case VMOP_AND:
        case VMOP_OR:
        case VMOP_XOR:
            if (left == VMT_BOOL && right == VMT_BOOL) return VMT_BOOL;
            if (op != VMOP_XOR && ((left == VMT_REAL && right == VMT_BOOL) || (left == VMT_BOOL && right == VMT_REAL)))
                return VMT_REAL;
            return Numeric(left) && Numeric(right) ? NumericResult(left, right) : kAlwaysRefused;
        case VMOP_SHL:
        case VMOP_SHR:
            if (!Numeric(left) || !Numeric(right)) return kAlwaysRefused;
            if (left == VMT_INT && right != VMT_LONG) return right == VMT_REAL ? VMT_REAL : VMT_INT;
            return (left == VMT_REAL || right == VMT_REAL) ? VMT_REAL : VMT_LONG;
        default:
            if (op == VMOP_ADD && left == VMT_STRING && right == VMT_STRING) return VMT_STRING;
            if (op == VMOP_MUL && (left == VMT_REAL || left == VMT_INT) && right == VMT_STRING) return VMT_STRING;
            return Numeric(left) && Numeric(right) ? NumericResult(left, right) : kAlwaysRefused;
    }
}

// The ECMAScript path of an operator: every operand read as a value, the result a whole value.
bool ScriptVariant(int op, int variant)
{
    switch (op)
    {
        case VMOP_ADD:
            return variant == 1 || variant == 2;
        case VMOP_SUB:
        case VMOP_MUL:
        case VMOP_DIV:
        case VMOP_MOD:
            return variant == 1;
        case VMOP_REM:
            return false;
        default:
            return variant != 0; // the bitwise and shift operators
    }
}

// One path of the abstract run: the stack of item types, bottom first.
class CPath
{
public:
    explicit CPath(std::vector<uint8_t> stack) : m_stack(std::move(stack))
    {
        for (uint8_t item : m_stack)
            m_bytes += VM_VerifyItemBytes(item);
    }

    const char* fault = nullptr;
    std::vector<uint8_t> m_stack;
    // The fewest items the stack held while one instruction ran: the ones below were not its operands.
    size_t low = SIZE_MAX;

    bool Pop(int type)
    {
        if (!IsItem(type)) return true;
        if (m_stack.empty()) return Fail("pops more than the code pushed");
        if (m_stack.back() != ClassOfItem(type)) return Fail("reads an item as another type than it was pushed");
        PopTop();
        return true;
    }
    void PopTop()
    {
        m_bytes -= VM_VerifyItemBytes(m_stack.back());
        m_stack.pop_back();
        Touched(m_stack.size());
    }
    void Touched(size_t below) { low = below < low ? below : low; }
    void Push(int type)
    {
        if (IsItem(type) || type == A_ENV) PushItem(ClassOfItem(type));
    }
    void PushItem(uint8_t item)
    {
        m_stack.push_back(item);
        m_bytes += VM_VerifyItemBytes(item);
    }
    // The instruction always ends the code (a refused operand stops the frame, an unset one throws).
    void Stops() { stopped = true; }
    bool stopped = false;
    bool Fail(const char* reason)
    {
        if (fault == nullptr) fault = reason;
        return false;
    }
    // The items that make up the top bytes of the stack, counted from the deepest: -1 when no item edge lies there
    // or a with-frame (of unknown size) is among them.
    int ItemsInTopBytes(int32_t bytes, size_t skip) const
    {
        int32_t total = 0;
        size_t n = 0;
        while (total < bytes && skip + n < m_stack.size())
        {
            const uint8_t item = m_stack[m_stack.size() - 1 - skip - n];
            if (item == A_ENV) return -1;
            total += VM_VerifyItemBytes(item);
            ++n;
        }
        return total == bytes ? static_cast<int>(n) : -1;
    }
    // The bytes the items fill, kept as they are pushed and popped.
    int32_t Bytes() const { return m_bytes; }

private:
    int32_t m_bytes = 0;
};

// A variable reference: pops the index and target the reference word asks for; returns the target.
int32_t VariableTarget(uint32_t word, const uint8_t* operand, CPath& path)
{
    if ((word & VM_OPERAND_BIT) == 0) return static_cast<int16_t>(word & 0xFFFF);
    const uint32_t w = Operand32(operand);
    if ((w & 0x80000000u) == 0 && !path.Pop(VMT_INT)) return kFromStack;
    if ((w & 0x20000000u) == 0)
    {
        // A target taken from the stack is never a container target (the handlers refuse -9 and -10 there).
        path.Pop(VMT_INT);
        return kFromStack;
    }
    return static_cast<int16_t>(word & 0xFFFF) + ((w & 0x40000000u) != 0 ? 100000 : 0);
}

// The containers that targets -9 (an object) and -10 (an object or array, then the key) take from the stack.
bool PopContainers(int32_t target, CPath& path)
{
    if (target == -9) return path.Pop(VMT_VAR);
    if (target == -10) return path.Pop(VMT_VAR) && path.Pop(VMT_VAR);
    return true;
}

void StepPush(uint32_t word, const uint8_t* operand, CPath& path)
{
    const int t1 = VM_Type1(word);
    if (t1 == VMT_VAR)
    {
        const int32_t target = VariableTarget(word, operand, path);
        if (path.fault == nullptr && PopContainers(target, path)) path.Push(VMT_VAR);
        return;
    }
    if (t1 == VMT_SPECIAL) return path.Push(VMT_INT);
    if (t1 == VMT_EXPRSTRING) return path.Push(VMT_STRING);
    path.Push(t1);
}

// The stack swap form of the store: the top item (of the second type, or none) moves below the next k bytes, then
// the stack pointer rises by the bytes of bits 8-15, dropping plain items only.
void StepPopSwap(uint32_t word, CPath& path)
{
    const int t2 = VM_Type2(word);
    const int32_t below = static_cast<int8_t>(word & 0xFF) * 4;
    const int32_t rise = static_cast<int8_t>((word >> 8) & 0xFF) * 4;
    if (below < 0 || rise < 0)
    {
        path.Fail("moves the stack pointer past its items");
        return;
    }
    std::vector<uint8_t>& s = path.m_stack;
    int top = 0;
    if (IsItem(t2))
    {
        if (s.empty())
        {
            path.Fail("pops more than the code pushed");
            return;
        }
        if (s.back() != ClassOfItem(t2))
        {
            path.Fail("reads an item as another type than it was pushed");
            return;
        }
        top = 1;
    }
    const int next = path.ItemsInTopBytes(below, static_cast<size_t>(top));
    if (next < 0)
    {
        path.Fail("swaps stack bytes that do not end on item edges");
        return;
    }
    std::rotate(s.end() - top - next, s.end() - top, s.end());
    path.Touched(s.size() - static_cast<size_t>(top + next));
    const int dropped = path.ItemsInTopBytes(rise, 0);
    if (dropped < 0)
    {
        path.Fail("drops stack bytes that do not end on item edges");
        return;
    }
    for (int i = 0; i < dropped; ++i)
    {
        if (!IsScalar(s.back()))
        {
            path.Fail("drops a counted item without releasing it");
            return;
        }
        path.PopTop();
    }
}

void StepPop(uint32_t word, const uint8_t* operand, CPath& path)
{
    const int t1 = VM_Type1(word), t2 = VM_Type2(word);
    if (t1 == VMT_SPECIAL)
    {
        StepPopSwap(word, path);
        return;
    }
    if (t1 == VMT_INT)
    {
        // The value comes first; a second type without a value is refused there.
        if (!IsItem(t2))
        {
            path.Stops();
            return;
        }
        if (!path.Pop(t2)) return;
        const int32_t target = VariableTarget(word, operand, path);
        if (path.fault == nullptr) PopContainers(target, path);
        return;
    }
    if (t1 != VMT_VAR)
    {
        path.Stops(); // "Instruction malformed"
        return;
    }
    const int32_t target = VariableTarget(word, operand, path);
    if (path.fault != nullptr || !PopContainers(target, path)) return;
    if (t2 == VMT_DELETE) return path.Push(VMT_VAR);
    if (t2 == VMT_UNDEFINED && target == -12) return; // resets a local
    if (!IsItem(t2))
    {
        // Refused, unless a target taken from the stack names -12 (a reset that moves nothing more either).
        if (target != kFromStack) path.Stops();
        return;
    }
    path.Pop(t2);
}

void StepDup(uint32_t word, CPath& path)
{
    const int type = static_cast<int>((word >> 16) & 0xFF);
    if ((word & 0xFF00) != 0)
    {
        if (type != VMT_VAR) return;
        // The top (bits 4-7) x 16 bytes move below the next (bits 0-3) x 16 bytes.
        const int top = path.ItemsInTopBytes(static_cast<int32_t>((word >> 4) & 0xF) * 16, 0);
        const int next = top < 0 ? -1 : path.ItemsInTopBytes(static_cast<int32_t>(word & 0xF) * 16, top);
        if (next < 0)
        {
            path.Fail("swaps stack bytes that do not end on item edges");
            return;
        }
        std::vector<uint8_t>& s = path.m_stack;
        const auto end = s.end();
        std::rotate(end - top - next, end - top, end);
        path.Touched(s.size() - static_cast<size_t>(top + next));
        return;
    }
    if (!IsItem(type)) return;
    const int count = static_cast<int>(word & 0xFF) + 1;
    std::vector<uint8_t>& s = path.m_stack;
    int items = count;
    if (type == VMT_VAR || type == VMT_STRING)
    {
        if (static_cast<int>(s.size()) < count)
        {
            path.Fail("duplicates more items than the code pushed");
            return;
        }
        for (int i = 0; i < count; ++i)
            if (s[s.size() - 1 - static_cast<size_t>(i)] != type)
            {
                path.Fail("duplicates an item as another type than it was pushed");
                return;
            }
    }
    else
    {
        // Plain numbers are copied as bytes: any plain items that fill the bytes exactly.
        items = path.ItemsInTopBytes(count * VM_StackItemSizeInline(type), 0);
        if (items < 0)
        {
            path.Fail("duplicates stack bytes that do not end on item edges");
            return;
        }
        for (int i = 0; i < items; ++i)
            if (!IsScalar(s[s.size() - 1 - static_cast<size_t>(i)]))
            {
                path.Fail("duplicates a counted item as plain bytes");
                return;
            }
    }
    for (int i = items; i > 0; --i)
        path.PushItem(s[s.size() - static_cast<size_t>(items)]);
}

void StepConv(uint32_t word, CPath& path)
{
    const int t1 = VM_Type1(word), t2 = VM_Type2(word), variant = VM_Variant(word);
    if ((variant & 1) != 0 || (variant & 3) == 2)
    {
        if (!path.Pop(t1)) return;
        if (ReadsUnset(t1))
        {
            path.Stops();
            return;
        }
        path.Push((variant & 1) != 0 ? VMT_BOOL : VMT_VAR);
        return;
    }
    // A conversion without a source, a destination or a pair is refused by the handler.
    if (!IsItem(t1) || !IsItem(t2) || (t1 == VMT_VAR && t2 == VMT_VAR))
    {
        path.Stops();
        return;
    }
    if (path.Pop(t1)) path.Push(t2);
}

// The instruction at offset at; successors go to next (fall through) and branch (taken branch).
struct SStep
{
    bool fallThrough = true;
    bool branch = false;
    bool branchWithoutTop = false; // the branch leaves with the with-frame still on (DoPopEnv back to the body)
};

SStep Step(uint32_t word, const uint8_t* operand, bool operandInside, int32_t throwId, CPath& path)
{
    SStep step;
    const int op = VM_Op(word), t1 = VM_Type1(word), t2 = VM_Type2(word), variant = VM_Variant(word);
    // Handlers that read the extra operand need one of at least 4 bytes.
    auto needOperand = [&]()
    {
        if ((word & VM_OPERAND_BIT) != 0 && VM_ExtraOperandSize(t1) >= 4 && operandInside) return true;
        return path.Fail("reads an operand it does not have");
    };
    switch (op)
    {
        case VMOP_PUSH:
            if ((IsItem(t1) && t1 != VMT_VAR) || t1 == VMT_EXPRSTRING)
            {
                if (!needOperand()) break;
            }
            if (t1 == VMT_VAR && (word & VM_OPERAND_BIT) != 0 && !needOperand()) break;
            StepPush(word, operand, path);
            break;
        case VMOP_PUSHLOC:
        case VMOP_PUSHGLB:
        case VMOP_PUSHBLTN:
            if (needOperand()) path.Push(VMT_VAR);
            break;
        case VMOP_PUSHI:
            path.Push(VMT_INT);
            break;
        case VMOP_POP:
            if ((word & VM_OPERAND_BIT) != 0 && !needOperand()) break;
            StepPop(word, operand, path);
            break;
        case VMOP_DUP:
            StepDup(word, path);
            break;
        case VMOP_CONV:
            StepConv(word, path);
            break;
        case VMOP_MUL:
        case VMOP_DIV:
        case VMOP_REM:
        case VMOP_MOD:
        case VMOP_ADD:
        case VMOP_SUB:
        case VMOP_AND:
        case VMOP_OR:
        case VMOP_XOR:
        case VMOP_SHL:
        case VMOP_SHR:
        {
            if (!path.Pop(t1) || !path.Pop(t2)) break;
            if (ScriptVariant(op, variant))
            {
                if (ReadsUnset(t1) || ReadsUnset(t2))
                    path.Stops();
                else
                    path.Push(VMT_VAR);
                break;
            }
            const int result = TypedResult(op, t1, t2);
            if (result == kAlwaysRefused)
                path.Stops();
            else
                path.Push(result);
            break;
        }
        case VMOP_NEG:
        case VMOP_NOT:
            if (variant == 1 || variant == 2)
            {
                if (!path.Pop(t1)) break;
                if (ReadsUnset(t1))
                    path.Stops();
                else
                    path.Push(op == VMOP_NOT && variant == 1 ? VMT_BOOL : VMT_VAR);
            }
            else if (path.Pop(t1))
            {
                path.Push(t1); // in place
            }
            break;
        case VMOP_SET:
            if (!path.Pop(t1) || !path.Pop(t2)) break;
            // The ECMAScript forms throw for an unset operand, and "in" for a right side that is no object.
            if (variant >= 7 && (ReadsUnset(t1) || ReadsUnset(t2) || (variant == 11 && t1 != VMT_VAR)))
                path.Stops();
            else
                path.Push(VMT_BOOL);
            break;
        case VMOP_B:
            step.fallThrough = false;
            step.branch = true;
            break;
        case VMOP_BT:
        case VMOP_BF:
            step.branch = path.Pop(VMT_INT); // any 4-byte plain item
            break;
        case VMOP_CALL:
            if (t1 == VMT_VAR)
            {
                // A call of a function value: the value, the this value, then the arguments make way for the result.
                for (uint32_t n = (word & 0xFFFF) + 2; n > 0 && path.fault == nullptr; --n)
                    path.Pop(VMT_VAR);
                path.Push(VMT_VAR);
                break;
            }
            if (t1 != VMT_INT)
            {
                path.Stops(); // refused by the handler
                break;
            }
            if (!needOperand()) break;
            for (uint32_t n = word & 0xFFFF; n > 0 && path.fault == nullptr; --n)
                path.Pop(VMT_VAR);
            // The ECMAScript throw built-in never returns: the unwinder goes on at a catch block.
            if (throwId >= 0 && static_cast<int32_t>(Operand32(operand)) == throwId)
                path.Stops();
            else
                path.Push(VMT_VAR);
            break;
        case VMOP_PUSHENV:
            if (path.Pop((word & 0x800000u) != 0 ? VMT_VAR : VMT_INT))
            {
                path.Push(A_ENV);
                step.branch = true;
            }
            break;
        case VMOP_POPENV:
            if (path.m_stack.empty() || path.m_stack.back() != A_ENV)
            {
                path.Fail("ends a with block that is not on the stack");
                break;
            }
            step.branch = ((word >> 16) & 0xFF) != 0xF0;
            step.branchWithoutTop = step.branch;
            path.PopTop();
            break;
        case VMOP_RET:
            if (t1 != VMT_SPECIAL) path.Pop(t1);
            step.fallThrough = false;
            break;
        case VMOP_EXIT:
            step.fallThrough = false;
            break;
        default: // DoPopNull, and the break words of handler 31
            if (word >= VM_BREAK_WORD_MIN)
            {
                if ((word & 0xFFFF) == 0) path.Fail("holds a breakpoint");
                break;
            }
            path.Pop(t1);
            break;
    }
    if (path.stopped)
    {
        step.fallThrough = false;
        step.branch = false;
    }
    return step;
}
} // namespace

uint32_t CVMVerifier::WordAt(const uint8_t* code, int32_t at) const
{
    uint32_t word;
    std::memcpy(&word, code + at, 4);
    if (m_linked && word >= VM_BREAK_WORD_MIN && (word & 0xFFFF) == 0)
    {
        // A breakpoint the debugger planted: the instruction it runs is the one it replaced.
        auto* address = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(code + at));
        if (const SVMBreakpoint* planted = VM_FindBreakpoint(address)) return planted->savedWord;
    }
    return word;
}

void CVMVerifier::Decode(const uint8_t* code, int32_t size)
{
    if (code == m_code && size == m_size) return;
    m_code = code;
    m_size = size;
    m_words.assign(static_cast<size_t>(size / 4 + 1), 0);
    for (int32_t at = 0; at + 4 <= size;)
    {
        const uint32_t word = WordAt(code, at);
        m_words[static_cast<size_t>(at / 4)] |= kStart;
        if (Branches(VM_Op(word)))
        {
            const int64_t target = BranchTarget(at, word);
            if (target >= 0 && target <= size && target % 4 == 0) m_words[static_cast<size_t>(target / 4)] |= kTarget;
        }
        at += VM_InstructionSize(word);
    }
}

bool CVMVerifier::Verify(const uint8_t* code, int32_t size, int32_t entry, SVMVerifyFault* fault, int values)
{
    SVMVerifyFault local;
    SVMVerifyFault& out = fault != nullptr ? *fault : local;
    auto refuse = [&](int32_t at, const char* reason)
    {
        out.offset = at;
        out.reason = reason;
        return false;
    };
    if (size < 0 || entry < 0 || entry > size || entry % 4 != 0) return refuse(entry, "starts outside its code");
    // Linked code carries built-in ids; the file's own words (before linking) never name one for sure.
    m_throwId = -1;
    m_typedEnd = false;
    m_maxDepth = 0;
    // An end of the code leaves its top item for the result of a run.
    auto noteEnd = [this](const CPath& path)
    {
        if (!path.m_stack.empty() && path.m_stack.back() != VMT_VAR) m_typedEnd = true;
    };
    if (m_linked && !Builtin_FindByName("@@throw@@", &m_throwId)) m_throwId = -1;
    Decode(code, size);
    if (entry < size && (m_words[static_cast<size_t>(entry / 4)] & kStart) == 0)
        return refuse(entry, "starts inside an instruction");

    // Stacks met at branch targets (and the entry); straight runs between them are walked once.
    std::unordered_map<int32_t, std::vector<uint8_t>> merged;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> work;
    work.emplace_back(entry, std::vector<uint8_t>(static_cast<size_t>(values > 0 ? values : 0), VMT_VAR));
    m_maxDepth = CPath(work.back().second).Bytes();
    while (!work.empty())
    {
        int32_t at = work.back().first;
        CPath path(std::move(work.back().second));
        work.pop_back();
        for (;;)
        {
            if (at == size)
            {
                noteEnd(path); // runs off the end: the code ends
                if (m_probeAt == size) Probed(path.m_stack);
                break;
            }
            if (at < 0 || at > size || at % 4 != 0 || (m_words[static_cast<size_t>(at / 4)] & kStart) == 0)
                return refuse(at, "branches outside the code's instructions");
            if ((m_words[static_cast<size_t>(at / 4)] & kTarget) != 0 || at == entry)
            {
                auto found = merged.find(at);
                if (found != merged.end())
                {
                    if (found->second != path.m_stack) return refuse(at, "reaches a branch target with another stack");
                    break;
                }
                merged.emplace(at, path.m_stack);
            }
            const uint32_t word = WordAt(code, at);
            const int32_t length = VM_InstructionSize(word);
            const bool operandInside = static_cast<int64_t>(at) + length <= size;
            if (at == m_probeAt && !m_probeOperands) Probed(path.m_stack);
            path.low = path.m_stack.size();
            const SStep step = Step(word, code + at + 4, operandInside, m_throwId, path);
            if (at == m_probeAt && m_probeOperands && path.fault == nullptr)
                Probed(std::vector<uint8_t>(path.m_stack.begin(),
                                            path.m_stack.begin() + static_cast<std::ptrdiff_t>(path.low)));
            if (path.fault != nullptr) return refuse(at, path.fault);
            const int32_t depth = path.Bytes();
            if (depth > VM_VERIFY_MAX_LEVEL_BYTES) return refuse(at, "uses more stack than a call level may have");
            m_maxDepth = depth > m_maxDepth ? depth : m_maxDepth;
            if (step.branch)
            {
                const int64_t target = BranchTarget(at, word);
                if (target < 0 || target > size) return refuse(at, "branches outside the code");
                std::vector<uint8_t> taken = path.m_stack;
                if (step.branchWithoutTop) taken.push_back(A_ENV);
                work.emplace_back(static_cast<int32_t>(target), std::move(taken));
            }
            if (!step.fallThrough)
            {
                if (VM_Op(word) == VMOP_EXIT && !path.stopped) noteEnd(path);
                break;
            }
            if (!operandInside) return refuse(at, "runs past the end of its code");
            at += length;
        }
    }
    return true;
}

void CVMVerifier::Probed(const std::vector<uint8_t>& items)
{
    if (m_probeBytes >= 0)
    {
        int32_t bytes = 0;
        for (uint8_t item : items)
            bytes += VM_VerifyItemBytes(item);
        if (bytes != m_probeBytes) return;
    }
    if (m_probeCount++ == 0)
        m_probeItems = items;
    else if (m_probeItems != items)
        m_probeConflict = true;
}

bool CVMVerifier::ItemsAt(const uint8_t* code, int32_t size, int32_t entry, int values, int32_t at,
                          bool withoutOperands, int32_t bytes, std::vector<uint8_t>* items)
{
    m_probeAt = at;
    m_probeOperands = withoutOperands;
    m_probeBytes = bytes;
    m_probeCount = 0;
    m_probeConflict = false;
    m_probeItems.clear();
    const bool ok = Verify(code, size, entry, nullptr, values);
    m_probeAt = INT32_MIN;
    if (!ok || m_probeCount == 0 || m_probeConflict) return false;
    *items = std::move(m_probeItems);
    return true;
}

int32_t VM_CatchDepth(const VMBuffer* buffer, int32_t offset)
{
    if (buffer == nullptr || buffer->m_pCode == nullptr) return -1;
    for (const auto& [at, depth] : buffer->m_catchChecks)
        if (at == offset) return depth;
    CVMVerifier verifier(true);
    const int32_t depth =
        verifier.Verify(buffer->m_pCode, buffer->m_size, offset, nullptr, 1) ? verifier.MaxDepth() : -1;
    buffer->m_catchChecks.emplace_back(offset, depth);
    return depth;
}

bool VM_VerifyCatchTarget(const VMBuffer* buffer, int32_t offset)
{
    return VM_CatchDepth(buffer, offset) >= 0;
}

bool VM_VerifyCode(const SVMCode* code)
{
    if (code->verified != 0) return code->verified > 0;
    SVMVerifyFault fault;
    CVMVerifier verifier(true);
    const VMBuffer* buffer = code->buffer;
    const bool ok = buffer != nullptr && buffer->m_pCode != nullptr &&
                    verifier.Verify(buffer->m_pCode, buffer->m_size, code->entryOffset, &fault);
    code->verified = !ok ? -1 : verifier.TypedEnd() ? VM_VERIFIED_TYPED_END : 1;
    code->stackDepth = ok ? verifier.MaxDepth() : 0;
    if (!ok)
        VM_Error("Bytecode of %s refused: it %s (at %d)", code->name != nullptr ? code->name : "", fault.reason,
                 static_cast<int>(fault.offset));
    return ok;
}
