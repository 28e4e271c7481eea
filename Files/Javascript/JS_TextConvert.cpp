/*
 * Converts between the interpreter's RValue arguments and the texts and numbers that the built-ins
 * compute with. Conversions go through F_JS_ToString and F_JS_ToNumber, and their result codes are
 * reduced to JS_OK or JS_EXCEPTION, with a TypeError raised here when no conversion applies. The
 * result setters release the old value before they store a new one.
 */
#include "Files/Javascript/JS_TextConvert.h"

#include "Files/Base/ValueString.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

namespace
{
// One shared constant stands in for every missing argument, so callers may read through the
// pointer but must not release or change it.
const RValue kUndefined = []
{
    RValue v;
    v.kind = KIND_UNDEFINED;
    return v;
}();
} // namespace

const RValue* JS_Text_Argument(int argc, RValue* args, int i)
{
    return (i < argc && args != nullptr) ? &args[i] : &kUndefined;
}

bool JS_Text_HasArgument(int argc, RValue* args, int i)
{
    return i < argc && args != nullptr && args[i].Kind() != KIND_UNDEFINED;
}

TKObjectBase* JS_Text_ThisObject(CInstance* self)
{
    return reinterpret_cast<TKObjectBase*>(self);
}

void JS_Text_ThisValue(CInstance* self, RValue* out)
{
    // The fields are overwritten without a release and no reference is taken, so out must not own
    // anything on entry and only borrows self afterwards.
    out->flags = 0;
    if (self == nullptr)
    {
        out->kind = KIND_UNDEFINED;
        out->v64 = 0;
        return;
    }
    out->kind = KIND_OBJECT;
    out->pObj = JS_Text_ThisObject(self);
}

const char* SJSText::Text() const
{
    return JS_StringText(&value);
}

int SJSText::Length() const
{
    return (value.Kind() == KIND_STRING && value.pString != nullptr && value.pString->m_pText != nullptr)
               ? value.pString->m_Length
               : 0;
}

int JS_Text_ToText(const RValue* value, SJSText* text, const char* typeErrorText)
{
    // Releasing first lets one SJSText be used for several conversions. It also means value must
    // not point at text's own value, which would be gone before it is read.
    RValue_Release(&text->value);
    int code = F_JS_ToString(&text->value, value);
    if (code == JS_OK) return JS_OK;
    RValue_Release(&text->value);
    // Only this code needs an error raised here; for other failures an exception is already
    // pending.
    if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError(typeErrorText);
    return JS_EXCEPTION;
}

int JS_Text_ThisText(CInstance* self, SJSText* text, const char* typeErrorText)
{
    RValue thisValue;
    JS_Text_ThisValue(self, &thisValue);
    return JS_Text_ToText(&thisValue, text, typeErrorText);
}

int JS_Text_ToNumber(const RValue* value, double* number)
{
    // Starting from a real 0 gives the caller's number a defined value even when the conversion
    // fails, since it is written before the code is checked.
    RValue out;
    out.kind = KIND_REAL;
    out.val = 0;
    int code = F_JS_ToNumber(&out, value);
    *number = out.Kind() == KIND_REAL ? out.val : 0;
    RValue_Release(&out);
    if (code == JS_OK) return JS_OK;
    if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError("NoMessage");
    return JS_EXCEPTION;
}

void JS_Text_SetReal(RValue& result, double number)
{
    RValue_Release(&result);
    result.kind = KIND_REAL;
    result.val = number;
}

void JS_Text_SetBool(RValue& result, bool truth)
{
    RValue_Release(&result);
    result.kind = KIND_BOOL;
    result.val = truth ? 1.0 : 0.0;
}

void JS_Text_LinkConstructor(CScriptRef* constructor, TKObjectBase* prototype, uint32_t slotFlags,
                             const char* globalName)
{
    // Constructor and prototype end up referring to each other, so a script can get from either
    // one to the other.
    JS_SetMemberObject(prototype, "constructor", constructor, 0);
    RValue* slot = JS_InternalSlot(constructor, 0);
    JS_SetObjectValue(slot, prototype);
    slot->flags = slotFlags;
    JS_SetMemberObject(JS_GlobalObject(), globalName, constructor, 0);
}
