// String.prototype.match, replace, search and split.
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_RegExpBuiltins.h"

#include "Files/Base/StringBuilder.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_Exceptions.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Operators.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExpObject.h"
#include "Files/Javascript/JS_RegExpReplace.h"
#include "Files/Javascript/JS_RegExpSplit.h"
#include "Files/Javascript/JS_TextConvert.h"
#include "Files/Javascript/JS_Array.h"

#include <cmath>
#include <vector>

namespace
{
// The RegExp an argument stands for: a RegExp object as it is, any other value through the RegExp constructor (its
// only argument). Null when that made no RegExp: the constructor makes its object first and throws when the pattern
// does not compile, leaving the object without one, whether a handler caught the throw or none did (then nothing is
// pending any more). holder keeps a made object alive.
TKObjectBase* RegExpOf(const RValue* argument, RValue* holder)
{
    // holder is left untouched on this path, as the argument itself keeps the object alive.
    if (JS_IsRegExpValue(argument)) return argument->pObj;
    // The constructor takes a mutable argument list, so it gets a local copy, which is released
    // right after the call.
    RValue copy = *argument;
    F_JS_RegExp(*holder, nullptr, nullptr, 1, &copy);
    RValue_Release(&copy);
    if (holder->Kind() != KIND_OBJECT || JS_RegExpObject_Pattern(holder->pObj).code == nullptr) return nullptr;
    return holder->pObj;
}

// Makes result an Array with one string per piece. An empty list, as from a split limit of 0,
// gives an array made with a count of 0.
void SetPieces(RValue& result, const std::vector<std::string>& pieces)
{
    std::vector<RValue> values(pieces.size());
    for (size_t i = 0; i < pieces.size(); i++)
        RValue_SetString(&values[i], pieces[i].c_str());
    TKObjectBase* array = JS_NewArrayFromValues(static_cast<int>(values.size()), values.data());
    for (RValue& value : values)
        RValue_Release(&value);
    JS_SetObjectValue(&result, array);
}

// Argument lists of replacer calls: values are made in place, so no copy takes a reference it never gives back.
void AddNumber(std::vector<RValue>& arguments, double number)
{
    arguments.emplace_back();
    arguments.back().kind = KIND_REAL;
    arguments.back().val = number;
}

void AddText(std::vector<RValue>& arguments, const std::string& text)
{
    arguments.emplace_back();
    RValue_SetString(&arguments.back(), text.c_str());
}

void AddValue(std::vector<RValue>& arguments, const RValue* value)
{
    arguments.emplace_back();
    arguments.back() = *value;
}

// Calls a replacer function with this the global object; false when it raised.
bool CallReplacer(const RValue* function, std::vector<RValue>& arguments, RValue* out)
{
    // The arguments are released whether or not the call succeeded, so the vector must not be used
    // again. Releasing out is left to the caller, also after a failure.
    int code = JS_CallValue(JS_GlobalObject(), out, function, static_cast<int>(arguments.size()), arguments.data());
    for (RValue& argument : arguments)
        RValue_Release(&argument);
    return code == JS_OK;
}

// The replacement of a RegExp match by a function: called with the pairs' texts, the match start and the subject;
// its result appended in the runner's value text form.
bool ReplaceByFunction(const RValue* function, const SJSMatchRecord& match, const RValue* subject, std::string& out)
{
    const char* text = JS_StringText(subject);
    std::vector<RValue> arguments;
    // Room for the pair texts, the offset and the subject is taken at once, so the vector does not
    // move its values while it is being filled.
    arguments.reserve(static_cast<size_t>(match.pairCount) + 2);
    // Only the pairs the match reports are passed. /(a)|(b)/ on "a" calls the function with "a",
    // "a", 0 and the subject, without an argument for the second group.
    for (int i = 0; i < match.pairCount; i++)
        AddText(arguments, match.PairText(text, i));
    AddNumber(arguments, match.start[0]);
    AddValue(arguments, subject);
    RValue called;
    bool ok = CallReplacer(function, arguments, &called);
    if (ok)
    {
        CStringBuilder builder;
        builder.AppendValue(called);
        out += builder.Text();
    }
    RValue_Release(&called);
    return ok;
}

// Replaces by pattern: settles the replacement, collects the matches, then builds the text. result
// is written only at the end, so a failed conversion or a replacer that raised leaves it as it
// was.
void ReplaceWithRegExp(RValue& result, const SJSText& s, TKObjectBase* regexp, const RValue* replaceValue)
{
    bool global = JS_RegExpObject_GetBool(regexp, "global");
    bool isFunction = JS_IsFunctionValue(replaceValue);
    SJSText replacement;
    if (!isFunction)
    {
        switch (replaceValue->Kind())
        {
            case KIND_ARRAY:
            case KIND_PTR:
            case KIND_VEC3:
            case KIND_VEC4:
            case KIND_MATRIX:
            case KIND_ITERATOR:
                VM_Error("unhandled type for JS_IsCallable %d", static_cast<int>(replaceValue->Kind()));
                break;
            default:
                break;
        }
        // The replacement is converted once, before matching and before lastIndex is touched, so
        // an exception here leaves the RegExp unchanged.
        if (JS_Text_ToText(replaceValue, &replacement) != JS_OK) return;
    }
    // The search below starts at 0 by itself and does not read this property; the store is for
    // script code, which sees 0 afterwards and inside a replacer function.
    if (global) JS_RegExpObject_PutLastIndex(regexp, 0);
    // All matches are found before the first replacer call, so a function that changes lastIndex
    // cannot alter which ones are replaced.
    std::vector<SJSMatchRecord> matches =
        JS_RegExp_FindForReplace(JS_RegExpObject_Pattern(regexp), s.Text(), s.Length(), global);
    std::string out;
    bool built = JS_RegExp_BuildReplaced(
        s.Text(), s.Length(), matches,
        [&](const SJSMatchRecord& match, std::string& text)
        {
            if (isFunction) return ReplaceByFunction(replaceValue, match, &s.value, text);
            JS_RegExp_ExpandTemplate(text, replacement.Text(), s.Text(), s.Length(), match, true);
            return true;
        },
        &out);
    if (built) RValue_SetString(&result, out.c_str());
}

// Replaces the first occurrence of a plain text only: "a" by "b" in "a.a" gives "b.a".
void ReplaceWithText(RValue& result, const SJSText& s, const RValue* searchValue, const RValue* replaceValue)
{
    SJSText search;
    if (JS_Text_ToText(searchValue, &search) != JS_OK) return;
    std::vector<SJSMatchRecord> matches(1);
    // Without an occurrence the subject's own string record becomes the result, and replaceValue
    // is neither converted nor called.
    if (!JS_Text_FindForReplace(s.Text(), search.Text(), &matches[0]))
    {
        RValue_SetStringRecord(&result, s.value.pString);
        return;
    }
    bool isFunction = JS_IsFunctionValue(replaceValue);
    SJSText replacement;
    if (!isFunction && JS_Text_ToText(replaceValue, &replacement) != JS_OK) return;
    std::string out;
    bool built = JS_RegExp_BuildReplaced(
        s.Text(), s.Length(), matches,
        [&](const SJSMatchRecord& match, std::string& text)
        {
            if (!isFunction)
            {
                // Pair references are off because a text search has no groups: $& still expands,
                // while $1 stays literal.
                JS_RegExp_ExpandTemplate(text, replacement.Text(), s.Text(), s.Length(), match, false);
                return true;
            }
            // A function replacer of a text search: its result is appended as ToString gives it.
            std::vector<RValue> arguments;
            arguments.reserve(3);
            AddText(arguments, match.PairText(s.Text(), 0));
            AddNumber(arguments, match.start[0]);
            AddValue(arguments, &s.value);
            RValue called;
            bool ok = CallReplacer(replaceValue, arguments, &called);
            SJSText calledText;
            // The conversion runs only when the call succeeded. If either fails, the builder stops
            // and result is not set.
            ok = ok && JS_Text_ToText(&called, &calledText) == JS_OK;
            RValue_Release(&called);
            if (ok) text.append(calledText.Text(), static_cast<size_t>(calledText.Length()));
            return ok;
        },
        &out);
    if (built) RValue_SetString(&result, out.c_str());
}
} // namespace

