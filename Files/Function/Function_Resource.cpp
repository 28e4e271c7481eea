#include "Files/Function/Function_Resource.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Base/ValueArray.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <memory>

void InitResourceFunctions()
{
    Resource_RegisterSpriteFunctions();
    Resource_RegisterBackgroundFunctions();
    Resource_RegisterSoundPathFunctions();
    Resource_RegisterScriptFunctions();
    Resource_RegisterObjectRoomFunctions();
}

bool Resource_IsGEN8()
{
    return g_GameHeader.formatCode >= 800;
}

void Resource_SetString(RValue& result, const char* text)
{
    RValue_SetString(&result, text != nullptr ? text : "");
}

void Resource_SetName(RValue& result, const char* name)
{
    Resource_SetString(result, name != nullptr ? name : "<undefined>");
}

void Resource_Report(const char* message)
{
    Error_ReportWithContext(message, false);
}

bool Resource_ForEachArrayIndex(const char* name, const RValue& array, const std::function<bool(int)>& visit)
{
    if (array.Kind() != KIND_ARRAY || array.pArray == nullptr)
    {
        DebugConsole->Output("%s: parameter should be array of sprite indices\n", name);
        return false;
    }
    if (array.pArray->m_RowCount != 1 || array.pArray->m_pRows == nullptr)
    {
        DebugConsole->Output("%s: array parameter invalid\n", name);
        return false;
    }
    const SValueArrayRow& row = array.pArray->m_pRows[0];
    for (int i = 0; i < row.m_Length; ++i)
    {
        const RValue& cell = row.m_pCells[i];
        if (cell.Kind() != KIND_REAL)
            DebugConsole->Output("%s: array entry %d has wrong type\n", name, i);
        else if (!visit(static_cast<int>(cell.val)))
            return false;
    }
    return true;
}

namespace
{
// The grab's pixels in a block of their own, rows copied out by the bitmap's stride.
SResourceGrab PixelsOf(TBitmap* bitmap, int width, int height)
{
    const std::unique_ptr<TBitmap> grab(bitmap);
    if (grab == nullptr) return {nullptr, width, height};
    const int w = grab->GetWidth(), h = grab->GetHeight();
    auto* pixels = static_cast<unsigned char*>(TK_ALLOC(static_cast<size_t>(w) * 4 * static_cast<size_t>(h)));
    int stride = 0;
    uint8_t* data = grab->Lock(0, nullptr, &stride);
    for (int row = 0; pixels != nullptr && row < h; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * w * 4, data + static_cast<size_t>(row) * stride,
                    static_cast<size_t>(w) * 4);
    grab->Unlock(data);
    return {pixels, w, h};
}
} // namespace

SResourceGrab Resource_GrabScreen(int x, int y, int width, int height)
{
    // The grab is clipped to the view.
    return PixelsOf(GR_Screen_GrabBitmap(x, y, width, height), width, height);
}

SResourceGrab Resource_GrabSurface(int surface, int x, int y, int width, int height)
{
    // Whatever of the rectangle lies outside the surface comes back zero.
    return PixelsOf(GR_Surface_GrabBitmap(surface, x, y, width, height), width, height);
}
