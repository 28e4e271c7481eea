#include "Files/Code/CodeExecute.h"

#include "Files/Object/ObjectAccess.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Code.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMFormat.h"
#include "Files/Code/VMFrame.h"
#include "Files/Runner/CompiledGameInfo.h"

namespace
{
// Instances are script objects: the interpreter runs on them as such.
TKObjectBase* Code_AsObject(CInstance* instance)
{
    return Instance_AsObject(instance);
}
} // namespace

bool g_bActionRelative = false;

void Action_SetRelative(int n)
{
    g_bActionRelative = n == 1;
}

bool Action_GetRelative()
{
    return g_bActionRelative;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, bool argumentFlag)
{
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
            // The interpreter's view of this code object; its locals object and arguments are made per call.
            SVMCode vmCode;
            vmCode.buffer = code->m_pVMInstructions;
            vmCode.name = code->m_pName != nullptr ? code->m_pName : "";
            vmCode.source = code->m_pSource;
            vmCode.entryOffset = static_cast<int32_t>(code->m_entryOffset);
            vmCode.localCount = static_cast<int32_t>(code->m_locals);
            vmCode.codeFlags = static_cast<uint32_t>(code->m_flags);
            (void)argumentFlag;
            VM_Execute(&vmCode, Code_AsObject(self), Code_AsObject(other), result, nullptr, 0, nullptr, nullptr);
        }
    }
    else if (code->m_kind == CODE_KIND_CONSTANT && result != nullptr)
    {
        *result = code->m_value;
    }
    return true;
}
