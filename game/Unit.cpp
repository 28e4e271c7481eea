/*
 * Gives the game's units their way into the runner: variables, stack-trace records, instance
 * loops, built-in calls and the rules for reading and comparing values. Own slots come back as
 * references to live cells, while built-in variables and reads by target come back as a CUnitValue
 * that releases itself. Writes to those copy the caller's const value into a local RValue, hand
 * the runner its address and release it afterwards. Frames link through the shared StackTraceHead,
 * so they must end in the reverse order of their construction, as nested scopes do.
 */
#include "game/Unit.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringBuilder.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Support/Support_DSValues.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableCell.h"
#include "Files/Variable/VariableNames.h"
#include "game/CompiledGame.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Stands in for the cell of an object without variables: it reads undefined and what is written to it is dropped.
RValue& ScratchCell()
{
    static RValue cell;
    // One cell serves every failed lookup, so it is cleared on each request. Two scratch
    // references held together name the same cell.
    RValue_Release(&cell);
    return cell;
}

RValue& CellOrScratch(TKObjectBase* object, int slot)
{
    // Callers count slots from 0 while the lookup wants a variable id, so slot 5 is asked for as
    // VARIABLE_ID_BASE + 5.
    RValue* cell = object != nullptr ? Variable_CellOf(object, VARIABLE_ID_BASE + slot) : nullptr;
    return cell != nullptr ? *cell : ScratchCell();
}

bool IsNumber(const RValue& value)
{
    switch (value.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
        case KIND_INT32:
        case KIND_INT64:
            return true;
        default:
            return false;
    }
}
} // namespace

RValue& Unit_ScriptResult(RValue& result)
{
    // The old value must go first: once the fields are overwritten, its string or array could no
    // longer be reached.
    RValue_Free(&result);
    result.v64 = 0;
    result.val = 0.0;
    result.flags = 0;
    result.kind = KIND_REAL;
    return result;
}

CUnitValue::CUnitValue(const char* text)
{
    RValue_CreateString(this, text);
}

CUnitValue::~CUnitValue()
{
    RValue_Release(this);
}

CUnitFrame::CUnitFrame(const char* unitName) : m_frame{StackTraceHead, unitName, -1}
{
    // The old head was saved in m_frame before this line replaces it. The list now holds the
    // address of a member, which is why a frame cannot be copied.
    StackTraceHead = &m_frame;
}

CUnitFrame::~CUnitFrame()
{
    StackTraceHead = m_frame.pPrev;
}

RValue& Unit_Global(int slot)
{
    return CellOrScratch(g_pGlobalObject, slot);
}

RValue& Unit_Slot(CInstance* instance, int slot)
{
    return CellOrScratch(Instance_AsObject(instance), slot);
}

int Unit_BuiltinId(int builtinVar)
{
    // builtinVar is a position among the name records, not a runner id, so the records must be
    // resolved before any access.
    return CompiledGame_BuiltinVariable(builtinVar)->id;
}

CUnitValue Unit_Get(CInstance* instance, int builtinVar, int index)
{
    CUnitValue out;
    Variable_GetValue(Instance_AsObject(instance), Unit_BuiltinId(builtinVar), index, &out);
    return out;
}

bool Unit_Set(CInstance* instance, int builtinVar, const RValue& value, int index)
{
    RValue copy = value;
    const bool done = Variable_SetValue(Instance_AsObject(instance), Unit_BuiltinId(builtinVar), index, &copy);
    RValue_Release(&copy);
    return done;
}

CUnitValue Unit_GetByTarget(int target, int builtinVar, int index)
{
    CUnitValue out;
    Variable_GetValueByTarget(target, Unit_BuiltinId(builtinVar), index, &out);
    return out;
}

CUnitValue Unit_GetSlotByTarget(int target, int slot, int index)
{
    // The slot is passed as it is; VARIABLE_ID_BASE is added only in CellOrScratch.
    CUnitValue out;
    Variable_GetSlotByTarget(target, slot, index, &out);
    return out;
}

void Unit_SetByTarget(int target, int builtinVar, const RValue& value, int index)
{
    RValue copy = value;
    Variable_SetValueByTarget(target, Unit_BuiltinId(builtinVar), index, &copy);
    RValue_Release(&copy);
}

