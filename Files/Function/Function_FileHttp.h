#pragma once
// The completion of the text requests of the http built-ins: async_load holds "id", "url", "result" (the body as
// text), "http_status", "response_headers" and "status" (0 when a body arrived, -1 when none did or it failed).
#include <cstdint>

class HTTP_REQ_CONTEXT;

int Http_TextCompletion(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
