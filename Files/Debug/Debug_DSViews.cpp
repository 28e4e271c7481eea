/*
 * Connects the debugger's buffer to the data structure views. Each getter wraps the buffer in a
 * short-lived CBufferViewWriter and hands it, with the shared view source, to the matching DSView
 * function, which sends its output back through the writer. The setters need no writer: they pass
 * the new value on and return the view function's answer.
 */
#include "Files/Debug/Debug_DSViews.h"

#include "Files/Base/DSDebugView.h"
#include "Files/Base/RValue.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Support/Support_DS.h"

namespace
{

// Writes the views into the debugger's reply buffer.
class CBufferViewWriter final : public IDSViewWriter
{
public:
    explicit CBufferViewWriter(IBuffer* buffer) : m_pBuffer(buffer) {}
    // Going through a double loses nothing, since a double holds every 32-bit integer exactly.
    void WriteU32(uint32_t number) override { WriteReal(BUFFER_U32, number); }
    void WriteF64(double number) override { WriteReal(BUFFER_F64, number); }
    void WriteValue(RValue* value) override { VM_DebugWriteValue(value, m_pBuffer); }

private:
    void WriteReal(int type, double number)
    {
        // The value is a real in both cases; the type passed to Write tells the buffer which form
        // is wanted.
        RValue scratch;
        scratch.kind = KIND_REAL;
        scratch.val = number;
        m_pBuffer->Write(type, &scratch);
    }
    // Borrowed, not owned: the writer never frees it, so the buffer must outlive the writer.
    IBuffer* m_pBuffer;
};

} // namespace

void GetDSList(IBuffer* buffer, int id, int start)
{
    // The writer lives on the stack for this one call, so the view function must not keep a
    // reference to it.
    CBufferViewWriter out(buffer);
    DSView_GetList(out, *DS_ViewSource(), id, start);
}

void GetDSStack(IBuffer* buffer, int id, int start)
{
    CBufferViewWriter out(buffer);
    DSView_GetStack(out, *DS_ViewSource(), id, start);
}

void GetDSQueue(IBuffer* buffer, int id, int start)
{
    CBufferViewWriter out(buffer);
    DSView_GetQueue(out, *DS_ViewSource(), id, start);
}

void GetDSPriority(IBuffer* buffer, int id, int start)
{
    CBufferViewWriter out(buffer);
    DSView_GetPriority(out, *DS_ViewSource(), id, start);
}

void GetDSMap(IBuffer* buffer, int id, int start)
{
    CBufferViewWriter out(buffer);
    DSView_GetMap(out, *DS_ViewSource(), id, start);
}

void GetDSGrid(IBuffer* buffer, int id, int start)
{
    CBufferViewWriter out(buffer);
    DSView_GetGrid(out, *DS_ViewSource(), id, start);
}

bool SetDSListValue(int id, int index, RValue* value)
{
    // The result comes straight from the view function, so the caller has to check it to learn
    // whether the value was set.
    return DSView_SetListValue(*DS_ViewSource(), id, index, value);
}

bool SetDSStackValue(int id, int index, RValue* value)
{
    return DSView_SetStackValue(*DS_ViewSource(), id, index, value);
}

bool SetDSQueueValue(int id, int index, RValue* value)
{
    return DSView_SetQueueValue(*DS_ViewSource(), id, index, value);
}

bool SetDSPriorityValue(int id, int index, RValue* value)
{
    return DSView_SetPriorityValue(*DS_ViewSource(), id, index, value);
}

bool SetDSMapValue(int id, int index, RValue* value)
{
    return DSView_SetMapValue(*DS_ViewSource(), id, index, value);
}

bool SetDSGridValue(int id, int x, int y, RValue* value)
{
    // A grid cell needs two coordinates, passed on unchecked in the order x, y.
    return DSView_SetGridValue(*DS_ViewSource(), id, x, y, value);
}
