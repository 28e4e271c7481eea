#pragma once
// Placeholder for the interpreter's operand sizes until the interpreter is built.
#include <cstdint>

// Bytes of the operand that follows an instruction word of the given type.
int VM_GetOperandSize(uint32_t type);
