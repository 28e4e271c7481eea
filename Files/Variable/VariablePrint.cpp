/*
 * Turns a runtime value into debug text on a console, choosing the format by the value's kind.
 * Arrays are walked row by row, and each printed element goes back through Variable_PrintValue, so
 * nested arrays appear inside their parent's braces.
 */
#include "Files/Variable/VariablePrint.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Console.h"

#include <cmath>

namespace
{
constexpr int kPrintedRows = 30;
constexpr int kPrintedElements = 30;

// One row holding 1 and 2 prints as "{ { 1 ,2},   }", and a null array as an empty pair of braces.
void PrintArray(tagIConsole* console, CValueArray* array)
{
    console->Output("{ ");
    if (array != nullptr)
    {
        for (int r = 0; r < array->m_RowCount && r < kPrintedRows; ++r)
        {
            const SValueArrayRow& row = array->m_pRows[r];
            console->Output("{ ");
            for (int i = 0; i < row.m_Length && i < kPrintedElements; ++i)
            {
                if (i > 0) console->Output(" ,");
                Variable_PrintValue(console, &row.m_pCells[i]);
            }
            // A row of 31 elements prints the first 30 and then the dots; one of exactly 30 prints
            // no dots.
            if (row.m_Length > kPrintedElements) console->Output(" ... ");
            console->Output("},  ");
        }
        if (array->m_RowCount > kPrintedRows) console->Output(" ... ");
    }
    console->Output(" }");
}
} // namespace

void Variable_PrintValue(tagIConsole* console, RValue* value)
{
    // The whole kind word is compared: a kind with high bits set is unknown.
    switch (value->kind)
    {
        case KIND_REAL:
            // Rounding tells whole numbers apart: 3.0 equals its rounded value and prints as 3,
            // while 2.5 does not and prints as 2.500000. NaN is equal to nothing, so it takes the
            // second branch.
            if (value->val == static_cast<double>(std::lrint(value->val)))
                console->Output("%d", static_cast<int>(value->val));
            else
                console->Output("%f", value->val);
            break;
        case KIND_STRING:
            // A missing string or text prints as an empty pair of quotes, so "%s" never receives
            // null.
            console->Output("\"%s\"", value->pString != nullptr && value->pString->m_pText != nullptr
                                          ? value->pString->m_pText
                                          : "");
            break;
        case KIND_ARRAY:
            PrintArray(console, value->pArray);
            break;
        case KIND_PTR:
            console->Output("%p", value->ptr);
            break;
        case KIND_UNDEFINED:
            console->Output("undefined");
            break;
        case KIND_OBJECT:
            console->Output("[[Object %p]]", static_cast<void*>(value->pObj));
            break;
        case KIND_INT32:
            console->Output("%d", value->v32);
            break;
        case KIND_INT64:
            console->Output("%ld", static_cast<long>(value->v64));
            break;
        case KIND_BOOL:
            // A boolean is held in the real field, and anything but zero counts as true.
            console->Output(value->val != 0 ? "true" : "false");
            break;
        case KIND_ITERATOR:
            console->Output("iterator");
            break;
        case KIND_UNSET:
            console->Output("unset");
            break;
        default:
            console->Output("UNKNOWN TYPE!!!");
            break;
    }
}
