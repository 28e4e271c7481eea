// Secure map files: a map as base64 of its JSON text, preceded by an 80-character header derived from the device
// identifier, so that only the same device reads it back. A binding to the device, not encryption.
#pragma once

#include <cstdint>

constexpr int DS_SECURE_HEADER_CHARS = 80;

// The device header of an identifier: 80 lower-case hex digits and a terminator.
void DSSecure_DeviceHeader(const char* deviceId, char out[DS_SECURE_HEADER_CHARS + 1]);
// The whole secure text of a map (a new tracked text); a missing map is saved as an empty object.
char* DSSecure_Encode(int32_t map, const char* deviceId);
// A new map from a secure text of the given length, or -1 when the header is not this device's or the rest is not a
// base64 JSON object.
int32_t DSSecure_Decode(const char* bytes, int64_t length, const char* deviceId);
