/*
 * Fills one constant table with the runtime's functions and hands its address to the core, so that
 * the core reaches the object model, script calls, code allocation, save files and the shell
 * through function pointers. Where a runtime function has the fitting form, its address is entered
 * directly. Globals and shell calls are wrapped in small lambdas, which read or write the current
 * state each time the core calls them.
 */
#include "Files/Runner/CoreHooksInstall.h"

#include "Files/Base/CoreHooks.h"
#include "Files/Code/CallStack.h"
#include "Files/Code/CodeAlloc.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Graphics/Camera.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_GCRoots.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Run/CollectorRoots.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Shell/Shell.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

namespace
{

// The lambdas capture nothing, which is what lets them convert to plain function pointers. Because
// g_GameHeader.ecmaScript and g_pGlobalObject are read inside the call, not copied here, the table
// can be installed before a game is loaded and still gives the later values.
const SCoreHooks kCoreHooks = {
    .GC_IsObjectModelOn = [] { return g_GameHeader.ecmaScript; },
    .GlobalObject = [] { return g_pGlobalObject; },
    .ForgetGlobalObject = [] { g_pGlobalObject = nullptr; },
    .GCRoots_MarkRoomInstances = GCRoots_MarkRoomInstances,
    .GCRoots_DummyInstance = GCRoots_DummyInstance,
    .Camera_ScriptObject = Camera_ScriptObject,
    .GCRoots_MarkRuntime = GCRoots_MarkRuntime,
    .GCRoots_ClearRuntimeReferences = GCRoots_ClearRuntimeReferences,
    .ClearAsyncLoad = [] { async_load = -1; },
    .VM_Error = VM_Error,
    .Error_ReportWithContext = Error_ReportWithContext,
    .JS_IsMethod = JS_IsMethod,
    .JS_GetProperty = JS_GetProperty,
    .JS_IsCallable = JS_IsCallable,
    .JS_CallValue = JS_CallValue,
    .JS_StringIndexCell = JS_StringIndexCell,
    .Code_GetInstanceVariableCount = Code_GetInstanceVariableCount,
    .Code_Variable_FindSlot = Code_Variable_FindSlot,
    .Code_Variable_FindOrAddSlot = Code_Variable_FindOrAddSlot,
    .VM_GetCallStack = VM_GetCallStack,
    .Code_Alloc = Code_Alloc,
    .Code_Free = Code_Free,
    .LoadSave_ReadSaveFile = LoadSave_ReadSaveFile,
    .LoadSave_ReadBundleFile = LoadSave_ReadBundleFile,
    .LoadSave_WriteSaveFile = LoadSave_WriteSaveFile,
    .LoadSave_SaveFileExists = LoadSave_SaveFileExists,
    .LoadSave_BundleFileExists = LoadSave_BundleFileExists,
    .Platform_DirectoryExists = [](const char* path) { return Shell().Platform_DirectoryExists(path); },
    .Platform_RemoveItem = [](const char* path) { Shell().Platform_RemoveItem(path); },
    .Debug_IsConnected = Debug_IsConnected,
    .Debug_AddConsoleOutput = Debug_AddConsoleOutput,
};

} // namespace

void Runner_InstallCoreHooks()
{
    // The table has static storage, so its address stays valid for as long as the program runs.
    CoreHooks_Install(&kCoreHooks);
}
