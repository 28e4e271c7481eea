// Placeholder until the platform services are built: the device identifier, 40 lower-case hex digits.
#pragma once

// The SHA-1 of the machine's identifier (/etc/machine-id, else an empty text) in hex; the same for every call.
const char* Platform_GetUDID();
