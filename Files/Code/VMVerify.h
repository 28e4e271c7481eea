// The bytecode verifier: before a code from the game file may run, an abstract run over its instructions gives every
// stack slot the type of the item that was pushed there (from the type nibbles and each handler's stack effect) and
// follows every branch. Code that would read an item as another type than it was pushed, pop more than its level
// pushed, reach one instruction with two different stacks, or use forms the handlers cannot run safely is refused,
// so the handlers may trust the type nibbles of any code that passed.
#pragma once

#include "Files/Code/VMFormat.h"

#include <cstdint>
#include <vector>

class VMBuffer;
struct SVMCode;

// Where and why a code was refused.
struct SVMVerifyFault
{
    int32_t offset = -1; // byte offset of the refused instruction (or branch target)
    const char* reason = "";
};

// Deepest stack (bytes) one call level may use; each call level is given the depth its code was checked to reach.
constexpr int32_t VM_VERIFY_MAX_LEVEL_BYTES = 16 * 1024 * 1024;

// Checks the code that runs from entry on. code holds size bytes of instruction words. One verifier may check many
// entries; entries over the same words share the instruction map, so nested functions cost one decode.
class CVMVerifier
{
public:
    // linked: the code is about to run, so its call operands hold built-in ids and a break word the debugger planted
    // stands for the instruction it replaced.
    explicit CVMVerifier(bool linked = false) : m_linked(linked) {}

    // values: whole values already on the stack at the entry (1 where a catch block starts with the thrown value).
    bool Verify(const uint8_t* code, int32_t size, int32_t entry, SVMVerifyFault* fault, int values = 0);
    // After a Verify that passed: some end of the code has an item other than a whole value on top.
    bool TypedEnd() const { return m_typedEnd; }
    // After a Verify that passed: the most stack bytes the code's level holds on any way through it.
    int32_t MaxDepth() const { return m_maxDepth; }
    // The items (bottom first, by VM_VerifyItemBytes class) on the stack of code run from entry when it reaches the
    // instruction at `at`, or its end when at is the size. withoutOperands leaves out the items that instruction pops
    // or moves; bytes >= 0 keeps only the ways there whose items fill that many bytes. False when the code is refused,
    // never gets there, or gets there with different items.
    bool ItemsAt(const uint8_t* code, int32_t size, int32_t entry, int values, int32_t at, bool withoutOperands,
                 int32_t bytes, std::vector<uint8_t>* items);

private:
    void Probed(const std::vector<uint8_t>& items);
    // Instruction starts and branch targets of the words last decoded (per 4-byte word).
    void Decode(const uint8_t* code, int32_t size);
    uint32_t WordAt(const uint8_t* code, int32_t at) const;

    bool m_linked = false;
    int32_t m_throwId = -1;
    bool m_typedEnd = false; // the built-in id of the ECMAScript throw, when the code is linked
    int32_t m_maxDepth = 0;
    const uint8_t* m_code = nullptr;
    int32_t m_size = -1;
    std::vector<uint8_t> m_words; // bit 0: an instruction starts here; bit 1: a branch lands here
    int32_t m_probeAt = INT32_MIN;
    bool m_probeOperands = false;
    int32_t m_probeBytes = -1;
    int m_probeCount = 0;
    bool m_probeConflict = false;
    std::vector<uint8_t> m_probeItems;
};

// Item classes ItemsAt gives: the stack item types, with float and bool counted as int and long as real, and the
// with-frame.
constexpr uint8_t VM_ITEM_WITH_FRAME = 7;
constexpr int32_t VM_WITH_FRAME_BYTES = 40;
inline int32_t VM_VerifyItemBytes(uint8_t item)
{
    return item == VM_ITEM_WITH_FRAME ? VM_WITH_FRAME_BYTES : VM_StackItemSizeInline(item);
}

// A catch or finally block of ECMAScript code is entered by the exception unwinder at an offset the code computed,
// with the thrown value alone on its level's stack: true when the code runs safely from there.
bool VM_VerifyCatchTarget(const VMBuffer* buffer, int32_t offset);
// The stack bytes the catch block at offset uses (its verdict is kept with the buffer); -1 when it is refused.
int32_t VM_CatchDepth(const VMBuffer* buffer, int32_t offset);

// The check the interpreter makes before a code object first runs (VM_Execute, a script call): the verdict is kept
// with the code object. A refused code never runs; the run-time error names it and says why.
bool VM_VerifyCode(const SVMCode* code);
// The verdict of code that passed but may end (exit, or running off its end) with an item other than a whole value
// on top: its run gives no result.
constexpr int8_t VM_VERIFIED_TYPED_END = 2;
