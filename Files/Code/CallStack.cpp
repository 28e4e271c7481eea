/*
 * Gives game code its call stack as an array by walking the trace frames from StackTraceHead
 * through pPrev twice, once to size the row and once to fill it, while the plain text accessor
 * only hands out a shared buffer.
 */
#include "Files/Code/CallStack.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/StackTrace.h"
#include "Files/Support/MemoryManager.h"

#include <cstdio>
#include <string>

namespace
{
char g_CallStackText[1] = {'\0'};
}

const char* VM_GetCallStack()
{
    return g_CallStackText;
}

TK_BUILTIN(F_DebugGetCallstack)
{
    int frames = 0;
    for (const SStackTraceFrame* frame = StackTraceHead; frame != nullptr; frame = frame->pPrev)
        ++frames;

    RValue_Release(&result);
    result.kind = KIND_ARRAY;
    result.flags = 0;
    result.pArray = Array_Create(&result);
    CValueArray* array = result.pArray;
    array->m_pRows = static_cast<SValueArrayRow*>(TK_ALLOC_CLEAR(sizeof(SValueArrayRow)));
    array->m_RowCount = 1;
    SValueArrayRow& row = array->m_pRows[0];
    // One cell beyond the frame count holds the closing 0, so with no frames the array still has
    // one cell.
    row.m_Length = frames + 1;
    // A cleared block: every cell starts as the real 0, which the last cell keeps.
    row.m_pCells = static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(row.m_Length)));

    int k = 0;
    for (const SStackTraceFrame* frame = StackTraceHead; frame != nullptr; frame = frame->pPrev, ++k)
    {
        std::string text = frame->pName != nullptr ? frame->pName : "";
        // Stored lines count from 0 and a negative one means unknown: 0 gives "name:1", -1 gives
        // just "name".
        if (frame->line >= 0) text += ":" + std::to_string(frame->line + 1);
        RValue_CreateString(&row.m_pCells[k], text.c_str());
    }
}
