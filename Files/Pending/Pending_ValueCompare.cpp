/*
 * Two separate three-way comparisons of values. RValue_Compare pools the four number kinds and
 * gives unlike kinds an order by their kind number, with the raw 64-bit payload deciding between
 * other values of one kind. Pending_RValueCompare pools just reals and bools and answers unmatched
 * pairs by looking at the first side alone.
 */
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
            // Above 2^53 the conversion rounds, so neighbouring 64-bit integers can come out equal
            // even with an epsilon of 0.
            return static_cast<double>(v->v64);
        default:
            return v->val;
    }
}

int Sign(double d, double epsilon)
{
    // A difference of exactly epsilon still counts as equal: with epsilon 0.5, -0.5 gives 0 and
    // -0.75 gives -1.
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
    // A missing string record answers 1 before any text is looked at.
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
    // Swapping the sides does not always swap the sign: a string against an undefined value gives
    // 1 both ways.
    return a->Kind() == KIND_REAL ? -1 : 1;
}
