// A String object answers its character indices as its own read-only members before anything made its index
// members, whatever its prototypes hold under the same names, through every lookup: the interpreter's member reads
// and stores, [[Get]], hasOwnProperty, getOwnPropertyDescriptor and [[Put]].
#include "Javascript/JSFixture.h"
#include "VM/VMProgram.h"

#include "Files/Code/Builtins.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_ObjectFunctions.h"
#include "Files/Javascript/JS_PropertyAccess.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Runner/HeaderChunk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Argument 0 is the container; each code reads or stores member "0" or "1" of it through the interpreter.
const char* const kProgram = R"(
.code read0
    push.v argument.0
    push.v -9.0
    ret.v
.code read1
    push.v argument.0
    push.v -9.1
    ret.v
.code store0
    push.s "z"
    conv.s.v
    push.v argument.0
    pop.v.v -9.0
    push.v argument.0
    push.v -9.0
    ret.v
.code store1
    push.s "z"
    conv.s.v
    push.v argument.0
    pop.v.v -9.1
    push.v argument.0
    push.v -9.1
    ret.v
)";

int g_SetterCalls = 0;
TK_BUILTIN(PrototypeGetter)
{
    RValue_SetString(&result, "g");
}
TK_BUILTIN(PrototypeSetter)
{
    g_SetterCalls++;
}

// A value as text: a string's own text, "undefined", or ToString's text.
std::string Show(const RValue& value)
{
    if (value.Kind() == KIND_STRING) return JS_StringText(&value);
    if (value.Kind() == KIND_UNDEFINED || value.Kind() == KIND_UNSET) return "undefined";
    return JSText(value);
}

class StringIndexMembers : public JSRuntimeTest
{
protected:
    bool DeferRealm() const override { return true; }
    void SetUp() override
    {
        JSRuntimeTest::SetUp();
        m_program = std::make_unique<CVMProgram>(kProgram);
        MakeRealm();
        JS_InitString();
        m_savedObjectModel = g_GameHeader.ecmaScript;
        g_GameHeader.ecmaScript = true; // primitives are read through their object forms
    }
    void TearDown() override
    {
        g_GameHeader.ecmaScript = m_savedObjectModel;
        JSRuntimeTest::TearDown();
    }

    // Runs a code of the program with the container as argument 0; the result as text.
    std::string RunOn(int code, RValue container)
    {
        RValue r = m_program->Run(code, 1, &container);
        std::string shown = Show(r);
        RValue_Release(&r);
        return shown;
    }
    static TKObjectBase* NewString(const char* text)
    {
        RValue value = JSStr(text);
        TKObjectBase* object = JS_NewStringObject(&value);
        RValue_Release(&value);
        return object;
    }
    static std::string Member(TKObjectBase* object, const char* name)
    {
        RValue out;
        JS_GetPropertyValue(object, &out, name);
        std::string shown = Show(out);
        RValue_Release(&out);
        return shown;
    }

    std::unique_ptr<CVMProgram> m_program;
    bool m_savedObjectModel = false;
};
} // namespace

TEST_F(StringIndexMembers, IndicesAnswerBeforeThePrototypesAndStayReadOnly)
{
    // A prototype member under an index name: a value on Object.prototype or String.prototype, or an accessor.
    RValue x = JSStr("x"), y = JSStr("y");
    RValue pair = JSObj(JS_MakeBuiltinAccessorPair(PrototypeGetter, PrototypeSetter));
    const struct
    {
        const char* what;
        TKObjectBase* prototype;
        const char* name;
        const RValue* member;
        char character; // of "ab" at the index
    } prototypes[] = {
        {"Object.prototype[0] = 'x'", g_JSPrototypes.object, "0", &x, 'a'},
        {"String.prototype['1'] = 'y'", g_JSPrototypes.string, "1", &y, 'b'},
        {"an accessor on Object.prototype[0]", g_JSPrototypes.object, "0", &pair, 'a'},
    };
    // Each lookup on a new String object of "ab" shows what it found; "$" in the expectation stands for the
    // character.
    const struct
    {
        const char* what;
        std::function<std::string(TKObjectBase* s, const char* name)> look;
        const char* expected;
    } lookups[] = {
        {"interpreter member read",
         [&](TKObjectBase* s, const char* name) { return RunOn(name[0] == '0' ? 0 : 1, JSObj(s)); }, "$"},
        {"interpreter member read of a primitive",
         [&](TKObjectBase*, const char* name)
         {
             RValue text = JSStr("ab");
             std::string shown = RunOn(name[0] == '0' ? 0 : 1, text);
             RValue_Release(&text);
             return shown;
         },
         "$"},
        {"interpreter member store",
         [&](TKObjectBase* s, const char* name)
         { return RunOn(name[0] == '0' ? 2 : 3, JSObj(s)) + " setter calls " + std::to_string(g_SetterCalls); },
         "$ setter calls 0"},
        {"[[Get]] and in", [&](TKObjectBase* s, const char* name) { return Member(s, name); }, "$"},
        {"hasOwnProperty",
         [&](TKObjectBase* s, const char* name)
         { return JSCallText(F_JS_Object_prototype_hasOwnProperty, s, {JSStr(name)}); },
         "true"},
        {"getOwnPropertyDescriptor",
         [&](TKObjectBase* s, const char* name)
         {
             RValue descriptor = JSCall(F_JS_Object_getOwnPropertyDescriptor, nullptr, {JSObj(s), JSStr(name)});
             if (descriptor.Kind() != KIND_OBJECT) return Show(descriptor);
             return Member(descriptor.pObj, "value") + " writable " + Member(descriptor.pObj, "writable") +
                    " enumerable " + Member(descriptor.pObj, "enumerable") + " configurable " +
                    Member(descriptor.pObj, "configurable");
         },
         "$ writable false enumerable true configurable false"},
        {"[[Put]]",
         [&](TKObjectBase* s, const char* name)
         {
             RValue z = JSStr("z");
             const int stored = JS_PutProperty(s, &z, name, false);
             RValue_Release(&z);
             return std::to_string(stored) + " " + Member(s, name) + " setter calls " + std::to_string(g_SetterCalls);
         },
         "0 $ setter calls 0"},
    };
    for (const auto& p : prototypes)
    {
        JS_SetMember(p.prototype, p.name, p.member, JS_ATTR_ALL);
        for (const auto& l : lookups)
        {
            g_SetterCalls = 0;
            std::string expected = l.expected;
            if (const size_t at = expected.find('$'); at != std::string::npos) expected[at] = p.character;
            EXPECT_EQ(l.look(NewString("ab"), p.name), expected) << p.what << ", " << l.what;
        }
        EXPECT_TRUE(JS_DeleteProperty(p.prototype, p.name, false));
    }
    RValue_Release(&x);
    RValue_Release(&y);

    // Index members made after the internal UTF-16 copy was replaced still count the text the object was made with.
    TKObjectBase* replaced = NewString("ab");
    JS_SetMemberReal(replaced, "[[PrimitiveValue_UTF16]]", 5, 0);
    std::vector<std::string> names;
    JS_ForEachOwnProperty(replaced, true, [&](const RValue& name) { names.push_back(JS_StringText(&name)); });
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
}
