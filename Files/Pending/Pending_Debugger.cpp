#include "Files/Pending/Pending_Debugger.h"

void VM_DebugWriteValue(RValue* /*value*/, IBuffer* /*buffer*/) {}
