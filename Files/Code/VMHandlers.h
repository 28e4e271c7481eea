// The interpreter's instruction handlers and the stack helpers they share. Every handler has the VMHandler shape;
// the stack grows downwards, items are 4, 8 or 16 bytes.
#pragma once

#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValue.h"
#include "Files/Code/VMFrame.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Unaligned-safe reads and writes of stack items and operands.
template <typename T> inline T VM_Read(const uint8_t* at)
{
    T v;
    std::memcpy(&v, at, sizeof(T));
    return v;
}
template <typename T> inline void VM_Write(uint8_t* at, T v)
{
    std::memcpy(at, &v, sizeof(T));
}
template <typename T> inline uint8_t* VM_PushItem(uint8_t* sp, T v)
{
    sp -= sizeof(T);
    VM_Write(sp, v);
    return sp;
}
// Stack values may sit on any 4-byte boundary (items of 4 bytes come between them): they are moved through aligned
// copies, never used in place.
inline void VM_LoadValue(const uint8_t* at, RValue* out)
{
    std::memcpy(static_cast<void*>(out), at, sizeof(RValue));
}
inline void VM_StoreValue(uint8_t* at, const RValue* value)
{
    std::memcpy(at, static_cast<const void*>(value), sizeof(RValue));
}
// Copies a 16-byte cell as two 8-byte words: the stack items are written in words, and a 16-byte load of words
// just stored waits for them to reach the cache.
inline void VM_CopyCellWords(void* to, const void* from)
{
    uint64_t low, high;
    std::memcpy(&low, from, 8);
    std::memcpy(&high, static_cast<const uint8_t*>(from) + 8, 8);
    std::memcpy(to, &low, 8);
    std::memcpy(static_cast<uint8_t*>(to) + 8, &high, 8);
}
// Stores a real as a whole 16-byte cell (flags and kind of a real are zero) in one store, so that a later whole-cell
// load of it is served from that store instead of waiting for several smaller ones to reach the cache.
static_assert(KIND_REAL == 0, "a real cell's upper words are zero");
inline void VM_StoreRealCell(uint8_t* at, double value)
{
#ifdef __SSE2__
    _mm_storeu_pd(reinterpret_cast<double*>(at), _mm_set_sd(value));
#else
    const uint64_t zero = 0;
    std::memcpy(at, &value, 8);
    std::memcpy(at + 8, &zero, 8);
#endif
}
inline uint32_t VM_KindAt(const uint8_t* at)
{
    return VM_Read<uint32_t>(at + 12);
}
// Releases the stack value at at (counted kinds) and leaves it undefined. A value that holds nothing counted is
// overwritten in words: a whole-cell copy of words just stored would wait for them.
inline void VM_ReleaseAt(uint8_t* at)
{
    if (!RValue_IsCountedKind(VM_KindAt(at)))
    {
        VM_Write<uint64_t>(at, 0);
        VM_Write<uint32_t>(at + 8, 0);
        VM_Write<uint32_t>(at + 12, KIND_UNDEFINED);
        return;
    }
    RValue v;
    VM_LoadValue(at, &v);
    RValue_Release(&v);
    VM_StoreValue(at, &v);
}
inline uint8_t* VM_PushValue(uint8_t* sp, uint32_t kind, double val)
{
    RValue v;
    v.val = val;
    v.flags = 0;
    v.kind = kind;
    sp -= sizeof(RValue);
    VM_StoreValue(sp, &v);
    return sp;
}
inline uint8_t* VM_PushRealZero(uint8_t* sp)
{
    return VM_PushValue(sp, KIND_REAL, 0.0);
}
// A 16-byte counted copy of src pushed on the stack.
uint8_t* VM_PushCopy(uint8_t* sp, const RValue* src);

// The value cell of slot in a locals (or other script) object: its slot array within the slot count, else its map.
RValue* VM_ObjectSlot(TKObjectBase* object, int slot);
// Stores the arguments object into slot 0 of the locals as a KIND_OBJECT value with flags 5.
void VM_StoreArgumentsObject(TKObjectBase* locals, TKObjectBase* argumentsObject);
// The collector's write barrier for an object reference copied onto the stack (as the counted copy of a value passes
// it).
inline void VM_ObjectCopied(TKObjectBase* object)
{
    GC_WriteBarrier(VM_CurrentOwner(), object);
}

// Reads a stack item of the type as a value (the ECMAScript operand reader): returns the address after the item.
uint8_t* VM_StackItemToValue(int type, uint8_t* item, RValue* value);
// The ECMAScript form of an arithmetic operator (add, sub, mul, div, mod of EVMOperator): numbers by ToNumber, a
// 16-byte real result.
uint8_t* VM_ScriptArith(int op, uint32_t word, uint8_t* sp);
// Reads the two operands of an ECMAScript binary operator (right on top) and sets after past them. An unset left
// variable, then an unset right operand, throws the ReferenceError with its text; both values are then released and
// false is returned.
bool VM_ScriptOperands(uint32_t word, uint8_t* sp, const char* unsetLeft, const char* unsetRight, RValue* left,
                       RValue* right, uint8_t** after);
