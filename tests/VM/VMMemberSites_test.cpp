// A member read, store or method call through the object on top of the stack remembers, per instruction, where it
// found the member: the same site must still answer right when members are added or removed, when a member's value
// or function is replaced, and when objects of other layouts pass through it.
#include "Javascript/JSFixture.h"
#include "VM/VMProgram.h"

#include "Files/Code/Code.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Script/Script.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Argument 0 is the object, argument 1 the value stored or passed.
const char* const kSiteProgram = R"(
.code read_m
    push.v argument.0
    push.v -9.m
    ret.v
.code store_m
    push.v argument.1
    push.v argument.0
    pop.v.v -9.m
    push.v argument.0
    push.v -9.m
    ret.v
.code call_m
    push.v argument.1
    push.v argument.0
    push.v argument.0
    push.v -9.m
    callv 1
    ret.v
.code inc args=1
    push.v argument.0
    push.i 1
    add.i.v
    ret.v
.code dbl args=1
    push.v argument.0
    push.v argument.0
    add.v.v
    ret.v
.code read_n_m
    push.v argument.0
    push.v -9.n
    push.v -9.m
    ret.v
.code call_with_this
    push.v argument.1
    push.v argument.0
    push.v argument.2
    callv 1
    ret.v
)";
enum
{
    kSiteRead,
    kSiteStore,
    kSiteCall,
    kSiteInc,
    kSiteDouble,
    kSiteChain,
    kSiteCallWithThis // argument 2 called with argument 0 as this and argument 1 as its argument
};
constexpr double kSiteUndefined = -1e300;

struct SSiteFunction
{
    SSiteFunction(int index, const char* name)
    {
        script.m_pCode = new CCode(index, 1);
        script.m_pName = String_Dup(name);
    }
    CScript script;
};

class VMMemberSites : public JSRuntimeTest
{
protected:
    bool DeferRealm() const override { return true; }
    void SetUp() override
    {
        JSRuntimeTest::SetUp();
        m_program = std::make_unique<CVMProgram>(kSiteProgram, 0x8000);
        ASSERT_TRUE(m_program->Ok()) << m_program->Error();
        MakeRealm();
        m_incHolder = std::make_unique<SSiteFunction>(kSiteInc, "inc");
        m_doubleHolder = std::make_unique<SSiteFunction>(kSiteDouble, "dbl");
        m_inc = JS_NewScriptFunction(&m_incHolder->script);
        m_double = JS_NewScriptFunction(&m_doubleHolder->script);
        // a = {m: 1} over the prototype p = {m: 7}; b = {x, y, m: 2} lays its members out otherwise.
        m_prototype = JS_NewPlainObject();
        JS_SetMemberReal(m_prototype, "m", 7, JS_ATTR_ALL);
        m_a = JS_NewPlainObject();
        m_a->m_pPrototype = m_prototype;
        JS_SetMemberReal(m_a, "m", 1, JS_ATTR_ALL);
        m_b = JS_NewPlainObject();
        JS_SetMemberReal(m_b, "x", 0, JS_ATTR_ALL);
        JS_SetMemberReal(m_b, "y", 0, JS_ATTR_ALL);
        JS_SetMemberReal(m_b, "m", 2, JS_ATTR_ALL);
    }

    // The number code answers for the object and the value (kSiteUndefined for undefined).
    double Run(int code, TKObjectBase* object, double value)
    {
        RValue args[2] = {JSObj(object), JSNum(value)};
        RValue result = m_program->Run(code, 2, args);
        const double answer = result.Kind() == KIND_UNDEFINED ? kSiteUndefined : result.val;
        RValue_Release(&result);
        return answer;
    }
    static double Own(TKObjectBase* object)
    {
        RValue* cell = object->FindVar("m");
        return cell != nullptr && cell->Kind() == KIND_REAL ? cell->val : kSiteUndefined;
    }

    std::unique_ptr<CVMProgram> m_program;
    // Made once the program is loaded: a code object reads its entry from the program.
    std::unique_ptr<SSiteFunction> m_incHolder;
    std::unique_ptr<SSiteFunction> m_doubleHolder;
    CScriptRef* m_inc = nullptr;
    CScriptRef* m_double = nullptr;
    TKObjectBase* m_prototype = nullptr;
    TKObjectBase* m_a = nullptr;
    TKObjectBase* m_b = nullptr;
};

// The steps run in order on the same sites: each one's change is made, then its code runs.
struct SSiteStep
{
    const char* what;
    std::function<void()> change;
    int code;
    TKObjectBase* const* object;
    double value;
    double expected;
};

void RunSiteSteps(const std::vector<SSiteStep>& steps, const std::function<double(int, TKObjectBase*, double)>& run)
{
    for (const SSiteStep& step : steps)
    {
        if (step.change) step.change();
        EXPECT_EQ(run(step.code, *step.object, step.value), step.expected) << step.what;
        EXPECT_FALSE(JS_ExceptionPending) << step.what;
    }
}
} // namespace

