/*
 * Copies, assigns and releases script value cells according to their kind. The copy constructor
 * treats its target as raw memory and takes a reference on a string or array, so assignment must
 * release the old content before constructing over it.
 */
#include "Files/Base/RValue.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Base/OwnerStack.h"

#include <cstring>
#include <new>

RValue::RValue(const RValue& src) : flags(src.flags), kind(src.kind)
{
    // Kinds without a case below keep this 0 as their payload, and KIND_INT32, which writes only 4
    // bytes, gets a zero upper half.
    v64 = 0;
    switch (src.Kind())
    {
        case KIND_REAL:
        case KIND_PTR:
        case KIND_INT64:
        case KIND_BOOL:
        case KIND_ITERATOR:
            v64 = src.v64;
            break;
        case KIND_STRING:
            pString = src.pString;
            if (pString != nullptr) pString->AddRef();
            break;
        case KIND_ARRAY:
            pArray = src.pArray;
            if (pArray != nullptr)
            {
                ++pArray->m_Refs;
                if (pArray->m_pOwner == nullptr) pArray->m_pOwner = this;
            }
            break;
        case KIND_OBJECT:
            pObj = src.pObj;
            if (pObj != nullptr) GC_WriteBarrier(VM_CurrentOwner(), pObj);
            break;
        case KIND_INT32:
            v32 = src.v32;
            break;
        default:
            break;
    }
}

RValue& RValue::operator=(const RValue& src)
{
    if (this == &src) return *this;
    // The source may live inside what this cell holds (X = X[0]) and its record may be held nowhere else: keep its
    // bytes and an extra reference on its string or array while this cell's old content is released.
    RValue held;
    // A raw copy takes no reference and, unlike the copy constructor, never records this temporary
    // as an array's owner.
    std::memcpy(static_cast<void*>(&held), &src, sizeof(RValue));
    bool isArray = held.Kind() == KIND_ARRAY && held.pArray != nullptr;
    bool isString = held.Kind() == KIND_STRING && held.pString != nullptr;
    if (isArray) ++held.pArray->m_Refs;
    if (isString) ++held.pString->m_Refs;
    if (RValue_IsCountedKind(kind)) RValue_Free(this);
    // If the released content held the only other reference, the count runs 1, 2, 1 and then 0
    // here, and the copy below brings it back to 1. A plain decrement lets it touch 0 without
    // giving up the record.
    if (isArray) --held.pArray->m_Refs;
    if (isString) --held.pString->m_Refs;
    new (this) RValue(held);
    return *this;
}

RValue& RValue::operator=(const char* text)
{
    RValue_SetString(this, text);
    return *this;
}

void RValue_Free(RValue* v)
{
    switch (v->Kind())
    {
        case KIND_STRING:
            if (v->pString != nullptr) v->pString->Release();
            v->pString = nullptr;
            break;
        case KIND_ARRAY:
            Array_Release(v);
            break;
        case KIND_PTR:
            // Only a pointer with the ownership bit is deleted. The pointer stays in the cell, so
            // the caller must overwrite or reset the cell before it can be freed again.
            if ((v->flags & RVALUE_FLAG_OWNS_POINTER) != 0 && v->ptr != nullptr)
                delete static_cast<CValuePointee*>(v->ptr);
            break;
        // KIND_VEC3 passes RValue_IsCountedKind but ends up here, with nothing to release.
        default:
            break;
    }
}

void RValue_Release(RValue* v)
{
    // The cell ends as a kind that is not counted, so releasing it a second time frees nothing.
    if (RValue_IsCountedKind(v->kind)) RValue_Free(v);
    v->v64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
}
