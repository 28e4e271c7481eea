#include "Files/Javascript/JS_TextObject.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExpBuiltins.h"
#include "Files/Javascript/JS_TextBuiltins.h"
#include "Files/Javascript/JS_TextConvert.h"
#include "Files/Javascript/JS_TextMethods.h"
#include "Files/Javascript/JS_UTF16String.h"
#include "Files/Variable/VariableNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const char* const kPrimitiveValue = "[[PrimitiveValue]]";
const char* const kPrimitiveUTF16 = "[[PrimitiveValue_UTF16]]";

// A String object without members yet: the standard hooks but the String get hook.
TKObjectBase* NewBareStringObject()
{
    TKObjectBase* object = JS_NewObjectWithPrototype(g_JSPrototypes.string, "String");
    object->m_getOwnProperty = JS_StringGetOwnProperty;
    return object;
}

// The define and delete hooks of a String object whose index members are not made yet: both change or remove
// members, so the index members are made first and the default hook does the rest.
int DefinePending(TKObjectBase* object, const char* name, RValue* value, bool throwFlag)
{
    JS_StringMakeIndexMembers(object);
    return JS_DefaultDefineOwnProperty(object, name, value, throwFlag);
}

bool DeletePending(TKObjectBase* object, RValue* out, const char* name, bool strict)
{
    JS_StringMakeIndexMembers(object);
    return JS_DefaultDeleteProperty(object, out, name, strict);
}

bool IndicesPending(const TKObjectBase* object)
{
    return (object->m_flags & OBJECT_FLAG_LAZY_INDICES) != 0;
}

// The members of a String object of text: the primitive value, its UTF-16 copy and the length. The enumerable
// index members, one per code unit, are made when something walks or changes the members
// (JS_StringMakeIndexMembers); until then the get hook answers the indices, and an own-member lookup by id gets the
// one it asks for (JS_StringIndexCell), as they would once made. A ToObject made only to call a method or read a
// member never needs them.
void FillStringObject(TKObjectBase* object, const RValue* string)
{
    // The primitive value shares the string's record (texts are never changed in place).
    RValue primitive;
    primitive.kind = KIND_UNDEFINED;
    if (string->pString != nullptr)
        RValue_SetStringRecord(&primitive, string->pString);
    else
        RValue_SetString(&primitive, "");
    JS_SetMember(object, kPrimitiveValue, &primitive, 0);
    RValue_Release(&primitive);
    C_UTF16String* units = new C_UTF16String(JS_StringText(string));
    object->AddPtr(kPrimitiveUTF16, units, RVALUE_FLAG_OWNS_POINTER);
    JS_SetMemberReal(object, "length", units->unitCount, 0);
    if (units->unitCount > 0)
    {
        object->m_flags |= OBJECT_FLAG_LAZY_INDICES;
        object->m_lazyIndexCount = static_cast<uint32_t>(units->unitCount);
        object->m_defineOwnProperty = DefinePending;
        object->m_deleteProperty = DeletePending;
    }
}

const C_UTF16String* UnitsOf(TKObjectBase* object)
{
    RValue* cell = object->FindVar(kPrimitiveUTF16);
    if (cell == nullptr || cell->Kind() != KIND_PTR) return nullptr;
    return static_cast<const C_UTF16String*>(static_cast<CValuePointee*>(cell->ptr));
}

// Keeps character index of the units in member: the text of that code unit, enumerable and read-only.
void KeepCharacter(RValue* member, const C_UTF16String* units, int32_t index)
{
    std::string character;
    uint16_t unit = units->UnitAt(index);
    JS_UTF16_AppendAsUTF8(character, &unit, 1);
    RValue_SetString(member, character.c_str());
    member->flags = RVALUE_FLAG_ENUMERABLE;
}
} // namespace