TEST_F(VMMemberSites, ReadsAndStoresFollowTheObjectAndItsMembers)
{
    auto run = [this](int code, TKObjectBase* object, double value) { return Run(code, object, value); };
    const std::vector<SSiteStep> steps = {
        {"first read", nullptr, kSiteRead, &m_a, 0, 1},
        {"repeat read", nullptr, kSiteRead, &m_a, 0, 1},
        {"value replaced", [this] { JS_SetMemberReal(m_a, "m", 5, JS_ATTR_ALL); }, kSiteRead, &m_a, 0, 5},
        {"member added", [this] { JS_SetMemberReal(m_a, "n", 9, JS_ATTR_ALL); }, kSiteRead, &m_a, 0, 5},
        {"another layout", nullptr, kSiteRead, &m_b, 0, 2},
        {"first layout again", nullptr, kSiteRead, &m_a, 0, 5},
        {"own member removed: the prototype's", [this] { JS_DeleteProperty(m_a, "m", false); }, kSiteRead, &m_a, 0, 7},
        {"added again", [this] { JS_SetMemberReal(m_a, "m", 11, JS_ATTR_ALL); }, kSiteRead, &m_a, 0, 11},
        {"other member removed", [this] { JS_DeleteProperty(m_a, "n", false); }, kSiteRead, &m_a, 0, 11},
        {"store, then read", nullptr, kSiteStore, &m_a, 20, 20},
        {"store into another layout", nullptr, kSiteStore, &m_b, 21, 21},
        {"store after a read elsewhere", nullptr, kSiteStore, &m_a, 22, 22},
        {"store after the member went", [this] { JS_DeleteProperty(m_a, "m", false); }, kSiteStore, &m_a, 23, 23},
    };
    RunSiteSteps(steps, run);
    EXPECT_EQ(Own(m_a), 23);
    EXPECT_EQ(Own(m_b), 21);
    EXPECT_EQ(Own(m_prototype), 7);
    EXPECT_EQ(m_Errors.Text(), "");
}

TEST_F(VMMemberSites, MethodCallsRunTheFunctionTheObjectHoldsNow)
{
    auto run = [this](int code, TKObjectBase* object, double value) { return Run(code, object, value); };
    const std::vector<SSiteStep> steps = {
        {"a.m is inc", [this] { JS_SetMemberObject(m_a, "m", m_inc, JS_ATTR_ALL); }, kSiteCall, &m_a, 3, 4},
        {"repeat call", nullptr, kSiteCall, &m_a, 4, 5},
        {"another layout holding dbl", [this] { JS_SetMemberObject(m_b, "m", m_double, JS_ATTR_ALL); }, kSiteCall, &m_b,
         3, 6},
        {"first object again", nullptr, kSiteCall, &m_a, 3, 4},
        {"function replaced", [this] { JS_SetMemberObject(m_a, "m", m_double, JS_ATTR_ALL); }, kSiteCall, &m_a, 3, 6},
        {"own member removed: the prototype's",
         [this]
         {
             JS_DeleteProperty(m_a, "m", false);
             JS_SetMemberObject(m_prototype, "m", m_inc, JS_ATTR_ALL);
         },
         kSiteCall, &m_a, 3, 4},
        {"members added before it comes back",
         [this]
         {
             JS_SetMemberReal(m_a, "p", 0, JS_ATTR_ALL);
             JS_SetMemberObject(m_a, "m", m_double, JS_ATTR_ALL);
         },
         kSiteCall, &m_a, 5, 10},
    };
    RunSiteSteps(steps, run);
    EXPECT_EQ(m_Errors.Text(), "");
}

// A read of a member of the object a member read gave finds the member of its own name: the inner object's m, not
// the member of the name read before it.
TEST_F(VMMemberSites, AChainedReadTakesEachMemberByItsOwnName)
{
    TKObjectBase* inner = JS_NewPlainObject();
    JS_SetMemberReal(inner, "n", 9, JS_ATTR_ALL);
    JS_SetMemberReal(inner, "m", 5, JS_ATTR_ALL);
    JS_SetMemberObject(m_a, "n", inner, JS_ATTR_ALL);
    EXPECT_EQ(Run(kSiteChain, m_a, 0), 5);
    EXPECT_EQ(Run(kSiteChain, m_a, 0), 5); // through the sites' caches
    EXPECT_EQ(m_Errors.Text(), "");
}

// A store of a plain number of another kind into a member holding a number gives the member the stored kind and
// value, for each kind in turn on the same site.
TEST_F(VMMemberSites, AStoreGivesTheMemberTheStoredKind)
{
    const RValue values[] = {MakeInt64(5000000000ll), MakeBool(true), MakeInt32(-3), MakeReal(2.5)};
    for (const RValue& value : values)
    {
        RValue args[2] = {JSObj(m_a), value};
        RValue result = m_program->Run(kSiteStore, 2, args);
        EXPECT_EQ(result.Kind(), value.Kind());
        EXPECT_EQ(result.v64, value.v64) << value.Kind();
        RValue* cell = m_a->FindVar("m");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Kind(), value.Kind());
        EXPECT_EQ(cell->v64, value.v64) << value.Kind();
        RValue_Release(&result);
    }
    EXPECT_EQ(m_Errors.Text(), "");
}

// A script function called with a value that is not an object as its this runs on that value's object form; the
// call lets go of the this value it took from the stack, so the caller's string is held afterwards by the caller and
// by the string object made for the call alone.
TEST_F(VMMemberSites, ACallLetsGoOfItsThisValue)
{
    RValue args[3] = {JSStr("text"), JSNum(3), JSObj(m_inc)};
    ASSERT_EQ(args[0].Kind(), KIND_STRING);
    RValue result = m_program->Run(kSiteCallWithThis, 3, args);
    EXPECT_EQ(result.Kind(), KIND_REAL);
    EXPECT_EQ(result.val, 4);
    EXPECT_EQ(args[0].pString->m_Refs, 2);
    EXPECT_FALSE(JS_ExceptionPending);
    EXPECT_EQ(m_Errors.Text(), "");
    RValue_Release(&result);
    RValue_Release(&args[0]);
}
