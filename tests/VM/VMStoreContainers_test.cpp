// Stores, deletes and reads through a container on the stack (targets -9 and -10): a delete is decided by the
// object's delete hook, a container that holds no object is a TypeError, a delete through an unset one a
// ReferenceError, with the object model on an unset value is never stored, and a text, number or boolean is read by
// key through its wrapper object.
#include "VM/VMProgram.h"

#include "Code/ValueFixture.h"
#include "Files/Base/OwnerStack.h"
#include "Files/Code/VMVariableRef.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Run/RunState.h"
#include "Files/Variable/VariableNames.h"
#include "support/JSTestRealm.h"

#include <gtest/gtest.h>

namespace
{
// Argument 0 is the container, argument 1 the key, argument 2 the value stored.
const char* const kProgram = R"(
.code delete_member
    push.v argument.0
    pop.v.del -9.m
    ret.v
.code delete_key
    push.v argument.1
    push.v argument.0
    pop.v.del -10.m
    ret.v
.code store_member
    push.v argument.2
    push.v argument.0
    pop.v.v -9.m
    push.d 1
    conv.d.v
    ret.v
.code store_key
    push.v argument.2
    push.v argument.1
    push.v argument.0
    pop.v.v -10.m
    push.d 1
    conv.d.v
    ret.v
.code read_key
    push.v argument.1
    push.v argument.0
    push.v -10.m
    ret.v
.code read_member
    push.v argument.0
    push.v -9.m
    ret.v
)";
enum
{
    kDeleteMember,
    kDeleteKey,
    kStoreMember,
    kStoreKey,
    kReadKey,
    kReadMember
};

class VMStoreContainers : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedObjectModel = g_GameHeader.ecmaScript;
        g_GameHeader.ecmaScript = true;
        ASSERT_TRUE(m_program.Ok()) << m_program.Error();
        // Loading the program registers the built-ins, whose set-up reports to the console: only what runs counts.
        m_errors.Clear();
        m_object = JS_NewPlainObject();
        JS_SetMemberReal(m_object, "m", 3, JS_ATTR_ALL);
        JS_SetMemberReal(m_object, "n", 4, 0); // not configurable
        m_caller = JS_NewPlainObject();
    }
    void TearDown() override
    {
        BadReferenceSwitch = false;
        g_GameHeader.ecmaScript = m_savedObjectModel;
    }

    // Runs a code with the container, the key and the value as its arguments.
    RValue Run(int code, RValue container, const char* key = "m", RValue value = MakeReal(5))
    {
        RValue args[3] = {container, RValue(), value};
        RValue_SetString(&args[1], key);
        RValue r = m_program.Run(code, 3, args);
        RValue_Release(&args[1]);
        return r;
    }
    RValue Object() const
    {
        RValue value;
        value.kind = KIND_OBJECT;
        value.pObj = m_object;
        return value;
    }
    double Member(const char* name) { return m_object->FindVar(name)->val; }

    ErrorCapture m_errors;
    CVMProgram m_program{kProgram};
    CJSTestRealm m_realm;
    TKObjectBase* m_object = nullptr;
    TKObjectBase* m_caller = nullptr;
    bool m_savedObjectModel = false;
};
} // namespace

TEST_F(VMStoreContainers, ADeleteGivesTheDeleteHooksAnswer)
{
    RValue r = Run(kDeleteMember, Object());
    EXPECT_EQ(r.Kind(), KIND_BOOL);
    EXPECT_EQ(r.val, 1);
    EXPECT_FALSE(m_object->HasOwnVar("m"));
    // A property that is not configurable stays.
    r = Run(kDeleteKey, Object(), "n");
    EXPECT_EQ(r.Kind(), KIND_BOOL);
    EXPECT_EQ(r.val, 0);
    EXPECT_EQ(Member("n"), 4);
    EXPECT_EQ(m_errors.Text(), "");
    // An object reference that is null deletes nothing.
    RValue none;
    none.kind = KIND_OBJECT;
    none.pObj = nullptr;
    for (int code : {kDeleteMember, kDeleteKey})
    {
        r = Run(code, none);
        EXPECT_EQ(r.Kind(), KIND_REAL) << code;
        EXPECT_EQ(r.val, 0) << code;
    }
}