TK_BUILTIN(F_JS_String_prototype_match)
{
    SJSText s;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    RValue holder;
    TKObjectBase* regexp = RegExpOf(JS_Text_Argument(argc, args, 0), &holder);
    // When no usable RegExp came out of the argument, result is left alone and only holder is
    // released.
    if (regexp != nullptr)
    {
        if (!JS_RegExpObject_GetBool(regexp, "global"))
        {
            // Without the global flag the answer is exec's own: an array with groups, "index" and
            // "input", or null.
            JS_RegExpObject_Exec(regexp, &s.value, &result);
        }
        else
        {
            std::vector<std::string> texts;
            // JS_RegExp_MatchAll gets the pattern but not the object, so the property has to be
            // reset here, before and after the search.
            JS_RegExpObject_PutLastIndex(regexp, 0);
            bool any = JS_RegExp_MatchAll(JS_RegExpObject_Pattern(regexp), s.Text(), s.Length(), &texts);
            JS_RegExpObject_PutLastIndex(regexp, 0);
            if (any)
            {
                SetPieces(result, texts);
            }
            else
            {
                // No match gives null, not an empty array, so scripts have to test for it.
                RValue_Release(&result);
                result.kind = KIND_NULL;
            }
        }
    }
    // A RegExp made for this call has to outlive the matching, so its holder is released last.
    RValue_Release(&holder);
}

