#include "Files/Pending/Pending_Interpreter.h"

bool VM_GetCurrentFrameContext(SErrorFrameContext*)
{
    return false;
}

void VM_StopFrame(SVMFrame*) {}

void VM_Execute(CCode*, CInstance*, CInstance*, RValue*, bool) {}

struct VMBuffer
{
    int32_t size;
    uint16_t locals;
    uint32_t argWord;
    uint8_t* code;
};

VMBuffer* VMBuffer_New(uint8_t* code, int32_t size, uint16_t locals, uint32_t argWord)
{
    return new VMBuffer{size, locals, argWord, code};
}

void VMBuffer_Delete(VMBuffer* buffer)
{
    delete buffer;
}

int32_t VMBuffer_GetSize(const VMBuffer* buffer)
{
    return buffer != nullptr ? buffer->size : 0;
}

const uint8_t* VMBuffer_GetCode(const VMBuffer* buffer)
{
    return buffer != nullptr ? buffer->code : nullptr;
}
