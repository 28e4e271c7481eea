/*
 * Reads the arguments of a script call as C++ values, choosing the conversion by the kind of the
 * cell at the given index. The double and integer readers also accept strings and objects by way
 * of ToNumber, while the float, bool and pointer readers refuse them. A refused kind raises an
 * error naming the running function, and the reader still has a fallback value to return. The
 * index is not checked against the argument count, so callers must do that first. Texts made by
 * TKGS are kept in a shared list until ArgReaders_ReleaseTexts is called with an earlier mark.
 */
#include "Files/Code/ArgReaders.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Support/MemoryManager.h"

#include <vector>

static const char* ArgReaders_FunctionName()
{
    return CurrentFunction != nullptr ? CurrentFunction->name : "";
}

static void ArgReaders_Refuse(const RValue* arg, int index, const char* expecting)
{
    // Indexes count from 0 but the message counts from 1, so args[0] is reported as argument 1.
    VM_Error("%s argument %d incorrect type (%s) expecting a %s", ArgReaders_FunctionName(), index + 1,
             RValue_KindName(arg), expecting);
}

// A string or object argument to the number readers goes through ECMAScript ToNumber into a temporary real.
static bool ArgReaders_IsToNumberKind(const RValue* arg)
{
    return arg->Kind() == KIND_STRING || arg->Kind() == KIND_OBJECT;
}

static double ArgReaders_ToNumber(const RValue* arg)
{
    RValue number;
    // The cell is given a kind before the call so that it never holds an undefined one. A result
    // that is not a real counts as 0, and the cell is released in either case.
    number.kind = KIND_UNDEFINED;
    F_JS_ToNumber(&number, arg);
    double value = number.Kind() == KIND_REAL ? number.val : 0.0;
    RValue_Release(&number);
    return value;
}

double TKGR(RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (arg->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return arg->val;
        case KIND_INT32:
            return static_cast<double>(arg->v32);
        case KIND_INT64:
            // A double holds whole numbers exactly only up to 2^53, so larger int64 values may be
            // rounded; TKGI64 keeps them exact.
            return static_cast<double>(arg->v64);
        default:
            if (ArgReaders_IsToNumberKind(arg)) return ArgReaders_ToNumber(arg);
            ArgReaders_Refuse(arg, index, "Number (TKGR)");
            return 0.0;
    }
}

// Strings and objects are refused here, unlike in TKGR, so a numeric string works as a vertex
// buffer id but not as a coordinate.
float TKGF(RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (arg->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return static_cast<float>(arg->val);
        case KIND_INT32:
            return static_cast<float>(arg->v32);
        case KIND_INT64:
            return static_cast<float>(arg->v64);
        default:
            ArgReaders_Refuse(arg, index, "Number (TKGF)");
            return 0.0f;
    }
}

// The 32 bits TKGI32 and TKGU32 share; false when the kind is refused.
static bool ArgReaders_Bits32(const RValue* arg, uint32_t* bits)
{
    // Larger values are cut to their low 32 bits, not clamped: an int64 of 0x100000005 gives 5. An
    // int32 of -1 gives 0xFFFFFFFF, which TKGI32 returns as -1 and TKGU32 as 4294967295.
    switch (arg->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            *bits = static_cast<uint32_t>(Real_ToInt64(arg->val));
            return true;
        case KIND_INT32:
            *bits = static_cast<uint32_t>(arg->v32);
            return true;
        case KIND_INT64:
            *bits = static_cast<uint32_t>(arg->v64);
            return true;
        default:
            if (!ArgReaders_IsToNumberKind(arg)) return false;
            *bits = static_cast<uint32_t>(Real_ToInt64(ArgReaders_ToNumber(arg)));
            return true;
    }
}

int32_t TKGI32(RValue* args, int index)
{
    uint32_t bits = 0;
    if (ArgReaders_Bits32(&args[index], &bits)) return static_cast<int32_t>(bits);
    ArgReaders_Refuse(&args[index], index, "Number (TKGI32)");
    return 0;
}