TK_BUILTIN(F_JS_String_prototype_replace)
{
    SJSText s;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    const RValue* searchValue = JS_Text_Argument(argc, args, 0);
    const RValue* replaceValue = JS_Text_Argument(argc, args, 1);
    // Unlike match and search, replace does not compile other values into a pattern. Replacing "."
    // by "x" in "a.b" gives "axb", since the dot is compared as text.
    if (JS_IsRegExpValue(searchValue))
        ReplaceWithRegExp(result, s, searchValue->pObj, replaceValue);
    else
        ReplaceWithText(result, s, searchValue, replaceValue);
}

TK_BUILTIN(F_JS_String_prototype_search)
{
    SJSText s;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    RValue holder;
    TKObjectBase* regexp = RegExpOf(JS_Text_Argument(argc, args, 0), &holder);
    // Neither the global flag nor lastIndex plays a part here. The result counts bytes: searching
    // "éa" for "a" gives 2, because é takes two bytes in UTF-8. An argument that made no RegExp
    // gives -1.
    JS_Text_SetReal(result,
                    regexp != nullptr ? JS_RegExp_Search(JS_RegExpObject_Pattern(regexp), s.Text(), s.Length()) : -1);
    RValue_Release(&holder);
}

TK_BUILTIN(F_JS_String_prototype_split)
{
    SJSText s;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    const RValue* separator = JS_Text_Argument(argc, args, 0);
    const RValue* limitValue = JS_Text_Argument(argc, args, 1);
    // An undefined limit keeps the largest 32-bit value, which in practice means no limit.
    uint32_t limit = 0xFFFFFFFFu;
    if (limitValue->Kind() != KIND_UNDEFINED)
    {
        // A limit that cannot be converted counts as 0; a raised exception ends the split.
        RValue number;
        number.kind = KIND_REAL;
        number.val = 0;
        int code = F_JS_ToNumber(&number, limitValue);
        limit = (code == JS_OK && number.Kind() == KIND_REAL) ? JS_Split_Limit(number.val) : 0;
        RValue_Release(&number);
        if (code == JS_EXCEPTION) return;
    }
    // The limit was converted first, so an exception from it ends the split even when no separator
    // was given.
    if (separator->Kind() == KIND_UNDEFINED)
    {
        SetPieces(result, {std::string(s.Text(), static_cast<size_t>(s.Length()))});
        return;
    }
    // Only the compiled pattern is passed on, so /,/ and /,/g split alike and lastIndex is neither
    // read nor changed.
    if (JS_IsRegExpValue(separator))
    {
        SetPieces(result, JS_Split_RegExp(JS_RegExpObject_Pattern(separator->pObj), s.Text(), s.Length(), limit));
        return;
    }
    SJSText separatorText;
    if (JS_Text_ToText(separator, &separatorText) != JS_OK) return;
    // The pieces are offsets into s, so s must stay alive until the last element is written. This
    // spares a std::string for each piece.
    const std::vector<SJSSplitPiece> pieces = JS_Split_TextPieces(s.Text(), s.Length(), separatorText.Text(), limit);
    TKObjectBase* array = JS_NewArray(static_cast<uint32_t>(pieces.size()));
    // result takes the array before it is filled, so it is already held while the element strings
    // are made.
    JS_SetObjectValue(&result, array);
    TKObjectBase* store = JS_ElementStore(array);
    for (size_t i = 0; i < pieces.size(); i++)
    {
        RValue piece;
        JS_NewText(&piece, s.Text() + pieces[i].start, static_cast<size_t>(pieces[i].length));
        // The array was created with pieces.size() elements and i stays below that, so each write
        // falls within the size asked for.
        JS_StoreWriteElement(store, static_cast<uint32_t>(i), &piece, JS_ATTR_METHOD);
        RValue_Release(&piece);
    }
}
