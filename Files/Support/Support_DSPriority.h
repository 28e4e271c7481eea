// The ds_priority container: values and their priorities in two parallel unsorted arrays; minimum and maximum by a
// linear scan.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

class CDS_Priority
{
public:
    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue* value, const RValue* priority);
    // The first position whose value compares equal, or -1.
    int FindValue(const RValue* value) const;
    void ChangePriority(const RValue* value, const RValue* priority);
    void DeleteValue(const RValue* value);
    // The position of the smallest (sign -1) or largest (sign 1) priority; -1 when empty.
    int Extreme(int sign) const;
    // Removes the element of the smallest or largest priority; result takes its value (the real 0 when empty).
    void DeleteExtreme(int sign, RValue* result);
    void Clear();
    void Copy(const CDS_Priority* source);
    char* Write() const;
    bool Read(const char* text, bool legacy);

    int32_t m_count = 0;
    int32_t m_valueCapacity = 0;
    RValue* m_pValues = nullptr;
    int32_t m_priorityCapacity = 0;
    RValue* m_pPriorities = nullptr;
};
