#include "Files/Javascript/JS_JSON.h"

#include "Files/Base/JsonObjectTable.h"
#include "Files/Base/JsonTokener.h"
#include "Files/Base/JsonValue.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Base/StringValue.h"
#include "Files/Function/Function_FileData.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Converts a JSON value into out (which holds nothing counted).
void ToScriptValue(JsonValue* json, RValue* out)
{
    switch (JsonValue_GetType(json))
    {
        case JSON_TYPE_OBJECT:
        {
            TKObjectBase* object = JS_NewPlainObject();
            JS_SetObjectValue(out, object);
            VM_PushOwner(object);
            for (LhEntry* entry = JsonValue_GetObjectTable(json)->head; entry != nullptr; entry = entry->next)
            {
                RValue member;
                member.kind = KIND_UNDEFINED;
                ToScriptValue(entry->v, &member);
                object->AddValue(entry->k, &member, JS_ATTR_ALL);
                RValue_Release(&member);
            }
            VM_PopOwner();
            return;
        }
        case JSON_TYPE_ARRAY:
        {
            const int count = JsonValue_ArrayLength(json);
            TKObjectBase* array = JS_NewArray(static_cast<uint32_t>(count));
            JS_SetObjectValue(out, array);
            VM_PushOwner(array);
            TKObjectBase* store = JS_ElementStore(array);
            for (int index = 0; index < count; index++)
            {
                RValue element;
                element.kind = KIND_UNDEFINED;
                ToScriptValue(JsonValue_ArrayGet(json, index), &element);
                JS_StoreWriteElement(store, static_cast<uint32_t>(index), &element, JS_ATTR_METHOD);
                RValue_Release(&element);
            }
            VM_PopOwner();
            return;
        }
        case JSON_TYPE_BOOLEAN:
            out->kind = KIND_REAL;
            out->val = JsonValue_GetBoolean(json) ? 1.0 : 0.0;
            return;
        case JSON_TYPE_DOUBLE:
            out->kind = KIND_REAL;
            out->val = JsonValue_GetDouble(json);
            return;
        case JSON_TYPE_INT:
            out->kind = KIND_REAL;
            out->val = JsonValue_GetInt(json);
            return;
        case JSON_TYPE_STRING:
            RValue_SetString(out, JsonValue_GetString(json));
            return;
        default:
            out->kind = KIND_UNDEFINED;
            return;
    }
}

JsonValue* ArrayToJson(TKObjectBase* array, int depth)
{
    JsonValue* json = JsonValue_NewArray();
    const uint32_t length = JS_ArrayLength(array);
    for (uint32_t index = 0; index < length; index++)
    {
        RValue element;
        JS_GetPropertyValue(array, &element, std::to_string(index).c_str());
        JsonValue_ArrayAdd(json,
                           element.Kind() == KIND_UNSET ? JsonValue_NewNull() : JSON_FromRValueAt(&element, depth + 1));
        RValue_Release(&element);
    }
    return json;
}
} // namespace

JsonValue* JS_ObjectToJson(TKObjectBase* object, int depth)
{
    if (object == nullptr) return JsonValue_NewNull();
    if (JS_IsArrayObject(object)) return ArrayToJson(object, depth);
    JsonValue* json = JsonValue_NewObject();
    SJSForInIterator iterator;
    JS_ForInStart(&iterator, object, 1, true, false);
    RValue name;
    name.kind = KIND_UNDEFINED;
    while (JS_ForInNext(&iterator, &name))
    {
        const char* key = JS_StringText(&name);
        RValue value;
        JS_GetPropertyValue(object, &value, key);
        JsonValue* member = value.Kind() == KIND_UNSET ? JsonValue_NewNull() : JSON_FromRValueAt(&value, depth + 1);
        RValue_Release(&value);
        if (JsonValue_ObjectGet(json, key) != nullptr) JsonValue_ObjectDelete(json, key);
        JsonValue_ObjectAdd(json, key, member);
        RValue_Release(&name);
    }
    RValue_Release(&name);
    JS_ForInRelease(&iterator);
    return json;
}

void F_JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue text;
    text.kind = KIND_UNDEFINED;
    RValue undefinedValue;
    undefinedValue.kind = KIND_UNDEFINED;
    const int code = F_JS_ToString(&text, argc > 0 ? &args[0] : &undefinedValue);
    if (code == JS_EXCEPTION) return;
    if (code == JS_NOT_APPLICABLE)
    {
        RValue_Release(&text);
        JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    const char* source = JS_StringText(&text);
    const int length = static_cast<int>(std::strlen(source));
    JsonTokener* tokener = JsonTokener_New();
    // The terminator is handed to the reader too: it ends a number or literal at the end of the text (without it
    // the reader waits for more text after "42" or "null").
    JsonValue* json = JsonTokener_ParseEx(tokener, source, length + 1);
    const int stopped = tokener->charOffset;
    const EJsonTokenerError error = tokener->err;
    RValue_Release(&text);
    if (stopped < length)
    {
        if (json != nullptr) JsonValue_Release(json);
        JsonTokener_Free(tokener);
        char message[96];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      stopped);
        JS_ThrowSyntaxError(message);
        return;
    }
    JsonTokener_Free(tokener);
    if (json == nullptr || error != JSON_TOKENER_SUCCESS)
    {
        if (json != nullptr) JsonValue_Release(json);
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
        return;
    }
    RValue_Release(&result);
    result.kind = KIND_UNDEFINED;
    ToScriptValue(json, &result);
    JsonValue_Release(json);
}

void F_JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue undefinedValue;
    undefinedValue.kind = KIND_UNDEFINED;
    JsonValue* json = JSON_FromRValue(argc > 0 ? &args[0] : &undefinedValue);
    RValue_SetString(&result, json != nullptr ? JsonValue_ToJSONString(json) : "null");
    if (json != nullptr) JsonValue_Release(json);
}
