#pragma once

#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValue.h"

class CScript;
class CInstance;
using ScriptRefNativeFunc = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A callable reference: a script or a native built-in, with the scope it captured and the bound this. Script
// references are registered at construction and deleted (never reused) when freed.
class CScriptRef : public TKObjectBase
{
public:
    CScriptRef(int slotCount, int defaultKind);
    ~CScriptRef() override;

    CScript* m_pScript = nullptr;                // null when it wraps a native function
    ScriptRefNativeFunc m_pNativeFunc = nullptr; // a built-in function entry
    RValue m_scope;                              // the captured scope object
    RValue m_boundThis;
    // Fields of the ECMAScript runtime.
    void* m_pRuntimeNative = nullptr;
    void* m_pRuntimeHook = nullptr;
    void* m_pRuntimeConstructor = nullptr;
    // The function's "length" as a count, kept at its first read (the property is neither writable nor
    // configurable); -1 until then.
    int32_t m_length = -1;
};
