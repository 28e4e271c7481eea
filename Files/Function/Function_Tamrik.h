// The platform-service family: device and operating-system queries, URL opening, digests and base64, on-screen virtual
// keys, runner control, with the GUI, achievement, inert and other-platform built-ins registered alongside, and the
// family's per-frame and shutdown hooks.
#pragma once

struct RValue;

// Registers the family (mutexes, achievement cache, built-ins, then the script-object support functions).
void InitTamrikFunctions();
// The family's constants (os_, device_, browser_, achievement_ ... kinds).
void InitTamrikConstants();
// Once per frame right after the input update: the platform tick, one achievement-queue step, the pause event.
void Tamrik_Tick();
// Writes the achievement cache and runs the platform's shutdown hook.
void Tamrik_Shutdown();
// The value of os_macosx, which this runner reports as its platform.
double GetOSType();

// The url_open rules on a text: opens it, or reports why not. Exposed for the url_open family and tests.
void Tamrik_OpenURL(const char* text);

// Registration of the digest and base64 built-ins (Function_TamrikDigests.cpp).
void InitTamrikDigestFunctions();
// The lower-case hex digests of the built-ins (pure).
void Tamrik_MD5Hex(const void* bytes, int length, char out[33]);
void Tamrik_SHA1Hex(const void* bytes, int length, char out[41]);
