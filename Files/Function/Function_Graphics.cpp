// Registration of the graphics built-in group and the result helpers its families share.
#include "Files/Function/Function_Graphics.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Font/TextBuiltins.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

#include <cstdarg>
#include <cstdio>

// Binds the whole group in one call. The text family comes from the font code but is registered
// here with the rest.
void InitGraphicFunctions()
{
    GraphicsWindow_RegisterBuiltins();
    GraphicsDraw_RegisterBuiltins();
    GraphicsTexture_RegisterBuiltins();
    GraphicsSprite_RegisterBuiltins();
    GraphicsTile_RegisterBuiltins();
    GraphicsSurface_RegisterBuiltins();
    Text_RegisterBuiltins();
    GraphicsSkeleton_RegisterBuiltins();
}

float Graphics_RoomWidth()
{
    return g_CurrentRoom != nullptr ? static_cast<float>(g_CurrentRoom->m_width) : 0.0f;
}

float Graphics_RoomHeight()
{
    return g_CurrentRoom != nullptr ? static_cast<float>(g_CurrentRoom->m_height) : 0.0f;
}

// Negative numbers wrap: -1 becomes 0xFFFFFFFF.
uint32_t Graphics_ColourArg(RValue* args, int index)
{
    return static_cast<uint32_t>(TKGI32(args, index));
}

// Tests the switches before formatting, so a disabled tag costs little. Text beyond 255 characters
// is cut.
void Graphics_AddDebugTag(const char* format, ...)
{
    if (!g_bNewFormatData || g_GameHeader.debugOff) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passed through "%s" so that a percent sign in the finished text is not taken as a format.
    Debug_AddTag(4, "%s", text);
}

// The release comes first because the result may still own a string or array that the new kind
// would hide.
void Graphics_SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.flags = 0;
    result.val = value;
}

namespace
{
// Makes result an array of one row of n cells, all the real 0, and returns the row's cells.
RValue* MakeRow(RValue& result, int n)
{
    RValue_Release(&result);
    result.kind = KIND_ARRAY;
    result.flags = 0;
    result.pArray = Array_Create(&result);
    CValueArray* array = result.pArray;
    array->m_pRows = static_cast<SValueArrayRow*>(TK_ALLOC_CLEAR(sizeof(SValueArrayRow)));
    array->m_RowCount = 1;
    SValueArrayRow& row = array->m_pRows[0];
    row.m_Length = n;
    // A cleared block: every cell starts as the real 0.
    row.m_pCells = static_cast<RValue*>(TK_ALLOC_CLEAR(sizeof(RValue) * static_cast<size_t>(n > 0 ? n : 1)));
    return row.m_pCells;
}
} // namespace

// Only val is written, as the cleared cells are already reals. The result is released before
// values is read, so values must not point into the old result.
void RValue_MakeRealArray(RValue& result, int n, const double* values)
{
    RValue* cells = MakeRow(result, n);
    for (int i = 0; i < n; ++i)
        cells[i].val = values[i];
}

// A non-null text wins over the real, even when it is empty. The texts must not belong to the old
// result, which is released first.
void RValue_MakeRealOrStringArray(RValue& result, int n, const SRealOrString* values)
{
    RValue* cells = MakeRow(result, n);
    for (int i = 0; i < n; ++i)
    {
        if (values[i].text != nullptr)
            RValue_CreateString(&cells[i], values[i].text);
        else
            cells[i].val = values[i].real;
    }
}
