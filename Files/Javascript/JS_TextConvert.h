// Argument handling shared by the String, RegExp, Math, Date and global built-ins: arguments beyond the count read as
// undefined, and the ToString / ToNumber conversions with the TypeError a method raises when a value cannot be
// converted. Each conversion answers JS_OK, or the failure's code after the error is raised (JS_EXCEPTION: an
// exception is pending and the built-in returns at once).
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

class CInstance;
class TKObjectBase;

// Argument i, or the undefined value when the caller passed fewer.
const RValue* JS_Text_Argument(int argc, RValue* args, int i);
// True when argument i was passed and is not undefined.
bool JS_Text_HasArgument(int argc, RValue* args, int i);

// The this object of a built-in as an object value (undefined for none).
TKObjectBase* JS_Text_ThisObject(CInstance* self);
void JS_Text_ThisValue(CInstance* self, RValue* out);

// A string value that releases itself.
struct SJSText
{
    RValue value;
    SJSText() = default;
    ~SJSText() { RValue_Release(&value); }
    SJSText(const SJSText&) = delete;
    SJSText& operator=(const SJSText&) = delete;
    const char* Text() const;
    int Length() const;
};

// ToString of value into text; a value that cannot be converted raises TypeError(typeErrorText) and answers
// JS_EXCEPTION; a pending exception answers JS_EXCEPTION.
int JS_Text_ToText(const RValue* value, SJSText* text, const char* typeErrorText = "NoMessage");
// ToString of the this object.
int JS_Text_ThisText(CInstance* self, SJSText* text, const char* typeErrorText = "NoMessage");
// ToNumber of value; the same failure rule.
int JS_Text_ToNumber(const RValue* value, double* number);

// Links a built-in constructor and its prototype: prototype.constructor (attributes 0), the constructor's internal
// slot 0 (attributes slotFlags), and the global property of that name (attributes 0).
class CScriptRef;
void JS_Text_LinkConstructor(CScriptRef* constructor, TKObjectBase* prototype, uint32_t slotFlags,
                             const char* globalName);

// Results.
void JS_Text_SetReal(RValue& result, double number);
void JS_Text_SetBool(RValue& result, bool truth);
