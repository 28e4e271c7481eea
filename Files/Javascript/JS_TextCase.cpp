/*
 * Maps single code points to lower or upper case by binary search in the generated tables, which
 * must stay sorted by code point for the search to work.
 */
#include "Files/Javascript/JS_TextCaseTable.h"
#include "Files/Javascript/JS_TextMethods.h"

static uint32_t LookUp(const uint32_t (*table)[2], int count, uint32_t codePoint)
{
    int low = 0;
    int high = count - 1;
    while (low <= high)
    {
        int middle = (low + high) / 2;
        if (table[middle][0] == codePoint) return table[middle][1];
        if (table[middle][0] < codePoint)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // Reached for a code point without a mapping, and also for an empty table, where high starts
    // at -1.
    return codePoint;
}

uint32_t JS_Text_LowerCodePoint(uint32_t codePoint)
{
    return LookUp(g_JSLowerCaseMap, g_JSLowerCaseMapCount, codePoint);
}

uint32_t JS_Text_UpperCodePoint(uint32_t codePoint)
{
    return LookUp(g_JSUpperCaseMap, g_JSUpperCaseMapCount, codePoint);
}
