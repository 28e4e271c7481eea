// A small stand-in for the ECMAScript realm in tests: Object.prototype, Function.prototype and a global object as
// plain objects, and the seven error kinds made by the runtime's own kind set-up. Everything is forgotten at the end.
#pragma once

#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_GCRoots.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

class CJSTestRealm
{
public:
    CJSTestRealm()
    {
        g_JSPrototypes.object = JS_NewObjectWithPrototype(nullptr, "[[Object]]");
        g_JSPrototypes.function = JS_NewObjectWithPrototype(g_JSPrototypes.object, "[[Function]]");
        g_JSPrototypes.globalObject = JS_NewPlainObject();
        JS_SetUpErrorKinds();
    }
    ~CJSTestRealm() { GCRoots_ClearRuntimeReferences(); }
    CJSTestRealm(const CJSTestRealm&) = delete;
    CJSTestRealm& operator=(const CJSTestRealm&) = delete;
};
