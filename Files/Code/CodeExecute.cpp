/*
 * Runs a code object by its kind and holds the relative switch of actions. Code to run goes to its
 * native function if it has a compiled entry, else to the interpreter if it has bytecode; with
 * neither, nothing happens. A constant is only copied out, and only when the caller gave a result.
 */
#include "Files/Code/CodeExecute.h"

#include "Files/Object/ObjectAccess.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Code.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Profiler.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Runner/CompiledGameInfo.h"

bool g_bActionRelative = false;

void Action_SetRelative(int n)
{
    // Only 1 turns the switch on; 2 or -1 turns it off like 0.
    g_bActionRelative = n == 1;
}

bool Action_GetRelative()
{
    return g_bActionRelative;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, bool argumentFlag)
{
    // Cleared before the null check, so even a call without code resets an earlier error.
    g_bVMErrorFlag = false;
    if (code == nullptr) return true;
    if (code->m_kind == 1 || code->m_kind == 2)
    {
        if (code->m_pCompiledEntry != nullptr)
        {
            if (code->m_pCompiledEntry->function != nullptr)
                reinterpret_cast<TCodeUnitFunc>(code->m_pCompiledEntry->function)(self, other);
        }
        else if (code->m_pVMInstructions != nullptr && code->m_pVMInstructions->m_size > 0)
        {
            CProfileSection profile(PROFILE_CODE, code->m_index);
            VM_Execute(&code->m_vmCode, Instance_AsObject(self), Instance_AsObject(other), result, nullptr,
                       argumentFlag ? CurrentArgCount : 0, argumentFlag ? CurrentArgs : nullptr, nullptr);
        }
    }
    else if (code->m_kind == CODE_KIND_CONSTANT && result != nullptr)
    {
        *result = code->m_value;
    }
    return true;
}