void JS_StringMakeIndexMembers(TKObjectBase* object)
{
    if (!IndicesPending(object)) return;
    object->m_flags &= ~OBJECT_FLAG_LAZY_INDICES;
    object->m_defineOwnProperty = JS_DefaultDefineOwnProperty;
    object->m_deleteProperty = JS_DefaultDeleteProperty;
    // As many as the text the object was made with has code units, even when its UTF-16 copy was replaced since.
    const int32_t count = static_cast<int32_t>(object->m_lazyIndexCount);
    CVariableMap* vars = object->m_pVars;
    if (vars == nullptr) return;
    // The members made so far ("length", characters the get hook kept, members stored since) come out of the map in
    // their order; the index members go in after the internal ones, each index taking its kept cell when it has
    // one, and the rest follow as they were: the order the members would have had with the index members made at
    // construction.
    const int internalIds[] = {Code_Variable_FindOrAddSlot(object, kPrimitiveValue),
                               Code_Variable_FindOrAddSlot(object, kPrimitiveUTF16)};
    std::vector<CVariableMap::Element> later;
    std::unordered_map<int, size_t> positions;
    for (int i = 0; i < vars->GetCapacity(); i++)
    {
        const CVariableMap::Element& element = vars->GetElement(i);
        if (element.v == nullptr || element.k == internalIds[0] || element.k == internalIds[1]) continue;
        positions.emplace(element.k, later.size());
        later.push_back(element);
    }
    for (const CVariableMap::Element& element : later)
        vars->Remove(element.k);
    char name[16];
    for (int32_t i = 0; i < count; i++)
    {
        std::snprintf(name, sizeof name, "%d", i);
        const int id = Code_Variable_FindOrAddSlot(object, name);
        const auto kept = positions.find(id);
        if (kept != positions.end())
        {
            vars->Insert(id, later[kept->second].v);
            later[kept->second].v = nullptr;
            continue;
        }
        RValue* cell = object->FindOrCreateVar(id);
        cell->kind = KIND_UNDEFINED;
        cell->flags = JS_ATTR_ALL;
        cell->v64 = 0;
    }
    for (const CVariableMap::Element& element : later)
    {
        if (element.v != nullptr) vars->Insert(element.k, element.v);
    }
}

RValue* JS_StringIndexCell(TKObjectBase* object, int id)
{
    if (id < 0 || !IndicesPending(object)) return nullptr;
    const int32_t index = JS_Text_CharacterIndex(Code_Variable_GetInstanceName(id));
    if (index < 0 || static_cast<uint32_t>(index) >= object->m_lazyIndexCount) return nullptr;
    const C_UTF16String* units = UnitsOf(object);
    if (units == nullptr || index >= units->unitCount)
    {
        // The UTF-16 copy was replaced: the members are made as construction made them.
        JS_StringMakeIndexMembers(object);
        return object->FindOwnVar(id);
    }
    RValue* cell = object->FindOrCreateVar(id);
    if (cell != nullptr) KeepCharacter(cell, units, index);
    return cell;
}

TKObjectBase* JS_NewStringObject(const RValue* value)
{
    TKObjectBase* object = NewBareStringObject();
    FillStringObject(object, value);
    return object;
}

void JS_StringGetOwnProperty(TKObjectBase* object, RValue* out, const char* name)
{
    out->kind = KIND_UNSET;
    out->flags = 0;
    out->v64 = 0;
    RValue* cell = object->FindVar(name);
    if (cell != nullptr && cell->Kind() != KIND_UNSET && cell->Kind() != KIND_UNDEFINED)
    {
        std::memcpy(static_cast<void*>(out), cell, sizeof(RValue)); // a view: no reference taken
        // Readers copy what they are shown; a copy of the UTF-16 copy must not own it, or releasing the copy would
        // delete what the object still holds.
        if (out->Kind() == KIND_PTR) out->flags &= ~RVALUE_FLAG_OWNS_POINTER;
        return;
    }
    int32_t index = JS_Text_CharacterIndex(name);
    if (index < 0) return;
    const C_UTF16String* units = UnitsOf(object);
    if (units == nullptr || index >= units->unitCount)
    {
        out->kind = KIND_UNDEFINED;
        return;
    }
    // The character is kept in its index member, so the object owns the text the view shows.
    RValue* member = object->GetVar(name);
    KeepCharacter(member, units, index);
    std::memcpy(static_cast<void*>(out), member, sizeof(RValue));
}