void Unit_SetSlotByTarget(int target, int slot, const RValue& value, int index)
{
    RValue copy = value;
    Variable_SetSlotByTarget(target, slot, index, &copy);
    RValue_Release(&copy);
}

int Unit_Target(const RValue& value)
{
    return Unit_Int(value);
}

int Unit_Id(CInstance* instance)
{
    return Unit_Int(Unit_Get(instance, BuiltinVar::id));
}

CUnitWith::CUnitWith(CInstance* self, CInstance* other, int target)
    : m_self(Instance_AsObject(self)), m_other(Instance_AsObject(other))
{
    // Both members are passed by address so that the runner can change them; Self() and Other()
    // read whatever it left there.
    m_count = VM_WithBegin(&m_it, &m_self, &m_other, target);
}

CUnitWith::~CUnitWith()
{
    VM_WithEnd(&m_it, &m_self, &m_other);
}

bool CUnitWith::Next()
{
    // The first call only reports whether there is an instance to visit. Advancing already here
    // would skip the first one.
    if (!m_started)
    {
        m_started = true;
        return m_count > 0;
    }
    return VM_WithNext(&m_it, &m_self);
}

CInstance* CUnitWith::Self() const
{
    return Instance_FromObject(m_self);
}

CInstance* CUnitWith::Other() const
{
    return Instance_FromObject(m_other);
}

CUnitValue Unit_CallBuiltin(const SNameId& function, CInstance* self, CInstance* other, int argc, RValue** arguments)
{
    CUnitValue result;
    VM_CallBuiltin(self, other, result, argc, function.id, arguments);
    return result;
}

CUnitValue Unit_CallBuiltin(const SNameId& function, CInstance* self, CInstance* other,
                            std::initializer_list<const RValue*> arguments)
{
    // The built-in reads its arguments without changing them; the call's signature is the interpreter's.
    std::vector<RValue*> pointers;
    // The pointers lead to the caller's own values, which must live until the call returns. An
    // empty list becomes argc 0 with a null array.
    for (const RValue* argument : arguments)
        pointers.push_back(const_cast<RValue*>(argument));
    return Unit_CallBuiltin(function, self, other, static_cast<int>(pointers.size()),
                            pointers.empty() ? nullptr : pointers.data());
}

bool Unit_True(const RValue& value)
{
    // The bound is strict: 0.5 is false, 0.51 is true, and negative numbers are false.
    return Unit_Real(value) > 0.5;
}

bool Unit_Equals(const RValue& value, double number)
{
    // The kind test comes first because undefined reads as 0 and would otherwise equal 0.
    return IsNumber(value) && std::fabs(Unit_Real(value) - number) <= UNIT_EPSILON;
}

bool Unit_Above(const RValue& value, double number)
{
    // Against 2, a value of 2 + 5e-11 is neither above nor below, and Unit_Equals accepts it.
    return Unit_Real(value) - number > UNIT_EPSILON;
}

bool Unit_Below(const RValue& value, double number)
{
    return Unit_Real(value) - number < -UNIT_EPSILON;
}

int Unit_Compare(const RValue& a, const RValue& b)
{
    return RValue_Compare(&a, &b, UNIT_EPSILON);
}

bool Unit_TextEquals(const RValue& value, const char* literal)
{
    return value.Kind() == KIND_STRING && std::strcmp(Unit_TextOf(value), literal) == 0;
}

double Unit_Real(const RValue& value)
{
    return RValue_ToReal(const_cast<RValue*>(&value));
}

int Unit_Int(const RValue& value)
{
    return RValue_ToInt32(const_cast<RValue*>(&value));
}

CUnitValue Unit_Text(std::initializer_list<const char*> parts)
{
    CStringBuilder builder;
    for (const char* part : parts)
        builder.Append(part);
    return CUnitValue(builder.Text());
}

const char* Unit_TextOf(const RValue& value)
{
    // The text returned below is the string's own buffer, so it must not be used after the value
    // is released.
    if (value.Kind() != KIND_STRING || value.pString == nullptr || value.pString->m_pText == nullptr) return "";
    return value.pString->m_pText;
}

double Unit_Cos(double radians)
{
    const double c = std::cos(radians);
    // Rounding leaves the cosine of a quarter turn near 6e-17 instead of 0; this makes it exactly
    // 0.
    return std::fabs(c) < 1e-5 ? 0.0 : c;
}
