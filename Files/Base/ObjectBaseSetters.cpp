#include "Files/Base/ObjectBase.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"

#include <new>

RValue* TKObjectBase::PrepareSet(const char* name)
{
    if (!IsExtensible()) return nullptr;
    RValue* cell = GetVar(name);
    if (cell != nullptr && RValue_IsCountedKind(cell->kind)) RValue_Free(cell);
    return cell;
}

void TKObjectBase::AddObject(const char* name, TKObjectBase* object, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->pObj = object;
        cell->kind = KIND_OBJECT;
        cell->flags = flags;
    }
}

void TKObjectBase::AddBool(const char* name, int value, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->val = (value & 0xff) != 0 ? 1.0 : 0.0;
        cell->kind = KIND_BOOL;
        cell->flags = flags;
    }
}

void TKObjectBase::AddInt(const char* name, int value, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->val = static_cast<double>(value);
        cell->kind = KIND_REAL;
        cell->flags = flags;
    }
}

void TKObjectBase::AddReal(const char* name, double value, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->val = value;
        cell->kind = KIND_REAL;
        cell->flags = flags;
    }
}

void TKObjectBase::AddInt64(const char* name, int64_t value, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->v64 = value;
        cell->kind = KIND_INT64;
        cell->flags = flags;
    }
}

void TKObjectBase::AddString(const char* name, const char* text, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        RValue_CreateString(cell, text);
        cell->flags = flags;
    }
}

void TKObjectBase::AddPtr(const char* name, void* pointer, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->ptr = pointer;
        cell->kind = KIND_PTR;
        cell->flags = flags;
    }
}

void TKObjectBase::AddValue(const char* name, const RValue* value, uint32_t flags)
{
    // The old payload gets the standard release like every other setter, so an owned pointer is not leaked.
    RValue* cell = PrepareSet(name);
    if (cell == nullptr) return;
    VM_PushOwner(this);
    new (cell) RValue(*value);
    VM_PopOwner();
    cell->flags = flags;
}

void TKObjectBase::AddNull(const char* name, uint32_t flags)
{
    if (RValue* cell = PrepareSet(name))
    {
        cell->v64 = 0;
        cell->kind = KIND_NULL;
        cell->flags = flags;
    }
}
