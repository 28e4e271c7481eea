/*
 * Implements the String.prototype built-ins that need no patterns, as thin wrappers around the
 * algorithms in JS_TextMethods. A call first turns this into an SJSText, then converts its
 * arguments from left to right, and only then runs the algorithm and stores the outcome in result.
 * A conversion that fails has already raised the error, so the built-in returns at once and leaves
 * result untouched. The template helpers hold this sequence for methods that differ only in the
 * algorithm they call.
 */
#include "Files/Javascript/JS_TextBuiltins.h"

#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_TextConvert.h"
#include "Files/Javascript/JS_TextMethods.h"

#include <string>

// Position argument i as a number (NaN when absent, which positions read as 0); false when the conversion raised.
static bool PositionArgument(int argc, RValue* args, int i, double* position)
{
    // A missing argument is converted as undefined, so "abc".charAt() gets NaN, which later
    // becomes position 0 and yields "a".
    return JS_Text_ToNumber(JS_Text_Argument(argc, args, i), position) == JS_OK;
}

TK_BUILTIN(F_JS_String_prototype_charAt)
{
    SJSText s;
    double position = 0;
    // The || keeps the order visible to scripts: this is converted first, and when that fails the
    // argument's own conversion never runs.
    if (JS_Text_ThisText(self, &s) != JS_OK || !PositionArgument(argc, args, 0, &position)) return;
    RValue_SetString(&result, JS_Text_CharAt(s.Text(), position).c_str());
}

TK_BUILTIN(F_JS_String_prototype_charCodeAt)
{
    SJSText s;
    double position = 0;
    if (JS_Text_ThisText(self, &s) != JS_OK || !PositionArgument(argc, args, 0, &position)) return;
    JS_Text_SetReal(result, JS_Text_CharCodeAt(s.Text(), position));
}

TK_BUILTIN(F_JS_String_prototype_concat)
{
    SJSText s;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    std::string text(s.Text(), static_cast<size_t>(s.Length()));
    // Without arguments the loop is skipped and the result is this's text alone. With "b" and 1 on
    // "a" the text grows to "ab" and then "ab1".
    for (int i = 0; i < argc; i++)
    {
        // Declared inside the loop so that each converted piece is released before the next one,
        // also on the early return.
        SJSText piece;
        if (JS_Text_ToText(&args[i], &piece) != JS_OK) return;
        text.append(piece.Text(), static_cast<size_t>(piece.Length()));
    }
    RValue_SetString(&result, text.c_str());
}

// indexOf and lastIndexOf: this, the search text and the optional position.
template <int32_t (*Find)(const char*, const char*, bool, double)>
static void FindText(RValue& result, CInstance* self, int argc, RValue* args)
{
    SJSText s;
    SJSText search;
    double position = 0;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    // A missing search text is not an error: it is converted from undefined like any other value.
    if (JS_Text_ToText(JS_Text_Argument(argc, args, 0), &search) != JS_OK) return;
    bool hasPosition = argc > 1;
    if (hasPosition && !PositionArgument(argc, args, 1, &position)) return;
    JS_Text_SetReal(result, Find(s.Text(), search.Text(), hasPosition, position));
}

TK_BUILTIN(F_JS_String_prototype_indexOf)
{
    FindText<JS_Text_IndexOf>(result, self, argc, args);
}

TK_BUILTIN(F_JS_String_prototype_lastIndexOf)
{
    FindText<JS_Text_LastIndexOf>(result, self, argc, args);
}

TK_BUILTIN(F_JS_String_prototype_localeCompare)
{
    SJSText s;
    SJSText that;
    // Both texts must be converted before the comparison, this before the argument.
    if (JS_Text_ThisText(self, &s) != JS_OK || JS_Text_ToText(JS_Text_Argument(argc, args, 0), &that) != JS_OK) return;
    JS_Text_SetReal(result, JS_Text_LocaleCompare(s.Text(), that.Text()));
}

// slice and substring: this, the start and the end (the length when undefined).
template <std::string (*Cut)(const char*, double, bool, double)>
static void CutText(RValue& result, CInstance* self, int argc, RValue* args)
{
    SJSText s;
    double start = 0;
    double end = 0;
    if (JS_Text_ThisText(self, &s) != JS_OK || !PositionArgument(argc, args, 0, &start)) return;
    // An end passed as undefined must count as absent. Converted, it would become NaN and then
    // position 0, so "abc".slice(1, undefined) would give an empty text instead of "bc".
    bool hasEnd = JS_Text_HasArgument(argc, args, 1);
    if (hasEnd && !PositionArgument(argc, args, 1, &end)) return;
    RValue_SetString(&result, Cut(s.Text(), start, hasEnd, end).c_str());
}

TK_BUILTIN(F_JS_String_prototype_slice)
{
    CutText<JS_Text_Slice>(result, self, argc, args);
}

TK_BUILTIN(F_JS_String_prototype_substring)
{
    CutText<JS_Text_Substring>(result, self, argc, args);
}

// toLowerCase, toUpperCase and trim: a new text from this's text.
template <std::string (*Map)(const char*)> static void MapText(RValue& result, CInstance* self)
{
    // These methods read no arguments, so this's conversion is the only step that can fail.
    SJSText s;
    if (JS_Text_ThisText(self, &s) != JS_OK) return;
    RValue_SetString(&result, Map(s.Text()).c_str());
}

TK_BUILTIN(F_JS_String_prototype_toLowerCase)
{
    MapText<JS_Text_ToLowerCase>(result, self);
}

TK_BUILTIN(F_JS_String_prototype_toUpperCase)
{
    MapText<JS_Text_ToUpperCase>(result, self);
}

TK_BUILTIN(F_JS_String_prototype_trim)
{
    MapText<JS_Text_Trim>(result, self);
}
