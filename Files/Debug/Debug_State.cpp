/*
 * Holds the debugger link's shared state and collects what the next status reply will carry:
 * console text, tags, an error text and references to arrays already sent. The Add and Note
 * functions gather, the Write functions copy into a reply without clearing the console text or
 * tags, and Debug_ClearCollected empties those two afterwards. Console text is guarded by a mutex;
 * tags and sent arrays are not. A disconnect drops the collected text, tags and array references
 * and lets the game run.
 */
#include "Files/Debug/Debug_State.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/VMDebug.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_Ping.h"
#include "Files/Debug/Profiler.h"
#include "Files/Run/RunState.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Platform/Mutex.h"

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
// 32768 - 2 = 32766 characters, which leaves room for the terminator.
constexpr size_t kOutputLimit = DEBUG_OUTPUT_BYTES - 2;

struct STag
{
    int category;
    std::string text;
};

// The console text for the next status: a block of DEBUG_OUTPUT_BYTES made on first use, counted by the memory
// manager. Console lines may come from other threads (the audio threads' messages), so it is used under its lock.
char* g_pOutput = nullptr;
size_t g_OutputLength = 0;

Mutex* OutputMutex()
{
    // Never deleted, so threads that still log while the program exits find a valid mutex.
    static Mutex* mutex = new Mutex("DebugOutputMutex");
    return mutex;
}

std::vector<STag> g_Tags;
bool g_TagsOverflowLogged = false;
std::vector<RValue*> g_SentArrays;
} // namespace

bool Debug_IsConnected()
{
    return g_DebugRun.connected;
}

// Clears the step state when pausing as well as when resuming, so a step must be set after this
// call or it is lost.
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
    // The break words come out of the code before the breakpoints are forgotten; the reverse order
    // could leave words planted with no record of them.
    VM_UninstallBreakpoints();
    VM_ClearBreakpoints();
    Debug_SetPaused(false);
    g_DebugRun.connected = false;
    // Debug_WaitForDebugger compares this count with the one it started from to notice a debugger
    // that came and left.
    ++g_DebugRun.departures;
    g_bFrameLimiting = true;
    g_Profiler.SetEnabled(false);
    Debug_ResetGlobalsSent(false);
    Debug_ReleaseSentArrays();
    Debug_ClearCollected();
    Debug_FreeConsoleOutput();
}

void Debug_AddConsoleOutput(const char* text)
{
    if (!g_DebugRun.connected || text == nullptr) return;
    const size_t length = std::strlen(text);
    CMutexHold hold(OutputMutex());
    if (g_pOutput == nullptr)
    {
        g_pOutput = static_cast<char*>(TK_ALLOC(DEBUG_OUTPUT_BYTES));
        if (g_pOutput == nullptr) return;
        g_pOutput[0] = '\0';
        g_OutputLength = 0;
    }
    // A text is taken whole or dropped. With 32760 characters held, 6 more still fit (32766),
    // while 7 are dropped; a shorter text may still get in later.
    if (g_OutputLength + length > kOutputLimit) return;
    std::memcpy(g_pOutput + g_OutputLength, text, length + 1);
    g_OutputLength += length;
}

void Debug_AddTag(int category, const char* format, ...)
{
    if (static_cast<int>(g_Tags.size()) >= DEBUG_MAX_TAGS)
    {
        if (!g_TagsOverflowLogged)
        {
            DebugConsole->Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                                 DEBUG_MAX_TAGS);
            // Keeps the message to one until Debug_ClearCollected resets the flag.
            g_TagsOverflowLogged = true;
        }
        return;
    }
    char text[kTagTextBytes];
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 511 characters and a terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (g_Tags.capacity() == 0) g_Tags.reserve(kTagStartCapacity);
    g_Tags.push_back({category, text});
}

void Debug_WriteConsoleOutput(IBuffer* buffer)
{
    CMutexHold hold(OutputMutex());
    Debug_WriteString(buffer, g_pOutput != nullptr ? g_pOutput : "");
}

void Debug_WriteTags(IBuffer* buffer, bool include)
{
    if (!include)
    {
        Debug_WriteU16(buffer, 0);
        return;
    }
    // The count fits 16 bits because Debug_AddTag stops at 4096.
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
    Debug_ErrorText = nullptr;
}

void Debug_ClearCollected()
{
    {
        // The block is kept for the next status and only its text is emptied. The lock ends with
        // this scope, as the tags are not under it.
        CMutexHold hold(OutputMutex());
        if (g_pOutput != nullptr) g_pOutput[0] = '\0';
        g_OutputLength = 0;
    }
    g_Tags.clear();
    g_Tags.shrink_to_fit();
    g_TagsOverflowLogged = false;
}

void Debug_FreeConsoleOutput()
{
    CMutexHold hold(OutputMutex());
    TK_FREE(g_pOutput);
    g_pOutput = nullptr;
    g_OutputLength = 0;
}

int64_t Debug_OwnBytes()
{
    CMutexHold hold(OutputMutex());
    // The whole block counts, however little text it holds, since that is what was allocated.
    int64_t bytes = g_pOutput != nullptr ? DEBUG_OUTPUT_BYTES : 0;
    if (DebugServer != nullptr) bytes += DebugServer->ReceiveBufferBytes();
    return bytes;
}

void Debug_NoteArraySent(CValueArray* array)
{
    if (array == nullptr || Debug_IsArraySent(array)) return;
    auto* cell = new RValue();
    cell->kind = KIND_ARRAY;
    cell->flags = 0;
    cell->pArray = array;
    // The cell is filled by hand, so its reference is counted by hand too; RValue_Release in
    // Debug_ReleaseSentArrays gives it back. The duplicate check above keeps this to one reference
    // per array.
    ++array->m_Refs;
    g_SentArrays.push_back(cell);
}

bool Debug_IsArraySent(const CValueArray* array)
{
    // Comparing addresses is enough: the held reference keeps an array alive, so its address
    // cannot pass to another array meanwhile.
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
