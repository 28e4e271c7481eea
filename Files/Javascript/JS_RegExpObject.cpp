/*
 * Keeps the state of a RegExp on a script object: compiled code and study data in two native
 * fields, the source, flags and lastIndex as properties. Storing a pattern writes both halves
 * together, and the readers go through property lookup each time. Exec joins the two: it reads
 * global and lastIndex, matches with the compiled code, writes lastIndex back and builds the match
 * array. Case and line handling were fixed when the pattern was compiled, so those flag properties
 * only report them.
 */
#include "Files/Javascript/JS_RegExpObject.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Array.h"

#include <vector>

#include <cstring>

// Recognition goes by the class name alone, so an object whose pattern failed to compile still
// counts as a RegExp.
bool JS_RegExpObject_Is(TKObjectBase* object)
{
    return object != nullptr && object->m_pClassName != nullptr && std::strcmp(object->m_pClassName, "RegExp") == 0;
}

SJSPattern JS_RegExpObject_Pattern(TKObjectBase* object)
{
    SJSPattern pattern;
    pattern.code = static_cast<real_pcre*>(object->m_pPattern);
    pattern.study = static_cast<pcre_extra*>(object->m_pPatternStudy);
    return pattern;
}

void JS_RegExpObject_Set(TKObjectBase* object, const SJSPattern& pattern, const char* source,
                         const SJSRegExpFlags& flags)
{
    // A pattern the object already holds is released before its fields are overwritten, since they
    // would otherwise lose the pointers to it.
    SJSPattern old = JS_RegExpObject_Pattern(object);
    JS_RegExp_Free(&old);
    object->m_pPattern = pattern.code;
    object->m_pPatternStudy = pattern.study;
    JS_SetMemberString(object, "source", source, 0);
    const struct
    {
        const char* name;
        bool value;
    } kFlags[] = {{"global", flags.global}, {"ignoreCase", flags.ignoreCase}, {"multiline", flags.multiline}};
    for (const auto& flag : kFlags)
    {
        RValue truth;
        truth.kind = KIND_BOOL;
        truth.val = flag.value ? 1.0 : 0.0;
        JS_SetMember(object, flag.name, &truth, 0);
    }
    JS_RegExpObject_PutLastIndex(object, 0);
}

// [[Get]] of name into a counted value that releases itself.
namespace
{
struct SGot
{
    SGot(TKObjectBase* object, const char* name) { JS_GetPropertyValue(object, &value, name); }
    ~SGot() { RValue_Release(&value); }
    // Copying is barred because two holders would release the same reference twice.
    SGot(const SGot&) = delete;
    SGot& operator=(const SGot&) = delete;
    RValue value;
};
} // namespace

bool JS_RegExpObject_GetBool(TKObjectBase* object, const char* name)
{
    SGot got(object, name);
    return got.value.Kind() == KIND_UNSET || got.value.Kind() == KIND_UNDEFINED ? false : TKGB(&got.value, 0);
}

std::string JS_RegExpObject_Source(TKObjectBase* object)
{
    SGot got(object, "source");
    if (got.value.Kind() != KIND_STRING) return std::string();
    // The characters are copied into the returned std::string before got releases the value they
    // belong to.
    return JS_StringText(&got.value);
}

std::string JS_RegExpObject_FlagsText(TKObjectBase* object)
{
    return JS_RegExp_FlagsText(JS_RegExpObject_GetBool(object, "global"), JS_RegExpObject_GetBool(object, "ignoreCase"),
                               JS_RegExpObject_GetBool(object, "multiline"));
}

int JS_RegExpObject_LastIndex(TKObjectBase* object)
{
    SGot got(object, "lastIndex");
    return got.value.Kind() == KIND_UNSET || got.value.Kind() == KIND_UNDEFINED ? 0 : TKGI32(&got.value, 0);
}

void JS_RegExpObject_PutLastIndex(TKObjectBase* object, int lastIndex)
{
    JS_SetMemberReal(object, "lastIndex", lastIndex, JS_WRITABLE);
}

bool JS_RegExpObject_Exec(TKObjectBase* object, const RValue* subject, RValue* result)
{
    const char* text = JS_StringText(subject);
    int length = static_cast<int>(std::strlen(text));
    bool global = JS_RegExpObject_GetBool(object, "global");
    int lastIndex = global ? JS_RegExpObject_LastIndex(object) : 0;
    SJSPattern pattern = JS_RegExpObject_Pattern(object);
    SJSMatchRecord match;
    // lastIndex goes in by value and comes back changed. With a global /b/ on "abcb" and lastIndex
    // 2, the match at 3 sets it to 4; the next call searches from 4, fails and sets it to 0.
    bool found = JS_RegExp_Exec(pattern, text, length, global, lastIndex, &match, &lastIndex);
    JS_RegExpObject_PutLastIndex(object, lastIndex);
    RValue_Release(result);
    if (!found)
    {
        result->kind = KIND_NULL;
        return false;
    }
    int captureCount = JS_RegExp_CaptureCount(pattern);
    // The array covers the whole match and every group of the pattern, even when the match reports
    // fewer pairs. /(a)|(b)/ on "a" has captureCount 2 but pairCount 2, so the elements are "a",
    // "a" and undefined.
    std::vector<RValue> elements(static_cast<size_t>(captureCount) + 1);
    for (int j = 0; j <= captureCount; j++)
    {
        if (j < match.pairCount)
            RValue_SetString(&elements[static_cast<size_t>(j)], match.PairText(text, j).c_str());
        else
            elements[static_cast<size_t>(j)].kind = KIND_UNDEFINED;
    }
    TKObjectBase* array = JS_NewArrayFromValues(captureCount + 1, elements.data());
    for (RValue& element : elements)
        RValue_Release(&element);
    JS_SetObjectValue(result, array);
    JS_SetMemberReal(array, "index", match.start[0], JS_ATTR_ALL);
    JS_SetMember(array, "input", subject, JS_ATTR_ALL);
    return true;
}