// The texts an ECMAScript binary operator throws: unset operands (ReferenceError), failed conversions (TypeError).
struct SVMScriptTexts
{
    const char* unsetLeft;
    const char* unsetRight;
    const char* convertLeft;
    const char* convertRight;
};
using VMScriptConvert = int (*)(RValue* out, const RValue* value);
// Reads both operands (VM_ScriptOperands), converts the left then the right one, and releases the operands. A failed
// conversion throws its TypeError (code 1) or returns at once (code 2). False when nothing is to be pushed.
bool VM_ScriptNumbers(uint32_t word, uint8_t* sp, const SVMScriptTexts& texts, VMScriptConvert convertLeft,
                      VMScriptConvert convertRight, double* a, double* b, uint8_t** after);
// The quiet NaN with every payload bit set, which the ECMAScript operators write.
double VM_ScriptNaN();
// The ECMAScript + (add variant 1): texts joined when either primitive is a string, else the sum of the numbers.
uint8_t* VM_ScriptAdd(uint32_t word, uint8_t* sp);
// The ECMAScript conversion: odd variants to a 4-byte bool item, the others to a 16-byte number.
uint8_t* VM_ScriptConv(uint32_t word, uint8_t* sp);
// The ECMAScript bitwise and shift operators (and, or, xor, shl, shr of EVMOperator): 32-bit integers, a real result.
uint8_t* VM_ScriptBitwise(int op, uint32_t word, uint8_t* sp);
// The ECMAScript comparisons (compare variants 7 to 15): a 4-byte bool item.
uint8_t* VM_ScriptCompare(uint32_t word, uint8_t* sp);
// The ECMAScript unary operators: neg variant 1 minus, 2 plus; not variant 1 logical, 2 bitwise.
uint8_t* VM_ScriptUnary(int op, uint32_t word, uint8_t* sp);

// Handlers of the table, by concern.
#define VM_HANDLER(name) uint8_t* name(uint32_t word, uint8_t* sp, const uint8_t* operand, SVMFrame* frame)
VM_HANDLER(DoPush);
// Forms of the push for one instruction shape each (chosen when the code is decoded): a whole local named by the
// instruction, an argument of the running script, a 4-byte and an 8-byte constant.
VM_HANDLER(DoPushLocalSlot);
VM_HANDLER(DoPushArgument);
VM_HANDLER(DoPushWord4);
VM_HANDLER(DoPushWord8);
VM_HANDLER(DoPushLocal);
VM_HANDLER(DoPushGlobal);
VM_HANDLER(DoPushBuiltin);
VM_HANDLER(DoPushImmediate);
VM_HANDLER(DoPop);
VM_HANDLER(DoPopLocal);
VM_HANDLER(DoDup);
VM_HANDLER(DoPopNull);
VM_HANDLER(DoConv);
VM_HANDLER(DoConvIntToVariable);
VM_HANDLER(DoMul);
VM_HANDLER(DoDiv);
VM_HANDLER(DoRem);
VM_HANDLER(DoMod);
VM_HANDLER(DoAdd);
VM_HANDLER(DoSub);
VM_HANDLER(DoAnd);
VM_HANDLER(DoOr);
VM_HANDLER(DoXor);
VM_HANDLER(DoNeg);
VM_HANDLER(DoNot);
VM_HANDLER(DoShl);
VM_HANDLER(DoShr);
VM_HANDLER(DoSet);
VM_HANDLER(DoBranch);
VM_HANDLER(DoBranchTrue);
VM_HANDLER(DoBranchFalse);
VM_HANDLER(DoCall);
VM_HANDLER(DoCallScript);
VM_HANDLER(DoCallBuiltin);
// The call of a function value (the call instruction with a variable first type): VM_CallValue.
VM_HANDLER(DoCallValue);
VM_HANDLER(DoPushEnv);
VM_HANDLER(DoPopEnv);
VM_HANDLER(DoRet);
VM_HANDLER(DoExit);
VM_HANDLER(DoBreak);

// Enters a script inside the running frame; returns the new stack pointer.
uint8_t* VM_CallScript(const SVMCode* script, int argc, RValue* args, SVMFrame* frame, uint8_t* sp,
                       TKObjectBase* locals, TKObjectBase* argumentsObject);
// Leaves one script level without a value; returns the stack position just above the callee's arguments.
uint8_t* VM_ReturnFromScript(SVMFrame* frame);
// Replaces the stack block by one at least twice as large, so that at least free bytes lie below sp (contents kept
// at its upper end); returns the moved stack pointer. Past the stack limit it raises the stack overflow error, stops
// the frame and returns null.
uint8_t* VM_GrowStackBlock(SVMFrame* frame, uint8_t* sp, int32_t free);
// Releases the n stack values at sp and puts result in the deepest one's slot; returns the new stack top.
uint8_t* VM_ReplaceArguments(uint8_t* sp, int n, RValue* result);
// The same with real 0: what a call gives when it calls nothing (no script, no code, no stack left).
uint8_t* VM_CallNothing(uint8_t* sp, int n);
// The call of a function value: the value on top of the stack, the this value below it, then n arguments.
uint8_t* VM_CallValue(int n, uint8_t* sp, SVMFrame* frame);

// Branch offset of bits 0-22, sign-extended, in bytes.
inline int32_t VM_BranchOffset(uint32_t word)
{
    return (static_cast<int32_t>(word << 9) >> 9) * 4;
}
