/*
 * Stores values into an object's members by name. A setter first obtains the member's cell with
 * its old counted payload released, then writes payload, kind and property flags straight into it;
 * a null cell, as a non-extensible object gives, ends it with nothing stored. The order matters
 * because cells have no destructor: writing over a string or array before the release would lose
 * its reference.
 */
#include "Files/Base/ObjectBase.h"

#include "Files/Base/OwnerStack.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"

#include <new>

RValue* TKObjectBase::PrepareSet(const char* name)
{
    // Tested before GetVar, which would register a new name and create the member.
    if (!IsExtensible()) return nullptr;
    RValue* cell = GetVar(name);
    if (cell != nullptr && RValue_IsCountedKind(cell->kind)) RValue_Free(cell);
    return cell;
}

namespace
{
// The cell of a setter after its old payload went, given its new kind and property flags.
RValue* Retype(RValue* cell, RValueKind kind, uint32_t flags)
{
    if (cell != nullptr)
    {
        // Clears all 8 bytes, so KIND_NULL, which gets no payload afterwards, does not keep the
        // old one.
        cell->v64 = 0;
        cell->kind = kind;
        cell->flags = flags;
    }
    return cell;
}
} // namespace

void TKObjectBase::AddObject(const char* name, TKObjectBase* object, uint32_t flags)
{
    if (RValue* cell = Retype(PrepareSet(name), KIND_OBJECT, flags)) cell->pObj = object;
}

void TKObjectBase::AddBool(const char* name, int value, uint32_t flags)
{
    // Only the low byte decides: 256 stores 0.0 and 257 stores 1.0.
    if (RValue* cell = Retype(PrepareSet(name), KIND_BOOL, flags)) cell->val = (value & 0xff) != 0 ? 1.0 : 0.0;
}

void TKObjectBase::AddInt(const char* name, int value, uint32_t flags)
{
    if (RValue* cell = Retype(PrepareSet(name), KIND_REAL, flags)) cell->val = static_cast<double>(value);
}

void TKObjectBase::AddReal(const char* name, double value, uint32_t flags)
{
    if (RValue* cell = Retype(PrepareSet(name), KIND_REAL, flags)) cell->val = value;
}

void TKObjectBase::AddInt64(const char* name, int64_t value, uint32_t flags)
{
    if (RValue* cell = Retype(PrepareSet(name), KIND_INT64, flags)) cell->v64 = value;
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
    if (RValue* cell = Retype(PrepareSet(name), KIND_PTR, flags)) cell->ptr = pointer;
}

void TKObjectBase::AddValue(const char* name, const RValue* value, uint32_t flags)
{
    // The old payload gets the standard release like every other setter, so an owned pointer is not leaked.
    RValue* cell = PrepareSet(name);
    if (cell == nullptr) return;
    // The copy constructor hands an object value to the write barrier together with the current
    // owner, so this object is the owner while the copy runs.
    VM_PushOwner(this);
    new (cell) RValue(*value);
    VM_PopOwner();
    // The copy brought the source's flags along; the caller's replace them.
    cell->flags = flags;
}

void TKObjectBase::AddNull(const char* name, uint32_t flags)
{
    Retype(PrepareSet(name), KIND_NULL, flags);
}
