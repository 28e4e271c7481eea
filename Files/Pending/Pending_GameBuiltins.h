#pragma once
// Placeholders for built-ins the game calls whose family is still being built (the platform services): registered
// from the pending InitTamrikFunctions until the real registration replaces them. base64 and the extension
// placeholders behave as the platform services specify (the extension answers come from the test seam's queue).

void Pending_RegisterPlatformBuiltins();
