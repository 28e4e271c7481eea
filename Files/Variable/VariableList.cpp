/*
 * Stores variables in nodes that each sit on two chains: one of four buckets, used for lookup, and
 * a chain of the whole list. Link and Remove keep both chains and the count in step, so nodes must
 * not be attached or detached by other means. Released nodes go to one free list that all lists
 * draw from, which reuses the whole-list link.
 */
#include "Files/Variable/VariableList.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Option/Options.h"
#include "Files/Support/Console.h"
#include "Files/Support/Crc32.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Variable/VariablePrint.h"

#include <cstring>

namespace
{
constexpr double kUnsetValue = 12345678.9;

// Shared by every list without a lock, so lists must not be changed from two threads at once.
CVariable* g_pFreeVariables = nullptr;

CVariable* TakeNode()
{
    CVariable* node = g_pFreeVariables;
    if (node == nullptr) return new CVariable;
    g_pFreeVariables = node->m_pListNext;
    // Cuts the node off from the free list; its key and value were already released by
    // ReleaseNode.
    node->m_pNext = node->m_pListNext = nullptr;
    return node;
}

// Overwrites the cell without releasing it, so the cell must not own a string or array at this
// point.
void SetReal(RValue* cell, double value)
{
    cell->val = value;
    cell->flags = 0;
    cell->kind = KIND_REAL;
}

void ReleaseNode(CVariable* node)
{
    RValue_Release(&node->m_key);
    RValue_Release(&node->m_value);
    node->m_pNext = nullptr;
    node->m_pListNext = g_pFreeVariables;
    g_pFreeVariables = node;
}
} // namespace

CVariableList::~CVariableList()
{
    Clear();
}

CVariable* CVariableList::CreateById(int id)
{
    CVariable* node = TakeNode();
    // Clearing all 64 bits first leaves no stale upper half beside the 32-bit id.
    node->m_key.v64 = 0;
    node->m_key.v32 = id;
    node->m_key.flags = 0;
    node->m_key.kind = KIND_INT32;
    SetReal(&node->m_value, 0);
    node->m_hash = id;
    return node;
}

CVariable* CVariableList::CreateByName(const char* name)
{
    CVariable* node = TakeNode();
    node->m_key.kind = KIND_UNDEFINED;
    RValue_CreateString(&node->m_key, name);
    SetReal(&node->m_value, 0);
    node->m_hash = static_cast<int32_t>(CRC32_String(name));
    return node;
}

void CVariableList::Link(CVariable* node)
{
    // The low two bits pick the bucket: 100006 & 3 is 2. A CRC that turns negative as a signed
    // number still gives 0 to 3. Duplicates are not checked, so callers look the key up first if
    // it must be unique.
    CVariable*& bucket = m_buckets[node->m_hash & 3];
    node->m_pNext = bucket;
    bucket = node;
    node->m_pListNext = m_pHead;
    m_pHead = node;
    ++m_count;
}

CVariable* CVariableList::FindById(int id) const
{
    // The kind is tested first because id and name keys share buckets, and a string key has no
    // valid id to compare.
    for (CVariable* node = m_buckets[id & 3]; node != nullptr; node = node->m_pNext)
        if (node->m_key.Kind() == KIND_INT32 && node->m_key.v32 == id) return node;
    return nullptr;
}

CVariable* CVariableList::FindByName(const char* name) const
{
    const int32_t hash = static_cast<int32_t>(CRC32_String(name));
    // Comparing hashes first skips most text comparisons; the strcmp settles the case of two names
    // with equal CRCs.
    for (CVariable* node = m_buckets[hash & 3]; node != nullptr; node = node->m_pNext)
        if (node->m_hash == hash && node->m_key.Kind() == KIND_STRING && node->m_key.pString != nullptr &&
            node->m_key.pString->m_pText != nullptr && std::strcmp(node->m_key.pString->m_pText, name) == 0)
            return node;
    return nullptr;
}

CVariable* CVariableList::FindOrCreateById(int id)
{
    CVariable* node = FindById(id);
    if (node != nullptr) return node;
    node = CreateById(id);
    Link(node);
    return node;
}

void CVariableList::SetById(int id, const RValue* value, int arrayIndex)
{
    g_bArrayError = false;
    // Writing to a missing id creates it, whereas GetById adds nothing to the list.
    Array_SetValue(&FindOrCreateById(id)->m_value, value, arrayIndex);
}

bool CVariableList::GetById(int id, int arrayIndex, RValue* out)
{
    g_bArrayError = false;
    InstanceNotFound = false;
    CVariable* node = FindById(id);
    if (node != nullptr) return Array_GetValue(out, &node->m_value, arrayIndex);
    // SetReal would overwrite whatever out owns, so it is released first.
    RValue_Release(out);
    SetReal(out, g_bUnsetVariablesAsValue ? kUnsetValue : 0.0);
    return true;
}

void CVariableList::Remove(CVariable* node)
{
    // Walking the links rather than the nodes lets the first node be unhooked like any other. The
    // node must belong to this list, since the count drops and the node is released in any case.
    for (CVariable** link = &m_buckets[node->m_hash & 3]; *link != nullptr; link = &(*link)->m_pNext)
    {
        if (*link != node) continue;
        *link = node->m_pNext;
        break;
    }
    for (CVariable** link = &m_pHead; *link != nullptr; link = &(*link)->m_pListNext)
    {
        if (*link != node) continue;
        *link = node->m_pListNext;
        break;
    }
    --m_count;
    // Must come last: it redirects m_pListNext to the free list, which would break the walk above.
    ReleaseNode(node);
}

void CVariableList::Clear()
{
    for (CVariable*& bucket : m_buckets)
    {
        while (bucket != nullptr)
        {
            // Saved first because ReleaseNode clears m_pNext.
            CVariable* next = bucket->m_pNext;
            ReleaseNode(bucket);
            bucket = next;
        }
    }
    m_pHead = nullptr;
    m_count = 0;
}

void CVariableList::Assign(const CVariableList& other)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&other == this) return;
    Clear();
    for (CVariable* bucket : other.m_buckets)
    {
        for (CVariable* node = bucket; node != nullptr; node = node->m_pNext)
        {
            CVariable* copy = TakeNode();
            // Marks both cells as holding nothing before they are assigned.
            copy->m_key.kind = copy->m_value.kind = KIND_UNDEFINED;
            copy->m_key = node->m_key;
            copy->m_value = node->m_value;
            copy->m_hash = node->m_hash;
            // Link inserts at the front, so a bucket holding A, B, C is copied as C, B, A.
            Link(copy);
        }
    }
}

void CVariableList::Print(tagIConsole* console) const
{
    for (CVariable* bucket : m_buckets)
    {
        for (CVariable* node = bucket; node != nullptr; node = node->m_pNext)
        {
            if (node->m_key.Kind() == KIND_STRING)
            {
                // A string key may lack its text, and a null must not reach the %s format.
                const char* text = node->m_key.pString != nullptr ? node->m_key.pString->m_pText : nullptr;
                console->Output("%s = ", text != nullptr ? text : "NULL");
            }
            else
            {
                console->Output("%s(%d) = ", Code_Variable_GetName(nullptr, VARIABLE_KIND_INSTANCE, node->m_key.v32),
                                node->m_key.v32);
            }
            Variable_PrintValue(console, &node->m_value);
            console->Output("\n");
        }
    }
}
