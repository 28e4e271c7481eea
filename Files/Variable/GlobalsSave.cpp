#include "Files/Variable/GlobalsSave.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Buffer/RValueBuffer.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"

#include <cstring>

namespace
{
int32_t GlobalCount()
{
    return g_pGlobalObject != nullptr && g_pGlobalObject->m_slots != nullptr
               ? static_cast<int32_t>(g_pGlobalObject->m_slotCount)
               : 0;
}
} // namespace

void Variable_SaveGlobals(IBuffer* buffer)
{
    const int32_t count = GlobalCount();
    Buffer_WriteS32(buffer, count);
    for (int32_t i = 0; i < count; ++i)
        RValue_WriteToBuffer(&g_pGlobalObject->m_slots[i], buffer);
    Buffer_WriteS32(buffer, DeclaredGlobals.count);
    for (int32_t i = 0; i < DeclaredGlobals.count; ++i)
        Buffer_WriteS32(buffer, DeclaredGlobals.flags[i] != 0 ? 1 : 0);
}

bool Variable_LoadGlobals(IBuffer* buffer)
{
    const int32_t count = GlobalCount();
    // A saved game of another build of the game cannot be mapped onto this one's globals. Reporting it as a fatal
    // error would end the game over a file; it is shown and the load is refused instead.
    if (Buffer_ReadS32(buffer) != count)
    {
        Error_ReportWithContext("Save game format has changed", false);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        RValue* cell = &g_pGlobalObject->m_slots[i];
        RValue_Release(cell);
        if (!RValue_ReadFromBuffer(cell, buffer)) return false;
    }
    const int32_t flags = Buffer_ReadS32(buffer);
    if (flags < 0 || flags > Buffer_Remaining(buffer) / 4) return false;
    if (flags == 0)
    {
        Variable_FreeDeclaredGlobals();
        return true;
    }
    TK_RESIZE(DeclaredGlobals.flags, static_cast<size_t>(flags));
    DeclaredGlobals.count = flags;
    for (int32_t i = 0; i < flags; ++i)
    {
        buffer->Read(BUFFER_S32, &buffer->m_Scratch);
        DeclaredGlobals.flags[i] = TKGB(&buffer->m_Scratch, 0) ? 1 : 0;
    }
    return true;
}
