// A method made of a script: the script it calls and the instance it is bound to, which its calls take as self.
#include "Function/MathMiscFixture.h"
#include "tests/Object/ObjectFixture.h"

#include "Files/Base/ScriptRef.h"
#include "Files/Code/Code.h"
#include "Files/Function/Function_Type.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script.h"
#include "gamedata/ScriptWriter.h"

#include <memory>

namespace
{
constexpr int kCodeIndex = 41;

class MethodBinding : public MathMiscTestOn<ObjectModelTest>
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Objects = std::make_unique<CObjectImage>(std::vector<std::optional<SGDObject>>{MakeObject("obj_a")});
        ASSERT_TRUE(m_Objects->Load());
        // A script chunk of one script, given the code object of its code index as a game without compiled code has.
        CGameDataWriter writer;
        GD_WriteScripts(writer, {SGDScript{"scr_method", kCodeIndex}});
        m_image = writer.Build();
        m_savedView = g_GameFile.view;
        g_GameFile.view = {m_image.data(), m_image.size()};
        const uint32_t offset = writer.ChunkDataOffset("SCPT");
        ASSERT_TRUE(
            Script_Load(m_image.data() + offset, static_cast<uint32_t>(m_image.size()) - offset, m_image.data()));
        m_script = Script_Data(0);
        ASSERT_NE(m_script, nullptr);
        m_script->m_pCode = new CCode(kCodeIndex, 1);
    }
    void TearDown() override
    {
        Script_Free();
        g_GameFile.view = m_savedView;
        MathMiscTestOn<ObjectModelTest>::TearDown();
    }

    // The method Method_Make gives for the target and the function value; the caller releases it.
    RValue Make(double target, double function, CInstance* self, CInstance* other = nullptr)
    {
        RValue t = MakeReal(target);
        RValue f = MakeReal(function);
        RValue method = MakeKind(KIND_UNDEFINED);
        Method_Make(method, self, other, &t, &f);
        return method;
    }

    std::vector<uint8_t> m_image;
    SGameImage m_savedView;
    CScript* m_script = nullptr;
    std::unique_ptr<CObjectImage> m_Objects;
};
} // namespace

TEST_F(MethodBinding, AScriptMethodIsBoundToTheTargetInstance)
{
    CInstance* self = Spawn(0, 100001);
    CInstance* other = Spawn(0, 100002);
    const struct
    {
        double target;
        CInstance* bound;
    } cases[] = {
        {-1, self},        // self
        {-2, other},       // other
        {100002, other},   // an instance id
        {100009, nullptr}, // an id no instance has: the method is unbound
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        RValue method = Make(c.target, kCodeIndex, self, other);
        ASSERT_EQ(method.Kind(), KIND_OBJECT);
        const auto* ref = static_cast<CScriptRef*>(method.pObj);
        EXPECT_EQ(ref->m_pScript, m_script);
        if (c.bound != nullptr)
        {
            EXPECT_EQ(ref->m_boundThis.Kind(), KIND_OBJECT);
            EXPECT_EQ(ref->m_boundThis.pObj, Instance_AsObject(c.bound));
        }
        else
            EXPECT_NE(ref->m_boundThis.Kind(), KIND_OBJECT);
        RValue_Release(&method);
    }
    // A code index of no script makes no method.
    RValue none = Make(-1, kCodeIndex + 1, self);
    EXPECT_EQ(none.Kind(), KIND_UNDEFINED);
}