TK_BUILTIN(F_JS_String)
{
    if (argc < 1 || args[0].Kind() == KIND_UNSET)
    {
        RValue_SetString(&result, "");
        return;
    }
    RValue_Release(&result);
    int code = F_JS_ToString(&result, &args[0]);
    if (code == JS_NOT_APPLICABLE) JS_ThrowTypeError("NoMessage");
}

TK_BUILTIN(F_JS_String_construct)
{
    TKObjectBase* object = NewBareStringObject();
    JS_SetObjectValue(&result, object);
    SJSText text;
    if (argc < 1)
        RValue_SetString(&text.value, "");
    else if (JS_Text_ToText(&args[0], &text, "Could not convert argument to a string in new String") != JS_OK)
        return;
    FillStringObject(object, &text.value);
}

TK_BUILTIN(F_JS_String_fromCharCode)
{
    std::vector<double> codes(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; i++)
    {
        if (JS_Text_ToNumber(&args[i], &codes[static_cast<size_t>(i)]) != JS_OK) return;
    }
    RValue_SetString(&result, JS_Text_FromCharCodes(codes.data(), argc).c_str());
}

TK_BUILTIN(F_JS_String_prototype_toString)
{
    TKObjectBase* object = JS_Text_ThisObject(self);
    if (object == nullptr || object->m_pClassName == nullptr || std::strcmp(object->m_pClassName, "String") != 0)
    {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue* cell = object->FindVar(kPrimitiveValue);
    RValue_SetString(&result, cell != nullptr ? TKGS(cell, 0) : "");
}

void JS_InitString()
{
    static const struct
    {
        const char* name;
        JSBuiltin routine;
        int length;
    } kMethods[] = {
        {"toString", F_JS_String_prototype_toString, 0},
        {"valueOf", F_JS_String_prototype_toString, 0},
        {"charAt", F_JS_String_prototype_charAt, 1},
        {"charCodeAt", F_JS_String_prototype_charCodeAt, 1},
        {"concat", F_JS_String_prototype_concat, 1},
        {"indexOf", F_JS_String_prototype_indexOf, 1},
        {"lastIndexOf", F_JS_String_prototype_lastIndexOf, 1},
        {"localeCompare", F_JS_String_prototype_localeCompare, 1},
        {"match", F_JS_String_prototype_match, 1},
        {"replace", F_JS_String_prototype_replace, 2},
        {"search", F_JS_String_prototype_search, 1},
        {"slice", F_JS_String_prototype_slice, 2},
        {"split", F_JS_String_prototype_split, 2},
        {"substring", F_JS_String_prototype_substring, 2},
        {"toLowerCase", F_JS_String_prototype_toLowerCase, 0},
        {"toLocaleLowerCase", F_JS_Unimplemented, 0},
        {"toUpperCase", F_JS_String_prototype_toUpperCase, 0},
        {"toLocaleUpperCase", F_JS_Unimplemented, 0},
        {"trim", F_JS_String_prototype_trim, 0},
    };
    TKObjectBase* prototype = JS_NewObjectWithPrototype(g_JSPrototypes.object, "[[String]]");
    g_JSPrototypes.string = prototype;
    for (const auto& method : kMethods)
        JS_SetMemberObject(prototype, method.name, JS_NewBuiltinFunction(method.routine, method.length),
                           JS_ATTR_METHOD);
    JS_SetMemberReal(prototype, "length", 0, 0);
    JS_SetMemberString(prototype, kPrimitiveValue, "", 0);
    CScriptRef* constructor = JS_NewBuiltinFunction(F_JS_String, 1);
    JS_SetConstruct(constructor, F_JS_String_construct);
    JS_SetMemberObject(constructor, "fromCharCode", JS_NewBuiltinFunction(F_JS_String_fromCharCode, 1), 0);
    JS_Text_LinkConstructor(constructor, prototype, 0, "String");
}