TEST_F(VMStoreContainers, AContainerThatHoldsNoObjectIsATypeError)
{
    struct SCase
    {
        int code;
        const char* text;
    };
    const SCase cases[] = {
        {kStoreMember, "TypeError: Variable <unknown_object>.m("},
        {kDeleteMember, "TypeError: Variable <unknown_object>.m("},
        {kStoreKey, "TypeError: Variable <unknown_object>["},
        {kDeleteKey, "TypeError: Variable <unknown_object>["},
    };
    for (const SCase& c : cases)
    {
        m_errors.Clear();
        Run(c.code, MakeReal(2));
        EXPECT_TRUE(m_errors.Contains(c.text)) << c.code << ": " << m_errors.Text();
    }
    // Tolerated, a store does nothing and a delete gives real 0.
    BadReferenceSwitch = true;
    m_errors.Clear();
    for (const SCase& c : cases)
    {
        RValue r = Run(c.code, MakeReal(2));
        EXPECT_EQ(r.Kind(), KIND_REAL) << c.code;
        EXPECT_EQ(r.val, c.code == kStoreMember || c.code == kStoreKey ? 1 : 0) << c.code;
    }
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(VMStoreContainers, ADeleteThroughAnUnsetContainerIsAReferenceError)
{
    for (int code : {kDeleteMember, kDeleteKey})
    {
        m_errors.Clear();
        Run(code, MakeKind(KIND_UNSET));
        EXPECT_TRUE(m_errors.Contains("ReferenceError: Cannot find variable to delete")) << code << m_errors.Text();
    }
}

TEST_F(VMStoreContainers, AnUnsetValueIsNotStored)
{
    Run(kStoreMember, Object(), "m", MakeKind(KIND_UNSET));
    EXPECT_TRUE(m_errors.Contains("ReferenceError: Attempting to set variable m to an invalid value"))
        << m_errors.Text();
    EXPECT_EQ(Member("m"), 3);
    // Without the object model the store goes on.
    g_GameHeader.ecmaScript = false;
    m_errors.Clear();
    Run(kStoreMember, Object(), "m", MakeKind(KIND_UNSET));
    EXPECT_FALSE(m_errors.Contains("invalid value")) << m_errors.Text();
}

TEST_F(VMStoreContainers, APrimitiveIsReadByKeyThroughItsWrapper)
{
    RValue text;
    RValue_SetString(&text, "ab");
    struct SCase
    {
        RValue container;
        const char* key;
        uint32_t kind;
        const char* text; // the string read, or nullptr
        double value;     // the number read otherwise
    };
    const SCase cases[] = {
        {text, "0", KIND_STRING, "a", 0},
        {text, "1", KIND_STRING, "b", 0},
        {text, "length", KIND_REAL, nullptr, 2},
        {text, "2", KIND_UNDEFINED, nullptr, 0},
        {MakeReal(5), "m", KIND_UNDEFINED, nullptr, 0},
        {Object(), "m", KIND_REAL, nullptr, 3},
    };
    for (const SCase& c : cases)
    {
        RValue r = Run(kReadKey, c.container, c.key);
        ASSERT_EQ(r.Kind(), c.kind) << c.key;
        if (c.text != nullptr)
        {
            EXPECT_EQ(TextOf(r), c.text) << c.key;
        }
        else if (c.kind == KIND_REAL)
        {
            EXPECT_EQ(r.val, c.value) << c.key;
        }
        RValue_Release(&r);
    }
    EXPECT_EQ(m_errors.Text(), "");
    RValue_Release(&text);
}

TEST_F(VMStoreContainers, AStoreIntoAnOwnMemberKeepsItsAttributes)
{
    // The member m before the store (a number with its attributes, or a text), whether the object takes new members,
    // and what m holds after a number of each kind is stored.
    struct SCase
    {
        const char* label;
        uint32_t flags;
        bool text;
        bool extensible;
        bool deleted;
        RValue value;
        uint32_t kind;
        double expected;
        uint32_t flagsAfter;
    };
    const SCase cases[] = {
        {"writable, not enumerable", JS_WRITABLE, false, true, false, MakeReal(5), KIND_REAL, 5, JS_WRITABLE},
        {"read-only", JS_ENUMERABLE | JS_CONFIGURABLE, false, true, false, MakeReal(5), KIND_REAL, 3,
         JS_ENUMERABLE | JS_CONFIGURABLE},
        {"a text", JS_ATTR_METHOD, true, true, false, MakeReal(5), KIND_REAL, 5, JS_ATTR_METHOD},
        {"a bool into an object that takes no new members", JS_WRITABLE, false, false, false, MakeBool(true), KIND_BOOL,
         1, JS_WRITABLE},
        {"a 64-bit int", JS_WRITABLE, false, true, false, MakeInt64(7), KIND_INT64, 7, JS_WRITABLE},
        // Deleted, the member comes back with every attribute.
        {"deleted", JS_WRITABLE, false, true, true, MakeReal(5), KIND_REAL, 5, JS_ATTR_ALL},
    };
    for (const SCase& c : cases)
    {
        TKObjectBase* object = JS_NewPlainObject();
        if (c.text)
            JS_SetMemberString(object, "m", "three", c.flags);
        else
            JS_SetMemberReal(object, "m", 3, c.flags);
        if (!c.extensible) object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
        if (c.deleted) object->RemoveVar(Code_Variable_FindSlot(object, "m"));
        m_object = object;
        // The store names the object as the owner for its own time only: the caller's owner is on top after it.
        VM_PushOwner(m_caller);
        const int depth = VM_OwnerStackDepth();
        EXPECT_EQ(Run(kStoreMember, Object(), "m", c.value).val, 1) << c.label;
        EXPECT_EQ(VM_OwnerStackDepth(), depth) << c.label;
        EXPECT_EQ(VM_CurrentOwner(), m_caller) << c.label;
        VM_PopOwner();
        const RValue* cell = object->FindVar("m");
        ASSERT_NE(cell, nullptr) << c.label;
        EXPECT_EQ(cell->Kind(), c.kind) << c.label;
        EXPECT_EQ(c.kind == KIND_INT64 ? static_cast<double>(cell->v64) : cell->val, c.expected) << c.label;
        EXPECT_EQ(cell->flags, c.flagsAfter) << c.label;
    }
    EXPECT_EQ(m_errors.Text(), "");
}

// A member read through undefined is a TypeError, through a value never set a ReferenceError.
TEST_F(VMStoreContainers, AMemberReadThroughNoObjectThrowsByWhatItWas)
{
    const struct
    {
        RValueKind kind;
        const char* text;
    } cases[] = {{KIND_UNDEFINED, "TypeError: Variable <unknown_object>.m("},
                 {KIND_UNSET, "ReferenceError: Variable <unknown_object>.m("}};
    for (const auto& c : cases)
    {
        m_errors.Clear();
        Run(kReadMember, MakeKind(c.kind));
        EXPECT_TRUE(m_errors.Contains(c.text)) << c.kind << ": " << m_errors.Text();
    }
}
