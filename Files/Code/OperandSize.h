#pragma once

// Size in bytes of the extra operand that follows an instruction word, by the instruction's type nibble.
int VM_GetOperandSize(int type);
