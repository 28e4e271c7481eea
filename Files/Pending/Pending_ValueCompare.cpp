#include "Files/Pending/Pending_ValueCompare.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsNumber(const RValue* v)
{
    const uint32_t k = v->Kind();
    return k == KIND_REAL || k == KIND_BOOL || k == KIND_INT32 || k == KIND_INT64;
}

double NumberOf(const RValue* v)
{
    switch (v->Kind())
    {
        case KIND_INT32:
            return v->v32;
        case KIND_INT64:
            return static_cast<double>(v->v64);
        default:
            return v->val;
    }
}

int Sign(double d, double epsilon)
{
    return std::fabs(d) > epsilon ? (d < 0 ? -1 : 1) : 0;
}
} // namespace

int RValue_Compare(const RValue* first, const RValue* second, double epsilon)
{
    if (IsNumber(first) && IsNumber(second)) return Sign(NumberOf(first) - NumberOf(second), epsilon);
    if (first->Kind() != second->Kind()) return first->Kind() < second->Kind() ? -1 : 1;
    if (first->Kind() == KIND_STRING)
    {
        const char* a = first->pString != nullptr && first->pString->m_pText != nullptr ? first->pString->m_pText : "";
        const char* b =
            second->pString != nullptr && second->pString->m_pText != nullptr ? second->pString->m_pText : "";
        const int c = std::strcmp(a, b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (first->v64 == second->v64) return 0;
    return first->v64 < second->v64 ? -1 : 1;
}
