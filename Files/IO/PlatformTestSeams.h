#pragma once
// Test seams of the platform services, set only by tests (like the test clock): an override of the operating-system
// code that `os_type` reports, and a queue of answers for the extension placeholders `extension_stubfunc_real` and
// `extension_stubfunc_string`, so that tests reach branches this platform never reports (another operating system, a
// device the extension says is absent). Without them `os_type` is 1 and the placeholders answer 0 and "".
#include "Files/Base/RValue.h"

// The value `os_type` reports: the override while one is set, else 1 (this platform).
double Platform_OsTypeValue();
// Sets the override; PlatformTest_ClearOsType returns to the platform's own value.
void PlatformTest_SetOsType(double osType);
void PlatformTest_ClearOsType();

// Appends an answer; each call of either extension placeholder takes the oldest one while any are queued.
void PlatformTest_QueueExtensionAnswer(const RValue& answer);
void PlatformTest_ClearExtensionAnswers();
// Moves the oldest queued answer into out (releasing what out held); false when none is queued.
bool Platform_TakeExtensionAnswer(RValue& out);
