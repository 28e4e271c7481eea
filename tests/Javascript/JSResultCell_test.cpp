// A built-in's result cell may still hold the value of an earlier call (the interpreter reuses its registers): every
// routine gives that value back before it stores its answer, whatever kind of answer it is.
#include "Javascript/JSBuiltinsFixture.h"

#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_BooleanNumber.h"
#include "Files/Javascript/JS_DateBuiltins.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_GlobalBuiltins.h"
#include "Files/Javascript/JS_GlobalSupport.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_ObjectLiterals.h"
#include "Files/Javascript/JS_RegExpBuiltins.h"
#include "Files/Javascript/JS_TextObject.h"

#include <functional>

namespace
{
// Calls a table of built-in routines directly, each with a result cell that already holds a
// counted string. A case supplies builders for the receiver and the arguments, plus the kind its
// answer must have. The small callbacks and array makers feed those builders. One loop takes each
// case through building, calling, checking and releasing. The string's reference count is the
// measure: the copy in the cell raises it to 2, and only a routine that gives the old value back
// brings it to 1.
TK_BUILTIN(CellAnswerTrue)
{
    result = JSBool(true);
}
// Under map this returns the element itself, and under reduce the accumulator. Called without
// arguments, it leaves the cell as it was.
TK_BUILTIN(CellAnswerFirst)
{
    if (argc > 0) result = args[0];
}

// The elements are stored as reals, so a routine that hands one back, such as pop or shift,
// answers with KIND_REAL.
TKObjectBase* CellNumbers(std::initializer_list<double> values)
{
    std::vector<RValue> cells;
    for (double v : values)
        cells.push_back(JSNum(v));
    return JS_NewArrayFromValues(static_cast<int>(cells.size()), cells.data());
}

// The arguments as an argument array: the values move in bitwise (each is already a counted copy).
std::vector<RValue> CellArgs(std::initializer_list<RValue> list)
{
    std::vector<RValue> args(list.size());
    // Elements of an initializer list are const and cannot be moved from. Assigning them would
    // count a second reference that the test's single release per argument would not drop. The
    // size check keeps memcpy away from the null pointers an empty list may give.
    if (list.size() > 0) std::memcpy(static_cast<void*>(args.data()), list.begin(), list.size() * sizeof(RValue));
    return args;
}

// The array routines take their callback as a script value, so the bare routine is wrapped in a
// function object first.
RValue CellCallback(JSBuiltin routine)
{
    return JSObj(JS_NewBuiltinFunction(routine, 1));
}

struct SCellCase
{
    const char* name;
    JSBuiltin routine;
    // Self and args are builders rather than finished values, so each case gets fresh objects just
    // before its call, and a routine that changes its array, such as push, cannot affect another
    // case.
    std::function<TKObjectBase*()> self;
    std::function<std::vector<RValue>()> args;
    // Whole-number and yes/no answers do not share one kind: propertyIsEnumerable is expected to
    // store a real, while isFrozen stores a bool.
    uint32_t kind; // the kind of the answer
};

using JSResultCell = JSBuiltinsTest;
} // namespace

