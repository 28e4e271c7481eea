#pragma once

#include <cstdint>

// Standard base64 (RFC 4648 alphabet, '=' padding). The output needs 4 * ceil(length / 3) + 1 bytes.
void Base64Encode(const void* bytes, int32_t length, char* out);
// Decodes up to the first '=' or character outside the alphabet, writing at most capacity - 1 bytes, then a
// terminating zero when asked. A partial last group is decoded as if padded.
void Base64Decode(const char* text, int32_t capacity, void* out, bool terminate);
