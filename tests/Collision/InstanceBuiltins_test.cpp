// The instance built-ins outside a running game: results in the instance-reference mode, and instance_sprite.
#include "Collision/GameBuiltinsFixture.h"

#include "Code/ValueFixture.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Runner/HeaderChunk.h"

#include <vector>

namespace
{
class InstanceBuiltins : public GameBuiltinsTest
{
protected:
    void TearDown() override
    {
        g_GameHeader.ecmaScript = false;
        GameBuiltinsTest::TearDown();
    }

    static RValue CallRaw(const char* name, CInstance* self, std::vector<double> arguments)
    {
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        return Test_CallBuiltinValue(name, std::vector<TTestArg>(arguments.begin(), arguments.end()), self);
    }
};
} // namespace

// With the reference mode on, creation and instance_find give the instance itself (a null reference for none);
// the typed entry and the other finders still give ids.
TEST_F(InstanceBuiltins, ReferenceModeGivesInstances)
{
    const int object = MakeObject(m_sprite);
    g_GameHeader.ecmaScript = true;
    const RValue made = CallRaw("instance_create_depth", nullptr, {10, 20, 0, static_cast<double>(object)});
    ASSERT_EQ(made.Kind(), KIND_OBJECT);
    auto* instance = static_cast<CInstance*>(made.pObj);
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->m_x, 10.0f);

    const RValue found = CallRaw("instance_find", nullptr, {static_cast<double>(object), 0});
    EXPECT_EQ(found.Kind(), KIND_OBJECT);
    EXPECT_EQ(found.pObj, instance);
    const RValue none = CallRaw("instance_find", nullptr, {static_cast<double>(object), 1});
    EXPECT_EQ(none.Kind(), KIND_OBJECT);
    EXPECT_EQ(none.pObj, nullptr);
    {
        ErrorCapture errors;
        const RValue missing = CallRaw("instance_create", nullptr, {0, 0, 99});
        EXPECT_EQ(missing.Kind(), KIND_OBJECT);
        EXPECT_EQ(missing.pObj, nullptr);
        EXPECT_TRUE(errors.Contains("Creating instance for non-existing object: 99"));
    }

    const int direct = F_InstanceCreate_Direct(0, 0, object);
    EXPECT_NE(Instance_Find(direct), nullptr);
    EXPECT_EQ(Call("instance_nearest", nullptr, {10, 20, static_cast<double>(object)}), instance->m_id);
}

TEST_F(InstanceBuiltins, InstanceSpriteAndChange)
{
    const int object = MakeObject(m_sprite);
    const int other = MakeObject(m_sprite);
    CInstance* self = Add(object, 0, 0);
    const int sprite = MakeSprite(8, 8, 0, 0, 0);
    Call("instance_sprite", self, {static_cast<double>(sprite)});
    EXPECT_EQ(self->m_spriteIndex, sprite);
    {
        ErrorCapture errors;
        Call("instance_sprite", self, {77});
        EXPECT_EQ(self->m_spriteIndex, sprite);
        EXPECT_TRUE(errors.Contains("Setting instance to non-existing sprite: 77"));
        Call("instance_change", self, {88, 0});
        EXPECT_TRUE(errors.Contains("Asking to change into non-existing object: 88"));
        EXPECT_FALSE(errors.Contains("FATAL")) << errors.Text(); // reported, and the game goes on
    }
    Call("instance_change", self, {static_cast<double>(other), 0});
    EXPECT_EQ(self->m_objectIndex, other);
    // Changed this step: counted for the new object before the lists follow.
    EXPECT_EQ(Call("instance_number", nullptr, {static_cast<double>(other)}), 1.0);
}
