#pragma once

// Stand-in for the debugger's value encoding until it is built: writes nothing.

struct RValue;
class IBuffer;

// Writes one value in the debugger's value encoding.
void VM_DebugWriteValue(RValue* value, IBuffer* buffer);
