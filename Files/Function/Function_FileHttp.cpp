// http_get, http_post_string, http_get_file and http_request: requests on the asynchronous request list whose
// completion reaches scripts as an Other 62 event with async_load. A response body is held in memory until its event
// (http_get_file writes its file only then), so each takes at most 64 MiB (MAC_HTTP_BODY_LIMIT, Mac_HttpBodyLimit in
// Mac_Runner/MacHttp.h): a longer body ends the request as failed, "status" -1, and what arrived is released.
#include "Files/Function/Function_FileFamilies.h"
#include "Files/Function/Function_FileHttp.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Support_DS.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"

#include <cstring>
#include <string>

namespace
{

// Event maps are filled entry by entry through the text-key adds.
void AddReal(int32_t map, const char* key, double value)
{
    RValue cell;
    cell.flags = 0;
    cell.kind = KIND_REAL;
    cell.val = value;
    DS_MapAdd(map, key, cell);
}

void AddText(int32_t map, const char* key, const char* text)
{
    RValue cell;
    cell.flags = 0;
    cell.kind = KIND_UNDEFINED;
    RValue_CreateString(&cell, text != nullptr ? text : "");
    DS_MapAdd(map, key, cell);
    RValue_Release(&cell);
}

// A finished request's map up to its "result": "id" and "url".
int32_t NewEventMap(const HTTP_REQ_CONTEXT* record)
{
    const int32_t map = DS_MapCreate();
    AddReal(map, "id", record->m_id);
    AddText(map, "url", record->m_pURL);
    return map;
}

// "http_status" and "response_headers" (the record's header map, alive until the record is destroyed).
void AddAnswer(int32_t map, const HTTP_REQ_CONTEXT* record)
{
    AddReal(map, "http_status", record->m_httpStatus);
    AddReal(map, "response_headers", record->m_headerMap);
}

bool IsHttpUrl(const char* url)
{
    return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// "status" of a finished request: 0 when a body arrived, -1 when none did or the request failed.
double FinishedStatus(const HTTP_REQ_CONTEXT* record)
{
    return record->m_failed == 0 && record->m_dataLength > 0 ? 0 : -1;
}

int BufferCompletion(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    // The buffer is looked up by id now: the script may have deleted it while the request ran.
    const int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
    IBuffer* buffer = Buffer_Get(id);
    double position = -1;
    if (buffer != nullptr)
    {
        const int32_t at = buffer->m_Position > 0 ? buffer->m_Position : 0;
        const int32_t length = record->m_dataLength;
        if (length > 0 && record->m_pData != nullptr)
        {
            if (static_cast<int64_t>(at) + length > buffer->m_Size) buffer->Resize(at + length);
            if (static_cast<int64_t>(at) + length <= buffer->m_Size)
            {
                std::memcpy(buffer->m_pData + at, record->m_pData, static_cast<size_t>(length));
                buffer->m_Position = at + length;
                if (buffer->m_UsedSize < buffer->m_Position) buffer->m_UsedSize = buffer->m_Position;
            }
        }
        position = buffer->m_Position;
    }
    *map = NewEventMap(record);
    AddReal(*map, "result", position);
    AddAnswer(*map, record);
    AddReal(*map, "contentLength", record->m_dataLength);
    AddReal(*map, "sizeDownloaded", record->m_dataLength);
    AddReal(*map, "status", buffer != nullptr ? FinishedStatus(record) : -1.0);
    return ASYNC_EVENT_HTTP;
}

int FileCompletion(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    auto* path = static_cast<char*>(userData);
    // A failed request leaves the destination alone.
    const bool written = record->m_failed == 0 && path != nullptr && path[0] != 0 &&
                         LoadSave_WriteSaveFile(path, record->m_pData, record->m_dataLength);
    *map = NewEventMap(record);
    AddText(*map, "result", path);
    AddAnswer(*map, record);
    AddReal(*map, "status", written ? 0.0 : -1.0);
    TK_FREE(path);
    return ASYNC_EVENT_HTTP;
}

// A header line may not carry a line break: it would start another header or the body.
bool HasLineBreak(const char* text)
{
    return std::strchr(text, '\r') != nullptr || std::strchr(text, '\n') != nullptr;
}

std::string HeaderText(int32_t headerMap)
{
    std::string text;
    CMutexHold lock(DS_GetMutex());
    const char* key = nullptr;
    const RValue* value = nullptr;
    for (int i = 0; DS_MapEntryAt(headerMap, i, &key, &value); ++i)
    {
        if (key == nullptr || value->Kind() != KIND_STRING) continue;
        const char* valueText = value->pString != nullptr ? value->pString->m_pText : nullptr;
        if (valueText == nullptr) continue;
        if (HasLineBreak(key) || HasLineBreak(valueText))
        {
            DebugConsole->Output("http_request: header %s skipped (it holds a line break)\n", key);
            continue;
        }
        text += key;
        text += ": ";
        text += valueText;
        text += "\r\n";
    }
    return text;
}

TK_BUILTIN(F_HttpGet)
{
    const char* url = TKGS(args, 0);
    File_SetReal(result, IsHttpUrl(url) ? LoadSave_HttpGet(url, Http_TextCompletion, nullptr, nullptr) : -1);
}

TK_BUILTIN(F_HttpPostString)
{
    const char* url = TKGS(args, 0);
    const char* body = TKGS(args, 1);
    File_SetReal(result, IsHttpUrl(url) ? LoadSave_HttpPost(url, body, Http_TextCompletion, nullptr, nullptr) : -1);
}

TK_BUILTIN(F_HttpGetFile)
{
    const char* url = TKGS(args, 0);
    const char* name = TKGS(args, 1);
    if (!IsHttpUrl(url))
    {
        File_SetReal(result, -1);
        return;
    }
    char path[LOADSAVE_MAX_PATH + 1];
    LoadSave_MapToSaveArea(path, sizeof path, name);
    if (path[0] != 0) File_CreateDirsForFile(path);
    File_SetReal(result, LoadSave_HttpGet(url, FileCompletion, nullptr, String_Dup(path)));
}

TK_BUILTIN(F_HttpRequest)
{
    const char* url = TKGS(args, 0);
    const char* method = TKGS(args, 1);
    const int32_t headerMap = TKGI32(args, 2);
    const bool textBody = args[3].Kind() == KIND_STRING && TKGS(args, 3) != nullptr;
    const char* body = textBody ? TKGS(args, 3) : nullptr;
    const int32_t bufferId = textBody ? -1 : TKGI32(args, 3);
    const std::string headers = HeaderText(headerMap);
    if (!IsHttpUrl(url))
    {
        File_SetReal(result, -1);
        return;
    }
    if (textBody)
    {
        File_SetReal(result,
                     LoadSave_HttpRequest(url, method, headers.c_str(), body, Http_TextCompletion, nullptr, nullptr));
        return;
    }
    IBuffer* buffer = Buffer_Get(bufferId);
    if (buffer != nullptr && buffer->m_Position > 0)
    {
        // The buffer's bytes up to its first zero byte are the body.
        const int length = String_LengthWithin(reinterpret_cast<const char*>(buffer->m_pData), buffer->m_Size);
        const std::string bytes(reinterpret_cast<const char*>(buffer->m_pData), static_cast<size_t>(length));
        File_SetReal(result, LoadSave_HttpRequest(url, method, headers.c_str(), bytes.c_str(), Http_TextCompletion,
                                                  nullptr, nullptr));
        return;
    }
    File_SetReal(result, LoadSave_HttpRequest(url, method, headers.c_str(), nullptr, BufferCompletion, nullptr,
                                              reinterpret_cast<void*>(static_cast<intptr_t>(bufferId))));
}

} // namespace

int Http_TextCompletion(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map)
{
    // A zero byte inside the body ends the text.
    const auto* data = reinterpret_cast<const char*>(record->m_pData);
    const std::string text =
        data != nullptr ? std::string(data, static_cast<size_t>(String_LengthWithin(data, record->m_dataLength))) : "";
    *map = NewEventMap(record);
    AddText(*map, "result", text.c_str());
    AddAnswer(*map, record);
    AddReal(*map, "status", FinishedStatus(record));
    TK_FREE(userData);
    return ASYNC_EVENT_HTTP;
}

const SBuiltinEntry kHttpBuiltins[] = {
    {"http_post_string", F_HttpPostString, 2, false},
    {"http_get", F_HttpGet, 1, false},
    {"http_get_file", F_HttpGetFile, 2, false},
    {"http_request", F_HttpRequest, 4, false},
};

void File_RegisterHttpFunctions()
{
    Builtin_RegisterTable(kHttpBuiltins);
}
