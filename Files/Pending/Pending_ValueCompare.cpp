#include "Files/Pending/Pending_ValueCompare.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsRealOrBool(const RValue* v)
{
    return v->Kind() == KIND_REAL || v->Kind() == KIND_BOOL;
}

const char* TextOf(const RValue* v)
{
    return v->pString != nullptr ? v->pString->m_pText : nullptr;
}

int CompareTexts(const RValue* a, const RValue* b)
{
    if (a->pString == nullptr || b->pString == nullptr) return 1;
    const char* x = TextOf(a);
    const char* y = TextOf(b);
    if (x == nullptr && y == nullptr) return 0;
    // One side without text: equal only to an empty text.
    if (x == nullptr || y == nullptr) return *(x != nullptr ? x : y) == '\0' ? 0 : 1;
    const int c = std::strcmp(x, y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

int Pending_RValueCompare(const RValue* a, const RValue* b, double epsilon)
{
    if (IsRealOrBool(a) && IsRealOrBool(b))
    {
        const double d = a->val - b->val;
        if (std::fabs(d) > epsilon) return d < 0 ? -1 : 1;
        return 0;
    }
    if (a->Kind() == KIND_STRING && b->Kind() == KIND_STRING) return CompareTexts(a, b);
    if (a->Kind() == KIND_UNDEFINED && b->Kind() == KIND_UNDEFINED) return 0;
    return a->Kind() == KIND_REAL ? -1 : 1;
}
