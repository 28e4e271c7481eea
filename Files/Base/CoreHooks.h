// What the core (Files/Base, Files/Support, Platform/) needs of the runtime above it, as one table of entry points
// that the runtime fills at start-up (Runner_InstallCoreHooks). The core never includes the runtime's headers and its
// library does not link the runtime: it calls up only through CoreHooks(). Each entry has the name and the contract
// of the runtime's routine it points to; the comments of the runtime's headers say what each does.
#pragma once

#include <cstddef>
#include <cstdint>

struct RValue;
class TKObjectBase;

struct SCoreHooks
{
    // The collector's roots above the core: the global object (and its forgetting at shutdown, with the ECMAScript
    // runtime's references), the room's instances, the dummy instance, the camera scripts' object and the ECMAScript
    // runtime's objects; and the object model switch of the game header.
    bool (*GC_IsObjectModelOn)();
    TKObjectBase* (*GlobalObject)();
    void (*ForgetGlobalObject)();
    void (*GCRoots_MarkRoomInstances)(uint32_t* bitmap, int capacity);
    TKObjectBase* (*GCRoots_DummyInstance)();
    TKObjectBase* (*Camera_ScriptObject)();
    void (*GCRoots_MarkRuntime)(uint32_t* bitmap, int capacity);
    void (*GCRoots_ClearRuntimeReferences)();

    // Forgets the map of the asynchronous event being delivered (async_load, Files/IO/AsyncRequestList.h), whose map
    // goes with the rest when the containers are freed.
    void (*ClearAsyncLoad)();

    // Run-time errors (Files/Code/ErrorRaise.h, Files/Code/ErrorReport.h).
    void (*VM_Error)(const char* format, ...) __attribute__((format(printf, 1, 2)));
    void (*Error_ReportWithContext)(const char* message, bool fatal);

    // The ECMAScript runtime (Files/Javascript).
    bool (*JS_IsMethod)(TKObjectBase* object);
    void (*JS_GetProperty)(TKObjectBase* object, RValue* out, const char* name);
    bool (*JS_IsCallable)(const RValue* value);
    int (*JS_CallValue)(TKObjectBase* self, RValue* out, const RValue* value, int argc, RValue* args);
    RValue* (*JS_StringIndexCell)(TKObjectBase* object, int id);

    // The code link: variable slots, the instance variable count, the call stack, compiled code's allocations.
    int (*Code_GetInstanceVariableCount)();
    int (*Code_Variable_FindSlot)(TKObjectBase* object, const char* name);
    int (*Code_Variable_FindOrAddSlot)(TKObjectBase* object, const char* name);
    const char* (*VM_GetCallStack)();
    void* (*Code_Alloc)(size_t size);
    void (*Code_Free)(void* block);

    // Save and bundle files (Files/IO/Mac/LoadSave.h).
    void* (*LoadSave_ReadSaveFile)(const char* name, int32_t* length);
    void* (*LoadSave_ReadBundleFile)(const char* name, int32_t* length);
    bool (*LoadSave_WriteSaveFile)(const char* name, const void* data, int32_t length);
    bool (*LoadSave_SaveFileExists)(const char* name);
    bool (*LoadSave_BundleFileExists)(const char* name);

    // The shell's platform services for folders (Files/Shell/Shell.h).
    bool (*Platform_DirectoryExists)(const char* path);
    void (*Platform_RemoveItem)(const char* path);

    // The debugger link, which receives the console's output while a debugger is connected.
    bool (*Debug_IsConnected)();
    void (*Debug_AddConsoleOutput)(const char* text);
};

// Installs the runtime's table (kept by pointer; calling it again with the same table changes nothing).
void CoreHooks_Install(const SCoreHooks* hooks);
// The installed table; stops the process with a message when the runtime has installed none.
const SCoreHooks& CoreHooks();