TEST_F(JSResultCell, EveryRoutineGivesBackWhatItsResultCellHeld)
{
    // For routines called without a receiver; both instance pointers are then null.
    auto none = []() -> TKObjectBase* { return nullptr; };
    auto noArgs = []() { return CellArgs({}); };
    const std::vector<SCellCase> cases = {
        {"Object.isFrozen", F_JS_Object_isFrozen, none, [] { return CellArgs({JSObj(JS_NewPlainObject())}); },
         KIND_BOOL},
        {"Object.getPrototypeOf of an object without one", F_JS_Object_getPrototypeOf, none,
         [] { return CellArgs({JSObj(JS_NewObjectWithPrototype(nullptr, "Object"))}); }, KIND_NULL},
        {"propertyIsEnumerable", F_JS_Object_prototype_propertyIsEnumerable, [] { return JS_NewPlainObject(); },
         [] { return CellArgs({JSStr("a")}); }, KIND_REAL},
        {"Array.isArray", F_JS_Array_isArray, none, [] { return CellArgs({JSNum(1)}); }, KIND_BOOL},
        {"the length getter", F_JS_Array_length_get,
         [] {
             return CellNumbers({1, 2});
         },
         noArgs, KIND_REAL},
        {"push", F_JS_Array_prototype_push, [] { return CellNumbers({1}); }, [] { return CellArgs({JSNum(2)}); },
         KIND_REAL},
        {"pop", F_JS_Array_prototype_pop,
         [] {
             return CellNumbers({1, 2});
         },
         noArgs, KIND_REAL},
        {"shift", F_JS_Array_prototype_shift,
         [] {
             return CellNumbers({1, 2});
         },
         noArgs, KIND_REAL},
        {"unshift", F_JS_Array_prototype_unshift, [] { return CellNumbers({1}); }, [] { return CellArgs({JSNum(0)}); },
         KIND_REAL},
        {"indexOf", F_JS_Array_prototype_indexOf,
         [] {
             return CellNumbers({1, 2});
         },
         [] { return CellArgs({JSNum(2)}); }, KIND_REAL},
        {"every", F_JS_Array_prototype_every,
         [] {
             return CellNumbers({1, 2});
         },
         [] { return CellArgs({CellCallback(CellAnswerTrue)}); }, KIND_BOOL},
        {"some", F_JS_Array_prototype_some,
         [] {
             // The callback answers true for the first element, which already settles some; every
             // has to visit both.
             return CellNumbers({1, 2});
         },
         [] { return CellArgs({CellCallback(CellAnswerTrue)}); }, KIND_BOOL},
        {"map", F_JS_Array_prototype_map,
         [] {
             return CellNumbers({1, 2});
         },
         [] { return CellArgs({CellCallback(CellAnswerFirst)}); }, KIND_OBJECT},
        {"filter", F_JS_Array_prototype_filter,
         [] {
             return CellNumbers({1, 2});
         },
         [] { return CellArgs({CellCallback(CellAnswerTrue)}); }, KIND_OBJECT},
        {"reduce", F_JS_Array_prototype_reduce,
         [] {
             // Without an initial value the accumulator starts as the first element, 1. The
             // callback returns it unchanged, so the answer is the real 1.
             return CellNumbers({1, 2});
         },
         [] { return CellArgs({CellCallback(CellAnswerFirst)}); }, KIND_REAL},
        {"Boolean", F_JS_Boolean, none, [] { return CellArgs({JSNum(1)}); }, KIND_BOOL},
        {"Number without an argument", F_JS_Number, none, noArgs, KIND_REAL},
        {"Number", F_JS_Number, none, [] { return CellArgs({JSStr("5")}); }, KIND_REAL},
        {"Date.now", F_JS_Date_now, none, noArgs, KIND_REAL},
        {"Date.UTC", F_JS_Date_UTC, none,
         [] {
             return CellArgs({JSNum(2000), JSNum(0)});
         },
         KIND_REAL},
        {"Date.parse", F_JS_Date_parse, none, [] { return CellArgs({JSStr("2000-01-01")}); }, KIND_REAL},
        {"isNaN", F_JS_isNaN, none, [] { return CellArgs({JSNum(1)}); }, KIND_BOOL},
        {"isFinite", F_JS_isFinite, none, [] { return CellArgs({JSNum(1)}); }, KIND_BOOL},
        {"JSON.parse", F_JS_JSON_parse, none, [] { return CellArgs({JSStr("[1]")}); }, KIND_OBJECT},
        {"null", F_JS_Null, none, noArgs, KIND_NULL},
        {"instanceof of an object value naming none", F_JS_InstanceOf, none,
         [] {
             // An object-kind value with a null pointer must still produce a bool and raise no
             // exception.
             return CellArgs({JSObj(nullptr), JSNum(1)});
         },
         KIND_BOOL},
        {"String", F_JS_String, none, [] { return CellArgs({JSNum(3)}); }, KIND_STRING},
    };
    for (const SCellCase& c : cases)
    {
        RValue probe = JSStr("held before");
        TKObjectBase* self = c.self();
        std::vector<RValue> args = c.args();
        RValue result = probe; // a counted copy, as a reused register holds it
        c.routine(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(self),
                  static_cast<int>(args.size()), args.data());
        EXPECT_FALSE(JS_ExceptionThrown) << c.name;
        // The exception state outlives a call, so it is cleared here to keep one failing case from
        // failing those after it.
        JS_ClearExceptionState();
        EXPECT_EQ(result.Kind(), c.kind) << c.name;
        // Read before any release below: 1 means only probe still holds the string, 2 means the
        // reference in the cell was never dropped.
        EXPECT_EQ(probe.pString->m_Refs, 1) << c.name;
        RValue_Release(&result);
        for (RValue& arg : args)
            RValue_Release(&arg);
        RValue_Release(&probe);
    }
}
