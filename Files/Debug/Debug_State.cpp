#include "Files/Debug/Debug_State.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/VMDebug.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_Ping.h"
#include "Files/Debug/Profiler.h"
#include "Files/Run/RunState.h"
#include "Files/Support/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

IDebugLink* DebugServer = nullptr;
SDebugRunState g_DebugRun;
const char* Debug_ErrorText = nullptr;

namespace
{
constexpr int kTagTextBytes = 512;
constexpr int kTagStartCapacity = 64;
constexpr size_t kOutputLimit = DEBUG_OUTPUT_BYTES - 2;

struct STag
{
    int category;
    std::string text;
};

std::string g_Output;
std::vector<STag> g_Tags;
bool g_TagsOverflowLogged = false;
std::vector<RValue*> g_SentArrays;
} // namespace

bool Debug_IsConnected()
{
    return g_DebugRun.connected;
}

void Debug_SetPaused(bool paused)
{
    g_DebugRun.paused = paused;
    g_bPaused = paused;
    g_Profiler.SetPaused(paused);
    DebugStepMode = -1;
    DebugStepLine = -1;
    DebugStepCode = nullptr;
    DebugStepDepth = 0;
}

void Debug_SetConnected(bool connected)
{
    DebugConsole->Output(connected ? "Debugger connected\n" : "Debugger disconnected\n");
    if (connected)
    {
        g_DebugRun.connected = true;
        DebuggerDestroyIPSocket();
        return;
    }
    VM_UninstallBreakpoints();
    VM_ClearBreakpoints();
    Debug_SetPaused(false);
    g_DebugRun.connected = false;
    g_bFrameLimiting = true;
    g_Profiler.SetEnabled(false);
    Debug_ResetGlobalsSent(false);
    Debug_ReleaseSentArrays();
    Debug_ClearCollected();
}

void Debug_AddConsoleOutput(const char* text)
{
    if (!g_DebugRun.connected || text == nullptr) return;
    if (g_Output.capacity() == 0) g_Output.reserve(DEBUG_OUTPUT_BYTES);
    const size_t length = std::strlen(text);
    if (g_Output.size() + length > kOutputLimit) return;
    g_Output.append(text, length);
}

void Debug_AddTag(int category, const char* format, ...)
{
    if (static_cast<int>(g_Tags.size()) >= DEBUG_MAX_TAGS)
    {
        if (!g_TagsOverflowLogged)
        {
            DebugConsole->Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                                 DEBUG_MAX_TAGS);
            g_TagsOverflowLogged = true;
        }
        return;
    }
    char text[kTagTextBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (g_Tags.capacity() == 0) g_Tags.reserve(kTagStartCapacity);
    g_Tags.push_back({category, text});
}

void Debug_WriteConsoleOutput(IBuffer* buffer)
{
    Debug_WriteString(buffer, g_Output.c_str());
}

void Debug_WriteTags(IBuffer* buffer, bool include)
{
    if (!include)
    {
        Debug_WriteU16(buffer, 0);
        return;
    }
    Debug_WriteU16(buffer, static_cast<uint32_t>(g_Tags.size()));
    for (const STag& tag : g_Tags)
    {
        Debug_WriteU16(buffer, static_cast<uint32_t>(tag.category));
        Debug_WriteString(buffer, tag.text.c_str());
    }
}

void Debug_WritePendingMessage(IBuffer* buffer)
{
    Debug_WriteString(buffer, Debug_ErrorText != nullptr ? Debug_ErrorText : "");
}

void Debug_ClearCollected()
{
    g_Output.clear();
    g_Tags.clear();
    g_Tags.shrink_to_fit();
    g_TagsOverflowLogged = false;
}

int64_t Debug_OwnBytes()
{
    return static_cast<int64_t>(g_Output.capacity());
}

void Debug_NoteArraySent(CValueArray* array)
{
    if (array == nullptr || Debug_IsArraySent(array)) return;
    auto* cell = new RValue();
    cell->kind = KIND_ARRAY;
    cell->flags = 0;
    cell->pArray = array;
    ++array->m_Refs;
    g_SentArrays.push_back(cell);
}

bool Debug_IsArraySent(const CValueArray* array)
{
    for (const RValue* cell : g_SentArrays)
        if (cell->pArray == array) return true;
    return false;
}

void Debug_ReleaseSentArrays()
{
    for (RValue* cell : g_SentArrays)
    {
        RValue_Release(cell);
        delete cell;
    }
    g_SentArrays.clear();
}
