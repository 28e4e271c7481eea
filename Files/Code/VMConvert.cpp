// Type conversion, bitwise, shift and unary instructions (typed paths).
#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/VMInline.h"
#include "Files/Code/VMOperands.h"
#include "Files/Support/MemoryManager.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A missing string object and a string without text both read as empty, so the parsers and strcmp
// below get a valid pointer.
const char* TextOf(CValueString* s)
{
    return (s != nullptr && s->m_pText != nullptr) ? s->m_pText : "";
}

CValueString* NewString(const char* text)
{
    return new CValueString(text);
}

// Destination item size.
int DestSize(int type)
{
    switch (type)
    {
        case VMT_FLOAT:
        case VMT_INT:
        case VMT_BOOL:
            return 4;
        case VMT_REAL:
        case VMT_LONG:
        case VMT_STRING:
            return 8;
        case VMT_VAR:
            return 16;
        // Zero marks a type that has no item here; DoConv reports it as an execution error.
        default:
            return 0;
    }
}

// Variable source: a refused kind is converted through the argument readers (a string through its text form).
void ConvertVariable(RValue* v, int dst, RValue* out)
{
    // Only the payload of out is filled, not its kind: DoConv picks the field to read by the same
    // destination type.
    out->flags = 0;
    switch (dst)
    {
        case VMT_REAL:
            out->val = TKGR(v, 0);
            break;
        case VMT_FLOAT:
            // A float is held as a double in val and narrowed when DoConv writes the item.
            out->val = TKGF(v, 0);
            break;
        case VMT_INT:
            out->v64 = TKGI32(v, 0);
            break;
        case VMT_LONG:
            out->v64 = TKGI64(v, 0);
            break;
        case VMT_BOOL:
            // A string is true only when its text is exactly "true", as in the typed path of
            // DoConv; "1" gives false.
            out->v64 = v->Kind() == KIND_STRING ? std::strcmp(TextOf(v->pString), "true") == 0 : TKGB(v, 0);
            break;
        case VMT_STRING:
        {
            char* start = nullptr;
            char* end = nullptr;
            int capacity = 0;
            // The text is built in a buffer that belongs to this case. A start that is still null
            // gives an empty string, and the buffer is freed once the string has been made.
            RValue_AppendText(&start, &end, &capacity, v);
            out->pString = NewString(start != nullptr ? start : "");
            TK_FREE(start);
            break;
        }
        default:
            break;
    }
}
} // namespace

