// CVariableList: a small container of variables keyed by variable id or by name, in 4 buckets. Nodes are reused
// through one free list shared by every list.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

struct tagIConsole;
class IBuffer;

struct CVariable
{
    CVariable* m_pNext = nullptr;     // next node of the same bucket
    CVariable* m_pListNext = nullptr; // next node of the all-variables chain (of the free list when released)
    RValue m_key;
    RValue m_value;
    int32_t m_hash = 0;
};

class CVariableList
{
public:
    CVariableList() = default;
    virtual ~CVariableList();
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    // A node keyed by id (hash = id) or by name (hash = CRC32 of the text); the value is real 0.
    static CVariable* CreateById(int id);
    static CVariable* CreateByName(const char* name);

    void Link(CVariable* node);
    CVariable* FindById(int id) const;
    CVariable* FindByName(const char* name) const;
    CVariable* FindOrCreateById(int id);
    void SetById(int id, const RValue* value, int arrayIndex);
    // Missing: out becomes real 0 (12345678.9 when unset variables read as that value).
    bool GetById(int id, int arrayIndex, RValue* out);
    void Remove(CVariable* node);
    void Clear();
    void Assign(const CVariableList& other);
    void Print(tagIConsole* console) const;
    // Buffer form: s32 count, then per node in bucket order its variable name and its value. Loading replaces the
    // list; names the running game does not know are reported and their values skipped.
    void Save(IBuffer* buffer) const;
    void Load(IBuffer* buffer);

    CVariable* m_buckets[4] = {};
    CVariable* m_pHead = nullptr;
    int32_t m_count = 0;
};
