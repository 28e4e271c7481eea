/*
 * Reports to the collector the objects that the ECMAScript runtime holds in global variables, and
 * drops those references at shutdown. An object held there and nowhere else survives a collection
 * just because it is marked here, so a new prototype field has to be added to the marking as well.
 */
#include "Files/Javascript/JS_GCRoots.h"

#include "Files/Base/GarbageCollector.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_Realm.h"

void GCRoots_MarkRuntime(uint32_t* bitmap, int capacity)
{
    TKObjectBase* const singles[] = {
        g_JSPrototypes.object,      g_JSPrototypes.function,     g_JSPrototypes.array,
        g_JSPrototypes.string,      g_JSPrototypes.boolean,      g_JSPrototypes.number,
        g_JSPrototypes.date,        g_JSPrototypes.regexp,       g_JSPrototypes.arrayConstructor,
        g_JSPrototypes.arrayLength, g_JSPrototypes.globalObject, g_JSPrototypes.objectConstructor,
        g_JSPrototypes.ov};
    // Entries are null until the runtime is set up and again after clearing, so each is tested
    // first.
    for (TKObjectBase* object : singles)
        if (object != nullptr) GC_MarkObject(object, bitmap, capacity);
    for (int kind = 0; kind < JS_ERROR_KIND_COUNT; kind++)
    {
        if (g_JSPrototypes.error[kind] != nullptr) GC_MarkObject(g_JSPrototypes.error[kind], bitmap, capacity);
        if (g_JSPrototypes.errorConstructor[kind] != nullptr)
            GC_MarkObject(g_JSPrototypes.errorConstructor[kind], bitmap, capacity);
    }
    GC_MarkValue(&JS_ThrownValue, bitmap, capacity);
}

void GCRoots_ClearRuntimeReferences()
{
    // A value-initialised struct nulls every pointer at once, including fields added later.
    g_JSPrototypes = SJSPrototypes{};
    JS_GlobalEnvironment = nullptr;
    JS_ClearExceptionState();
    JS_ForgetFunctionIds();
}
