// The routine behind layer_remove_instance takes an instance off a layer of the played room (the name itself is not
// registered: scripts cannot call it), and layer_add_instance puts an instance whose layer is gone onto the layer it
// names; with no room being played the element queries say so.
#include "Room/LayerBuiltinFixture.h"

#include "Files/Function/Function_LayerBuiltins.h"

namespace
{
// Instance layers 7 (depth 0: instances 100001 and 100002) and 8 (depth 50, empty).
class LayerInstanceCalls : public LayerBuiltinTest
{
protected:
    void SetUp() override
    {
        LayerBuiltinTest::SetUp();
        SGDRoom r;
        r.name = "rm_instances";
        r.formatLevel = 2;
        SGDLayer first = MakeDataLayer(7, 2, 0, "First");
        first.instanceIds = {100001, 100002};
        SGDLayer second = MakeDataLayer(8, 2, 50, "Second");
        r.layers = {first, second};
        SGDRoomInstance a, b;
        a.id = 100001;
        b.id = 100002;
        r.instances = {a, b};
        m_room = Enter({r});
        ASSERT_NE(m_room, nullptr);
    }

    // Calls the routine as the registry would, with the layer as a number or a name and the instance id.
    static void Remove(const SLayerArg& layer, int instance)
    {
        RValue args[2] = {MakeReal(layer.real), MakeReal(instance)};
        if (layer.text != nullptr) RValue_SetString(&args[0], layer.text);
        RValue result = MakeReal(-999);
        F_LayerRemoveInstance(result, nullptr, nullptr, 2, args);
        RValue_Release(&result);
        RValue_Release(&args[0]);
    }

    CRoom* m_room = nullptr;
};
} // namespace

TEST_F(LayerInstanceCalls, RemoveTakesTheInstanceOffItsLayer)
{
    CInstance* a = Instance_Find(100001);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->m_onLayer);
    ASSERT_EQ(Layer_FindById(m_room, 7)->m_elementCount, 2);
    int id = -1;
    EXPECT_FALSE(Builtin_FindByName("layer_remove_instance", &id));

    // A layer the instance is not on changes nothing but is said on the debug console; an instance that does not
    // exist changes nothing.
    Remove(8, 100001);
    const std::string notOn = "Layer system integrity compromised, instance 100001 not on layer 8\n";
    EXPECT_EQ(Debug(), notOn);
    Remove(7, 123456);
    EXPECT_TRUE(a->m_onLayer);
    EXPECT_EQ(Layer_FindById(m_room, 7)->m_elementCount, 2);

    Remove("first", 100001);
    EXPECT_FALSE(a->m_onLayer);
    EXPECT_EQ(a->m_layerId, -1);
    EXPECT_EQ(Layer_FindById(m_room, 7)->m_elementCount, 1);
    EXPECT_EQ(Real("layer_has_instance", {7, 100001}), -1);
    EXPECT_EQ(Real("layer_has_instance", {7, 100002}), 1);
    EXPECT_EQ(LastError(), "");

    // A layer that does not exist: nothing changes and nothing is said.
    Remove("nowhere", 100002);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Debug(), notOn);
    EXPECT_EQ(Real("layer_has_instance", {7, 100002}), 1);
}

TEST_F(LayerInstanceCalls, AnInstanceWhoseLayerIsGoneJoinsTheLayerNamed)
{
    CInstance* a = Instance_Find(100001);
    ASSERT_NE(a, nullptr);
    Remove(7, 100001);
    // As it stands when its layer went without it: still marked as on a layer, under an id no layer has.
    a->m_onLayer = true;
    a->m_layerId = 999;
    Real("layer_add_instance", {8, 100001});
    EXPECT_TRUE(a->m_onLayer);
    EXPECT_EQ(a->m_layerId, 8);
    EXPECT_EQ(a->m_depth, 50.0f);
    EXPECT_EQ(Real("layer_has_instance", {8, 100001}), 1);
    EXPECT_EQ(Layer_FindById(m_room, 8)->m_elementCount, 1);
    EXPECT_EQ(LastError(), "");
}

namespace
{
using LayerQueriesWithoutRoom = LayerBuiltinTest;
} // namespace

// With no room being played the element queries say the room is invalid, each by its own name, and answer -1.
TEST_F(LayerQueriesWithoutRoom, EachSaysTheRoomIsInvalid)
{
    ASSERT_EQ(g_CurrentRoom, nullptr);
    const struct
    {
        const char* name;
        std::vector<SLayerArg> args;
    } cases[] = {
        {"layer_get_element_layer", {5}},
        {"layer_get_element_type", {5}},
        {"layer_element_move", {5, 7}},
    };
    for (const auto& c : cases)
    {
        Clear();
        EXPECT_EQ(Real(c.name, c.args), -1) << c.name;
        EXPECT_EQ(Debug(), std::string(c.name) + "() - room is invalid\n");
    }
}