// Replaces the item on top with one of the destination type. The source is first reduced to a
// class in s, then read as a real, an integer and a bool at once, and the destination type picks
// which reading is written. Variables of a refused kind leave s without a class and go through
// ConvertVariable instead.
VM_HANDLER(DoConv)
{
    (void)operand;
    // Any variant with one of its low two bits set is a script conversion: 1, 2, 3 and 5 go there,
    // 0 and 4 stay here.
    if ((VM_Variant(word) & 1) != 0 || (VM_Variant(word) & 3) == 2) return VM_ScriptConv(word, sp);
    const int src = VM_Type1(word), dst = VM_Type2(word);
    // The code below still starts from sp, so the fast path must leave it alone when it returns
    // false.
    if (src == VMT_VAR && dst == VMT_INT && VM_ConvToIntFast(&sp)) return sp;
    uint8_t* item = sp;
    uint8_t* end = sp + VM_StackItemSizeInline(src);
    SVMOperand s;
    RValue source;             // an aligned copy of a variable source
    RValue* refused = nullptr; // a variable source of a kind without conversion, kept in its variable form
    if (src != VMT_VAR)
    {
        // A bool item converts as 0 or 1.
        if (VM_ReadTypedItem(item, src, &s) && s.cls == VMC_BOOL) s.l = s.l != 0 ? 1 : 0;
    }
    else
    {
        VM_LoadValue(item, &source);
        if (!VM_ReadValueClass(&source, &s))
        {
            switch (source.Kind())
            {
                // Undefined and null act as a bool made from the low 32 bits of their payload:
                // with 0 there they convert to 0, "false" or a false bool.
                case KIND_UNDEFINED:
                case KIND_NULL:
                    s.cls = VMC_BOOL;
                    s.l = static_cast<int32_t>(source.v64 & 0xFFFFFFFF);
                    break;
                default:
                    // After the error the instruction still leaves an item of its destination type, so the code
                    // that follows (when the error lets it run on) reads what it expects.
                    if (source.kind == KIND_UNSET)
                        VM_ErrorWithFrame(frame, "DoConv :1: Could not find variable");
                    else
                        VM_ErrorWithFrame(frame, source.Kind() == KIND_ARRAY ? "DoConv :1: illegal array use"
                                                 : source.Kind() == KIND_PTR ? "DoConv :1: illegal pointer use"
                                                                             : "DoConv :1: Malformed variable");
                    refused = &source;
                    break;
            }
        }
    }

    const int size = DestSize(dst);
    // A variable to variable conversion also ends here, as an error, even when its value has a
    // class.
    if (size == 0 || (src == VMT_VAR && dst == VMT_VAR) || s.cls == VMC_NONE)
    {
        // Only a refused variable with a typed destination can still be converted; the other cases
        // stop the frame.
        if (refused != nullptr && dst != VMT_VAR && size != 0)
        {
            RValue out;
            ConvertVariable(refused, dst, &out);
            // Freed only now, since the conversion above still reads the value.
            RValue_Free(refused);
            uint8_t* nsp = end - size;
            if (dst == VMT_STRING)
                VM_Write(nsp, out.pString);
            else if (dst == VMT_REAL || dst == VMT_FLOAT)
                dst == VMT_REAL ? VM_Write(nsp, out.val) : VM_Write(nsp, static_cast<float>(out.val));
            else if (dst == VMT_LONG)
                VM_Write(nsp, out.v64);
            else
                VM_Write(nsp, static_cast<int32_t>(out.v64));
            return nsp;
        }
        VM_ErrorWithFrame(frame, "DoConv :: Execution Error");
        VM_StopFrame(frame); // the stack holds no item of the destination type
        return sp;
    }

    // Numeric readings of the source.
    double asReal = 0.0;
    int64_t asTrunc = 0;
    bool asBool = false;
    switch (s.cls)
    {
        case VMC_REAL:
        case VMC_FLOAT:
            asReal = s.r;
            asTrunc = Real_ToInt64(s.r);
            // Written as a negated test so that NaN counts as true; 0.5 is false and 0.51 is true.
            asBool = !(s.r <= 0.5);
            break;
        case VMC_INT:
        case VMC_LONG:
            asReal = static_cast<double>(s.l);
            asTrunc = s.l;
            // Only positive numbers are true, so -1 gives false, unlike the bool class below,
            // where any nonzero value is true.
            asBool = s.l > 0;
            break;
        case VMC_BOOL:
            asReal = static_cast<double>(s.l);
            asTrunc = s.l;
            asBool = s.l != 0;
            break;
        case VMC_STRING:
        {
            const char* t = TextOf(s.s);
            // The C parsers take the leading number and ignore the rest: "12abc" gives 12 and
            // "abc" gives 0.
            asReal = std::atof(t);
            asTrunc = dst == VMT_INT ? std::atoi(t) : std::atol(t);
            asBool = std::strcmp(t, "true") == 0;
            break;
        }
        default:
            break;
    }

    // The new item ends where the old one ended, so deeper items stay put. An int widened to a
    // real starts at sp + 4 - 8, four bytes below sp; a real narrowed to an int starts at sp + 4.
    // The write may overlap the source, which has already been read into s.
    uint8_t* nsp = end - size;
    const bool stringSource = s.cls == VMC_STRING;
    switch (dst)
    {
        case VMT_REAL:
            VM_Write(nsp, asReal);
            break;
        case VMT_FLOAT:
            VM_Write(nsp, static_cast<float>(asReal));
            break;
        case VMT_INT:
            // Keeps the low 32 bits, going through unsigned types: 4294967297 gives 1.
            VM_Write(nsp, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(asTrunc))));
            break;
        case VMT_LONG:
            VM_Write(nsp, asTrunc);
            break;
        case VMT_BOOL:
            VM_Write(nsp, static_cast<int32_t>(asBool ? 1 : 0));
            break;
        case VMT_VAR:
        {
            RValue v;
            v.flags = 0;
            switch (s.cls)
            {
                // A long keeps its own kind so that no digits are lost in a double; an int falls
                // to the default case and becomes a real.
                case VMC_LONG:
                    v.v64 = s.l;
                    v.kind = KIND_INT64;
                    break;
                case VMC_BOOL:
                    v.val = asBool ? 1.0 : 0.0;
                    v.kind = KIND_BOOL;
                    break;
                case VMC_STRING:
                    v.pString = s.s; // the reference moves
                    v.kind = KIND_STRING;
                    break;
                default:
                    v.val = asReal;
                    v.kind = KIND_REAL;
                    break;
            }
            VM_StoreValue(nsp, &v);
            // Returns before the release at the end, because a string source now belongs to the
            // variable.
            return nsp;
        }
        case VMT_STRING:
        {
            if (stringSource)
            {
                // The same reference goes into the new item, so this path must also skip the
                // release at the end.
                VM_Write(nsp, s.s); // a copy of the reference
                return nsp;
            }
            // Ample room: the longest 64-bit integer takes 20 characters with its sign, and %g
            // keeps six significant digits, so 1234567.0 becomes 1.23457e+06.
            char text[64];
            if (s.cls == VMC_REAL || s.cls == VMC_FLOAT)
                std::snprintf(text, sizeof text, "%g", s.r);
            else if (s.cls == VMC_INT)
                std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(s.l));
            else if (s.cls == VMC_LONG)
                std::snprintf(text, sizeof text, "%" PRId64, s.l);
            else
                std::snprintf(text, sizeof text, "%s", s.l != 0 ? "true" : "false");
            VM_Write(nsp, NewString(text));
            return nsp;
        }
        default:
            break;
    }
    // A string used for a number or a bool is released (the reading above already took its text).
    if (stringSource && s.s != nullptr) s.s->Release();
    return nsp;
}

// The int to variable case on its own, with the same result as DoConv: 7 becomes the real 7.0. A
// double holds every 32-bit integer exactly, so nothing is rounded.
VM_HANDLER(DoConvIntToVariable)
{
    (void)word;
    (void)operand;
    (void)frame;
    const int32_t v = VM_Read<int32_t>(sp);
    // The int is read before the push, whose 16-byte item covers the 4 bytes the int occupied.
    return VM_PushValue(sp + 4, KIND_REAL, static_cast<double>(v));
}