uint32_t TKGU32(RValue* args, int index)
{
    uint32_t bits = 0;
    if (ArgReaders_Bits32(&args[index], &bits)) return bits;
    ArgReaders_Refuse(&args[index], index, "Number (TKGU32)");
    return 0;
}

int64_t TKGI64(RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (arg->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return Real_ToInt64(arg->val);
        case KIND_INT32:
            return arg->v32;
        case KIND_INT64:
            return arg->v64;
        default:
            if (ArgReaders_IsToNumberKind(arg)) return Real_ToInt64(ArgReaders_ToNumber(arg));
            ArgReaders_Refuse(arg, index, "Number");
            return 0;
    }
}

bool TKGB(RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (arg->Kind())
    {
        case KIND_REAL:
            // Written as a negated comparison so that NaN counts as true. 0.5 is false and 0.6 is
            // true; negative numbers are false here and in the integer cases below.
            return !(arg->val <= 0.5);
        case KIND_BOOL:
            return arg->val != 0.0;
        case KIND_INT32:
            return arg->v32 > 0;
        case KIND_INT64:
            return arg->v64 > 0;
        default:
            ArgReaders_Refuse(arg, index, "Number (TKGB)");
            return false;
    }
}

// Takes either a handle or a plain number. Bools, strings and objects are refused, and the
// fallback is -1 because 0 is an ordinary number here.
intptr_t TKGPtrOrInt(RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (arg->Kind())
    {
        case KIND_REAL:
            return static_cast<intptr_t>(Real_ToInt64(arg->val));
        case KIND_PTR:
        case KIND_INT64:
            return static_cast<intptr_t>(arg->v64);
        case KIND_INT32:
            return arg->v32;
        default:
            ArgReaders_Refuse(arg, index, "Number or Pointer");
            return -1;
    }
}

void* TKGPtr(RValue* args, int index)
{
    const RValue* arg = &args[index];
    if (arg->Kind() == KIND_PTR) return arg->ptr;
    ArgReaders_Refuse(arg, index, "Pointer");
    return nullptr;
}

// Owns the texts made by TKGS, oldest first.
static std::vector<char*> s_MadeTexts;

// Taken before a call and given to ArgReaders_ReleaseTexts after it, the mark lets calls nest: an
// inner call frees only its own texts.
int ArgReaders_TextMark()
{
    return static_cast<int>(s_MadeTexts.size());
}

// Frees from the newest back to the mark: with five texts and a mark of 2, the last three go.
// Pointers TKGS returned for them are invalid afterwards.
void ArgReaders_ReleaseTexts(int mark)
{
    while (static_cast<int>(s_MadeTexts.size()) > mark)
    {
        TK_FREE(s_MadeTexts.back());
        s_MadeTexts.pop_back();
    }
}

const char* TKGS(RValue* args, int index)
{
    const RValue* arg = &args[index];
    switch (arg->Kind())
    {
        case KIND_STRING:
            // This is the string value's own text, not a copy, so it must not be freed or kept
            // longer than the string.
            return arg->pString != nullptr ? arg->pString->m_pText : nullptr;
        case KIND_REAL:
        case KIND_OBJECT:
        case KIND_INT32:
        case KIND_INT64:
        case KIND_BOOL:
        {
            int capacity = 16;
            char* start = static_cast<char*>(TK_ALLOC(static_cast<size_t>(capacity)));
            start[0] = '\0';
            char* end = start;
            // The block is passed by address because appending may have to move it to a larger
            // one, so start is only stored and returned after this call.
            RValue_AppendText(&start, &end, &capacity, arg);
            s_MadeTexts.push_back(start);
            return start;
        }
        default:
            ArgReaders_Refuse(arg, index, "String (TKGS)");
            return nullptr;
    }
}
