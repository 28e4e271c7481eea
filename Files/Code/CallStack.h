#pragma once

// The call-stack text recorded by script objects created while the object trace option is on. Nothing fills the
// text in this system, so it is empty; the buffer is shared and valid until the next call.
const char* VM_GetCallStack();
