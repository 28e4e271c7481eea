// The layer built-ins and the built-ins over background, sprite and tile elements, in a writer-made room with a
// background, an instance, an assets and a tile layer.
#include "Room/LayerBuiltinFixture.h"

#include "Files/Run/PendingLists.h"

#include <map>
#include <string>

namespace
{
// Room 0 has background layer 10 (depth 500), instance layer 7 (depth 0: instances 100001 of object 0 and 100002 of
// object 1), assets layer 3 (depth 100: a tile, then the sprites "spr_first" and an unnamed one), tile layer 4 (depth
// -100); room 1 an instance layer 20 naming instance 100050.
SGDRoom LayeredRoom()
{
    SGDRoom r;
    r.name = "rm_layers";
    r.formatLevel = 2;
    SGDLayer background = MakeDataLayer(10, 1, 500, "Background");
    background.sprite = 3;
    SGDLayer instances = MakeDataLayer(7, 2, 0, "Instances");
    // The ids here must match those in r.instances below: the layer only names its instances, and
    // the room defines them.
    instances.instanceIds = {100001, 100002};
    SGDLayer assets = MakeDataLayer(3, 3, 100, "Assets");
    SGDRoomTile tile;
    tile.background = 2;
    // The region (1, 2, 16, 8) is read back by the TileElements test.
    tile.left = 1;
    tile.top = 2;
    tile.width = 16;
    tile.height = 8;
    assets.tiles = std::vector<SGDRoomTile>{tile};
    SGDLayerSprite first, second;
    // Only the first sprite gets a name, so it alone can be found by layer_sprite_get_id.
    first.name = "spr_first";
    first.sprite = 1;
    second.sprite = 2;
    assets.sprites = std::vector<SGDLayerSprite>{first, second};
    SGDLayer tiles = MakeDataLayer(4, 4, -100, "Tiles");
    tiles.tileSet = 0;
    tiles.width = 2;
    tiles.height = 2;
    // One entry for each cell of the map, 2 * 2 = 4.
    tiles.cells = {1, 2, 3, 0};
    // Listed here from depth 500 down to -100, but the played room keeps its layers by rising
    // depth, so layer_get_all starts with layer 4.
    r.layers = {background, instances, assets, tiles};
    SGDRoomInstance a, b;
    a.id = 100001;
    b.id = 100002;
    b.objectIndex = 1;
    r.instances = {a, b};
    return r;
}

// Each test starts in a freshly loaded room 0, with room 1 loaded but not played, so that it can
// serve as a target room. The pending and activation lists are globals that the tests count
// entries in, so they are emptied before and after.
class LayerBuiltins : public LayerBuiltinTest
{
protected:
    void SetUp() override
    {
        LayerBuiltinTest::SetUp();
        Run_ClearPendingLists();
        Run_ClearActivationList();
        SGDRoom other;
        other.name = "rm_other";
        other.formatLevel = 2;
        SGDLayer l = MakeDataLayer(20, 2, 0, "Other");
        l.instanceIds = {100050};
        other.layers = {l};
        m_room = Enter({LayeredRoom(), other});
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_room
        // unchecked.
        ASSERT_NE(m_room, nullptr);
        g_LastInstanceId = 200000; // instances made by the tests follow the room's own
    }
    void TearDown() override
    {
        Run_ClearPendingLists();
        Run_ClearActivationList();
        LayerBuiltinTest::TearDown();
    }

    // The id of the first element of a kind on a layer.
    int ElementOf(int layerId, int kind)
    {
        // The walk starts at the head, where new elements are put, so the newest of a kind is
        // found first. The layer must exist, as the lookup is not checked.
        for (CLayerElementBase* e = Layer_FindById(m_room, layerId)->m_pFirstElement; e != nullptr; e = e->m_pNext)
            if (e->m_type == kind) return e->m_id;
        return -1;
    }

    CRoom* m_room = nullptr;
};
} // namespace

TEST_F(LayerBuiltins, FindCreateAndNameLayers)
{
    // Layer names match whatever their case.
    EXPECT_EQ(Real("layer_get_id", {"tILES"}), 4);
    EXPECT_EQ(Real("layer_get_id", {"none"}), -1);
    // A number is read as the text of a name.
    const double five = Real("layer_create", {20, "5"});
    // 10 is the highest layer id in the data of room 0, so the new id cannot be one of the room's
    // own.
    EXPECT_GT(five, 10);
    // No layer has the id 5, so the answer can only come from the name "5".
    EXPECT_EQ(Real("layer_get_id", {5}), five);
    const double unnamed = Real("layer_create", {100});
    EXPECT_EQ(Real("layer_get_depth", {unnamed}), 100);
    EXPECT_EQ(Call("layer_get_name", {unnamed}).text, "");
    // The answer is the name as stored, not as spelled in the argument.
    EXPECT_EQ(Call("layer_get_name", {"assets"}).text, "Assets");
    EXPECT_EQ(Call("layer_get_name", {4}).text, "Tiles");

    // Two named layers at depth 100 in list order; an auto-created one there is left out.
    Layer_CreateAuto(m_room, 100);
    EXPECT_EQ(Call("layer_get_id_at_depth", {100}).array, (std::vector<double>{3, unnamed}));
    Layer_CreateAuto(m_room, 77);
    // Where the only layer at a depth is an auto-created one, the answer is an array holding -1,
    // not an empty array.
    EXPECT_EQ(Call("layer_get_id_at_depth", {77}).array, (std::vector<double>{-1}));
    // By depth the list runs -100, 0, 20, 100, 100, 500. At equal depth the later layer follows
    // the earlier, and both auto-created layers are left out.
    EXPECT_EQ(Call("layer_get_all").array, (std::vector<double>{4, 7, five, 3, unnamed, 10}));

    EXPECT_EQ(Real("layer_exists", {"assets"}), 1);
    // The answer is -1 even though the layer was found and removed, so success has to be checked
    // with layer_exists.
    EXPECT_EQ(Real("layer_destroy", {"Assets"}), -1);
    EXPECT_EQ(Real("layer_exists", {3}), 0);
    // Nothing above wrote to the debug console, not even the search for an unknown name.
    EXPECT_EQ(Debug(), "");
}

TEST_F(LayerBuiltins, LayerSettings)
{
    // The setter answers -1 on success too, so its effect is read back through the getter.
    EXPECT_EQ(Real("layer_set_visible", {4, 0}), -1);
    EXPECT_EQ(Real("layer_get_visible", {"tiles"}), 0);
    // Every setting gets a different value, so a setter writing to the wrong field would show in
    // the getters.
    Real("layer_x", {4, 2.5});
    Real("layer_y", {4, -3});
    Real("layer_hspeed", {4, 1.5});
    Real("layer_vspeed", {4, -0.5});
    Real("layer_shader", {4, 2});
    EXPECT_EQ(Real("layer_get_x", {4}), 2.5);
    EXPECT_EQ(Real("layer_get_y", {4}), -3);
    EXPECT_EQ(Real("layer_get_hspeed", {4}), 1.5);
    EXPECT_EQ(Real("layer_get_vspeed", {4}), -0.5);
    EXPECT_EQ(Real("layer_get_shader", {4}), 2);

    // A script makes the instance layer scripts run as.
    Layer_DestroyScriptInstance();
    // -1 stands for no script, and setting it creates no instance.
    Real("layer_script_end", {4, -1});
    EXPECT_EQ(LayerScriptInstance, nullptr);
    Real("layer_script_begin", {4, 3});
    EXPECT_NE(LayerScriptInstance, nullptr);
    EXPECT_EQ(Real("layer_get_script_begin", {4}), 3);
    EXPECT_EQ(Real("layer_get_script_end", {4}), -1);
}

TEST_F(LayerBuiltins, AddInstanceMovesItBetweenLayers)
{
    CInstance* a = Instance_Find(100001);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_layerId, 7);
    EXPECT_EQ(Real("layer_has_instance", {7, 100001}), 1);
    // The second argument may also be an object index: instance 100002 on this layer is of object
    // 1.
    EXPECT_EQ(Real("layer_has_instance", {7, 1}), 1); // object index
    EXPECT_EQ(Real("layer_has_instance", {4, 1}), -1);
    EXPECT_EQ(Real("layer_has_instance", {7, 5}), -1);
    EXPECT_EQ(Real("layer_has_instance", {7, 123456}), -1);
    // The debug text holds a single line, so of the three misses above only one was reported.
    EXPECT_EQ(Debug(), "layer_has_instance() - could not find specified instance\n");

    Real("layer_add_instance", {"Tiles", 100001});
    EXPECT_EQ(a->m_layerId, 4);
    // An instance takes over the depth of the layer it joins, here -100.
    EXPECT_EQ(a->m_depth, -100.0f);
    EXPECT_EQ(Real("layer_has_instance", {7, 100001}), -1);
    EXPECT_EQ(Real("layer_has_instance", {4, 100001}), 1);
    // The layer began with two instances and now holds only 100002.
    EXPECT_EQ(Layer_FindById(m_room, 7)->m_elementCount, 1);

    // Off an auto-created layer that it leaves empty: that layer goes.
    CInstance* b = m_room->AddInstanceAtDepth(55, 0, 0, 0);
    const int autoLayer = b->m_layerId;
    ASSERT_TRUE(Layer_FindById(m_room, autoLayer)->m_autoCreated);
    Real("layer_add_instance", {7, b->m_id});
    EXPECT_EQ(Layer_FindById(m_room, autoLayer), nullptr);
    EXPECT_EQ(b->m_depth, 0.0f);

    // Onto the auto-created layer it is the only element of: it stays there and the layer lives.
    CInstance* c = m_room->AddInstanceAtDepth(66, 0, 0, 0);
    const int own = c->m_layerId;
    // Taking the instance off first would empty the layer and, as in the case above, remove it
    // before the instance could be put back.
    Real("layer_add_instance", {own, c->m_id});
    ASSERT_NE(Layer_FindById(m_room, own), nullptr);
    EXPECT_EQ(c->m_layerId, own);
    // Still one element, so the instance was not entered twice.
    EXPECT_EQ(Layer_FindById(m_room, own)->m_elementCount, 1);
    EXPECT_EQ(Real("layer_has_instance", {own, c->m_id}), 1);

    Clear();
    // A missing instance is reported here as an error, whereas layer_has_instance only writes a
    // debug line.
    Real("layer_add_instance", {7, 999});
    EXPECT_EQ(LastError(), "layer_add_instance() - could not find specified instance");
}

TEST_F(LayerBuiltins, AddInstanceToARoomNotPlayed)
{
    // From here on the layer built-ins work on room 1, which has layers but no running instances.
    LayerTargetRoom = 1;
    CRoom* target = Room_Data(1);
    EXPECT_EQ(Real("layer_get_target_room"), 1);
    CLayer* layer = Layer_FindById(target, 20);
    ASSERT_NE(layer, nullptr);
    // The id moves to the new element at the head, not set up.
    Real("layer_add_instance", {"other", 100050});
    // The layer already named 100050 in the data, so adding it again replaces the entry and the
    // count stays at 1.
    EXPECT_EQ(layer->m_elementCount, 1);
    // No instance 100099 exists. In a room that is not played the element only records the id, so
    // the call is accepted.
    Real("layer_add_instance", {20, 100099});
    ASSERT_EQ(layer->m_elementCount, 2);
    auto* head = static_cast<CLayerInstanceElement*>(layer->m_pFirstElement);
    EXPECT_EQ(head->m_instanceId, 100099);
    EXPECT_FALSE(head->m_setUp);
    EXPECT_EQ(Layer_GetInstanceLayerId(target, 100099), 20);
    // The id comes from the element itself, so no live instance is needed.
    EXPECT_EQ(Real("layer_instance_get_instance", {head->m_id}), 100099);

    // A target room that does not exist leaves the built-ins on the current room.
    Real("layer_set_target_room", {42});
    EXPECT_EQ(Real("layer_get_target_room"), 42);
    // Layer 7 exists only in room 0, so finding it shows that the current room was used.
    EXPECT_EQ(Real("layer_exists", {7}), 1);
    Call("layer_reset_target_room");
    EXPECT_EQ(Real("layer_get_target_room"), -1);
}

TEST_F(LayerBuiltins, DestroyInstancesLeavesOtherElements)
{
    CLayer* assets = Layer_FindById(m_room, 3);
    CInstance* i = m_room->AddInstanceOnLayer(assets, 0, 0, 0);
    // The data gives the layer a tile and two sprites, and the new instance makes four.
    ASSERT_EQ(assets->m_elementCount, 4);
    Real("layer_destroy_instances", {"assets"});
    // The instance is marked at once and its element leaves the layer, while the tile and the
    // sprites remain.
    EXPECT_TRUE(i->m_marked);
    EXPECT_EQ(assets->m_elementCount, 3);
    // An auto-created layer emptied this way stays.
    CInstance* j = m_room->AddInstanceAtDepth(9, 0, 0, 0);
    const int autoLayer = j->m_layerId;
    // This differs from layer_add_instance, which removes an auto-created layer when it takes the
    // last element away.
    Real("layer_destroy_instances", {autoLayer});
    ASSERT_NE(Layer_FindById(m_room, autoLayer), nullptr);
    EXPECT_EQ(Layer_FindById(m_room, autoLayer)->m_elementCount, 0);
}

TEST_F(LayerBuiltins, ElementListsAndMoves)
{
    const double added = Real("layer_sprite_create", {"Assets", 1, 2, 5});
    const std::vector<double> elements = Call("layer_get_all_elements", {3}).array;
    // Three elements from the data and the one just added.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0], added); // newest first
    EXPECT_EQ(Real("layer_get_element_layer", {added}), 3);
    EXPECT_EQ(Real("layer_get_element_type", {added}), eLayerElementType_Sprite);

    // The target layer is found by id only.
    Real("layer_element_move", {added, "Tiles"});
    EXPECT_EQ(Debug(), "layer_element_move() - can't find target layer\n");
    // A move to the layer the element is already on keeps the order of the list.
    Real("layer_element_move", {added, 3});
    EXPECT_EQ(Call("layer_get_all_elements", {3}).array, elements);
    Real("layer_element_move", {added, 4});
    // An element that arrives from another layer goes to the head of the list.
    EXPECT_EQ(Call("layer_get_all_elements", {4}).array[0], added);
    EXPECT_EQ(Layer_FindById(m_room, 3)->m_elementCount, 3);

    // An instance element moved takes its instance along.
    const int element = m_room->m_pInstanceElementMap->Find(100002)[0]->m_id;
    Real("layer_element_move", {element, 10});
    EXPECT_EQ(Instance_Find(100002)->m_layerId, 10);
    EXPECT_EQ(Real("layer_instance_get_instance", {element}), 100002);
    // An element that is not an instance answers -4, the value of noone.
    EXPECT_EQ(Real("layer_instance_get_instance", {added}), -4);

    // Only auto-created layers: an empty list.
    CRoom* blank = m_room;
    // This frees all layers and elements of the played room, so no id taken earlier is valid after
    // it and the step has to come last.
    Layer_FreeAll(blank);
    Layer_CreateAuto(blank, 3);
    // With no layer to list the result is still an array, so a script can loop over it without a
    // special case.
    EXPECT_EQ(Call("layer_get_all").kind, KIND_ARRAY);
    EXPECT_TRUE(Call("layer_get_all").array.empty());
}

// The element queries answer -1 with a debug line for an id with no element, and layer_get_element_layer for an
// element that has lost its layer link.
TEST_F(LayerBuiltins, ElementQueriesReportWhatTheyCannotFind)
{
    EXPECT_EQ(Real("layer_get_element_layer", {987654}), -1);
    EXPECT_EQ(Debug(), "layer_get_element_layer() - can't find specified element\n");
    // Debug text adds up over calls, so it is cleared before each exact comparison.
    Clear();
    EXPECT_EQ(Real("layer_get_element_type", {987654}), -1);
    EXPECT_EQ(Debug(), "layer_get_element_type() - can't find specified element\n");
    Clear();
    const int element = ElementOf(3, eLayerElementType_Sprite);
    CLayerElementBase* e = Layer_FindElement(m_room, element, nullptr);
    ASSERT_NE(e, nullptr);
    CLayer* layer = e->m_pLayer;
    // The link is cut by hand to reach the second message, and it is put back at the end so that
    // tear-down finds the element on its layer.
    e->m_pLayer = nullptr;
    EXPECT_EQ(Real("layer_get_element_layer", {element}), -1);
    EXPECT_EQ(Debug(), "layer_get_element_layer() - element is not on a valid layer\n");
    e->m_pLayer = layer;
}

TEST_F(LayerBuiltins, DepthChangeMovesTheLayersInstances)
{
    Real("layer_depth", {7, 0});
    // Setting the depth a layer already has queues no instance.
    EXPECT_EQ(Run_DepthListCount(), 0);
    Real("layer_depth", {"instances", 600});
    EXPECT_EQ(Instance_Find(100001)->m_depth, 600.0f);
    EXPECT_EQ(Instance_Find(100002)->m_depth, 600.0f);
    EXPECT_EQ(Run_DepthListCount(), 2);
    Real("layer_depth", {7, 601});
    EXPECT_EQ(Run_DepthListCount(), 2); // each queued once
    // At 601 the layer lies beyond the background layer at 500 and has moved to the end of the
    // list, so a depth change also keeps the list in order.
    EXPECT_EQ(m_room->m_pLastLayer->m_id, 7);

    Call("layer_force_draw_depth", {1, 100});
    EXPECT_EQ(Real("layer_is_draw_depth_forced", {5}), 1);
    EXPECT_EQ(Real("layer_get_forced_depth"), 100);
    Call("layer_force_draw_depth", {0, 0});
    // The call before passed 0 as its first argument, which turns the forced depth off again.
    EXPECT_EQ(Real("layer_is_draw_depth_forced"), 0);
}

TEST_F(LayerBuiltins, ActivationWalks)
{
    CInstance* a = Instance_Find(100001);
    CInstance* b = Instance_Find(100002);
    EXPECT_EQ(Real("instance_deactivate_layer", {7}), 0);
    EXPECT_TRUE(a->m_deactivated && b->m_deactivated);
    // Both instances changed state, so both were queued.
    EXPECT_EQ(Run_ActivationCount(), 2);
    // Emptied so that the next count shows only what the second walk adds.
    Run_ClearActivationList();
    // The second walk stops at the first, already deactivated, instance.
    Real("instance_deactivate_layer", {7});
    EXPECT_EQ(Run_ActivationCount(), 0);
    EXPECT_EQ(Real("instance_activate_layer", {"instances"}), 0);
    EXPECT_FALSE(a->m_deactivated || b->m_deactivated);
    EXPECT_EQ(Run_ActivationCount(), 2);
    Run_ClearActivationList();
    Real("instance_activate_layer", {7});
    // Both instances were already active, so nothing is queued.
    EXPECT_EQ(Run_ActivationCount(), 0);
}

// Each background setter changes its own field and no other, and each getter answers its own: after every setter,
// every getter is read again.
TEST_F(LayerBuiltins, EachBackgroundSetterKeepsItsOwnField)
{
    // Made with sprite 2 on the tile layer, which gives the snapshot below known values for a new
    // element.
    const double made = Real("layer_background_create", {4, 2});
    const char* const fields[] = {"visible", "htiled", "vtiled", "xscale", "yscale", "stretch",
                                  "blend",   "alpha",  "index",  "speed",  "sprite"};
    // Reads every field through its getter into a map, so one comparison covers the whole element
    // and a failure prints each value by name.
    const auto read = [&]
    {
        std::map<std::string, double> values;
        for (const char* f : fields)
            values[f] = Real(("layer_background_get_" + std::string(f)).c_str(), {made});
        return values;
    };
    std::map<std::string, double> expected = read();
    EXPECT_EQ(expected["visible"], 1);
    EXPECT_EQ(expected["sprite"], 2);
    // The changes add up. By the time htiled returns to 0 at the end, vtiled and stretch are still
    // 1, so clearing one flag is shown to leave the others alone.
    const std::pair<const char*, double> changes[] = {
        {"visible", 0},      {"htiled", 1},   {"vtiled", 1}, {"xscale", 2.5}, {"yscale", 3.5}, {"stretch", 1},
        {"blend", 0x123456}, {"alpha", 0.25}, {"index", 4},  {"speed", 6},    {"sprite", 7},   {"htiled", 0},
    };
    for (const auto& [field, value] : changes)
    {
        EXPECT_EQ(Real(("layer_background_" + std::string(field)).c_str(), {made, value}), -1) << field;
        // Only the entry of the changed field moves on, so a setter that touched a second field
        // makes the comparison fail.
        expected[field] = value;
        EXPECT_EQ(read(), expected) << "after layer_background_" << field;
    }
}

// The same for the sprite element setters ("change" sets the sprite).
TEST_F(LayerBuiltins, EachSpriteElementSetterKeepsItsOwnField)
{
    // Created at (3, 4) with sprite 5. The values set below differ from these, so each change is
    // visible.
    const double made = Real("layer_sprite_create", {"Assets", 3, 4, 5});
    const char* const fields[] = {"sprite", "index", "speed", "xscale", "yscale", "angle", "blend", "alpha", "x", "y"};
    const auto read = [&]
    {
        std::map<std::string, double> values;
        for (const char* f : fields)
            values[f] = Real(("layer_sprite_get_" + std::string(f)).c_str(), {made});
        return values;
    };
    std::map<std::string, double> expected = read();
    const std::pair<const char*, double> changes[] = {
        {"change", 6}, {"index", 2},        {"speed", 3},   {"xscale", 1.5}, {"yscale", 2.5},
        {"angle", 45}, {"blend", 0x123456}, {"alpha", 0.5}, {"x", 17},       {"y", 19},
    };
    for (const auto& [field, value] : changes)
    {
        Real(("layer_sprite_" + std::string(field)).c_str(), {made, value});
        // The setter is called "change" but its getter is layer_sprite_get_sprite, so the expected
        // value goes under "sprite".
        expected[std::string(field) == "change" ? "sprite" : field] = value;
        EXPECT_EQ(read(), expected) << "after layer_sprite_" << field;
    }
}

// The same for the tile element setters ("change" sets the tile set).
TEST_F(LayerBuiltins, EachTileElementSetterKeepsItsOwnField)
{
    // After the layer come the position (3, 4), tile set 2 and the region (0, 0, 8, 8).
    const double made = Real("layer_tile_create", {"Assets", 3, 4, 2, 0, 0, 8, 8});
    // The region is left out because its getter answers an array, while this map holds single
    // numbers. TileElements covers it.
    const char* const fields[] = {"sprite", "xscale", "yscale", "blend", "alpha", "x", "y", "visible"};
    const auto read = [&]
    {
        std::map<std::string, double> values;
        for (const char* f : fields)
            values[f] = Real(("layer_tile_get_" + std::string(f)).c_str(), {made});
        return values;
    };
    std::map<std::string, double> expected = read();
    const std::pair<const char*, double> changes[] = {
        {"change", 1},  {"xscale", 1.5}, {"yscale", 2.5}, {"blend", 0x123456},
        {"alpha", 0.5}, {"x", 17},       {"y", 19},       {"visible", 0},
    };
    for (const auto& [field, value] : changes)
    {
        Real(("layer_tile_" + std::string(field)).c_str(), {made, value});
        // As with sprites, "change" has no getter of its own name and is tracked under "sprite".
        expected[std::string(field) == "change" ? "sprite" : field] = value;
        EXPECT_EQ(read(), expected) << "after layer_tile_" << field;
    }
}

TEST_F(LayerBuiltins, BackgroundElements)
{
    // The background element from the data carries its layer's name, which is how the layer
    // argument leads to it.
    const double data = Real("layer_background_get_id", {"background"});
    ASSERT_EQ(data, ElementOf(10, eLayerElementType_Background));
    EXPECT_EQ(Real("layer_background_exists", {10, data}), 1);
    EXPECT_EQ(Real("layer_background_get_sprite", {data}), 3);
    EXPECT_EQ(Real("layer_background_blend", {data, 0xFF00FF}), -1);
    EXPECT_EQ(Real("layer_background_get_blend", {data}), 0xFF00FF);
    Real("layer_background_change", {data, 6});
    EXPECT_EQ(Real("layer_background_get_sprite", {data}), 6);
    Real("layer_background_visible", {data, 0});
    EXPECT_EQ(Real("layer_background_get_visible", {data}), 0);

    // A created element: defaults, no name, so get_id does not find it.
    const double made = Real("layer_background_create", {4, 2});
    EXPECT_EQ(Real("layer_background_get_visible", {made}), 1);
    EXPECT_EQ(Real("layer_background_get_speed", {made}), 1);
    // A new background reads its blend as signed -1, whereas a sprite or tile element whose blend
    // is set to -1 reads as 4294967295.
    EXPECT_EQ(Real("layer_background_get_blend", {made}), -1);
    EXPECT_EQ(Real("layer_background_get_id", {4}), -1);

    // A background named as its layer behind that layer's tile map is hidden by it.
    Layer_FindElement(m_room, static_cast<int>(made), nullptr)->m_pName = Layer_FindById(m_room, 4)->m_pName;
    EXPECT_EQ(Real("layer_background_get_id", {4}), made);
    const int map = ElementOf(4, eLayerElementType_Tilemap);
    // Moving the tile map away and back puts it at the head of layer 4, in front of the
    // background. The search then meets the map first, under the same name, and gives up because
    // it is not a background.
    Real("layer_element_move", {map, 3});
    Real("layer_element_move", {map, 4});
    EXPECT_EQ(Real("layer_background_get_id", {"Tiles"}), -1);

    // Another kind's id: the setter changes nothing, destroy removes it all the same.
    const int sprite = ElementOf(3, eLayerElementType_Sprite);
    // The answer is -1 for a wrong kind as well as for success, so the next line reads the
    // sprite's scale to show that it kept its 1.
    EXPECT_EQ(Real("layer_background_xscale", {sprite, 3}), -1);
    EXPECT_EQ(Real("layer_sprite_get_xscale", {sprite}), 1);
    EXPECT_EQ(Real("layer_background_exists", {3, sprite}), 0);
    Real("layer_background_destroy", {sprite});
    EXPECT_EQ(Real("layer_sprite_exists", {3, sprite}), 0);
}

TEST_F(LayerBuiltins, ElementsCreatedInARoomNotPlayedAreNotSetUp)
{
    LayerTargetRoom = 0; // the room resource, not its played copy
    const double made = Real("layer_background_create", {"Tiles", 1});
    // The element is looked up in the room resource, because the played copy does not have it.
    CLayerElementBase* e = Layer_FindElement(Room_Data(0), static_cast<int>(made), nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->m_setUp);
    // Back to the played room, where the same kind of call sets its element up at once.
    LayerTargetRoom = -1;
    const double here = Real("layer_sprite_create", {"Tiles", 0, 0, 1});
    EXPECT_TRUE(Layer_FindElement(m_room, static_cast<int>(here), nullptr)->m_setUp);
}

TEST_F(LayerBuiltins, SpriteElements)
{
    // Element names, like layer names, match whatever their case.
    const double first = Real("layer_sprite_get_id", {3, "SPR_FIRST"});
    ASSERT_GE(first, 0);
    EXPECT_EQ(Real("layer_sprite_get_sprite", {first}), 1);
    const double made = Real("layer_sprite_create", {"aSSETS", 12.5, -4, 7});
    // The fractions used here, such as 12.5 and 0.25, are exact in binary, so they can be compared
    // for equality.
    EXPECT_EQ(Real("layer_sprite_get_x", {made}), 12.5);
    EXPECT_EQ(Real("layer_sprite_get_y", {made}), -4);
    EXPECT_EQ(Real("layer_sprite_get_sprite", {made}), 7);
    EXPECT_EQ(Real("layer_sprite_get_speed", {made}), 1);
    Real("layer_sprite_blend", {made, -1});
    // The blend is read back as an unsigned 32-bit value, so -1 becomes 2^32 - 1 = 4294967295.
    EXPECT_EQ(Real("layer_sprite_get_blend", {made}), 4294967295.0);
    Real("layer_sprite_angle", {made, 90});
    Real("layer_sprite_index", {made, 2.5});
    Real("layer_sprite_alpha", {made, 0.25});
    EXPECT_EQ(Real("layer_sprite_get_angle", {made}), 90);
    EXPECT_EQ(Real("layer_sprite_get_index", {made}), 2.5);
    EXPECT_EQ(Real("layer_sprite_get_alpha", {made}), 0.25);

    // An element of another kind with the same name earlier in the list hides the sprite.
    const int background = ElementOf(10, eLayerElementType_Background);
    // The sprite takes the background's name (a text in the game data).
    Layer_FindElement(m_room, static_cast<int>(first), nullptr)->m_pName =
        Layer_FindElement(m_room, background, nullptr)->m_pName;
    // The moved background lands at the head of layer 3, ahead of the sprite that now shares its
    // name.
    Real("layer_element_move", {background, 3});
    EXPECT_EQ(Real("layer_sprite_get_id", {3, "background"}), -1);

    // A tile element's id: destroy removes it.
    const int tile = ElementOf(3, eLayerElementType_Tile);
    Real("layer_sprite_destroy", {tile});
    // With one argument layer_tile_exists accepts an element of any kind, so 0 means that the
    // element is gone altogether.
    EXPECT_EQ(Real("layer_tile_exists", {tile}), 0);
}

TEST_F(LayerBuiltins, TileElements)
{
    const int data = ElementOf(3, eLayerElementType_Tile);
    EXPECT_EQ(Real("layer_tile_get_visible", {data}), 1);
    // The order is left, top, width, height, with the values LayeredRoom gave its tile.
    EXPECT_EQ(Call("layer_tile_get_region", {data}).array, (std::vector<double>{1, 2, 16, 8}));
    // The arguments are the layer, x, y, the tile set and then the region's left, top, width and
    // height.
    const double made = Real("layer_tile_create", {3, 4, 5, 9, 1, 2, 3, 4});
    EXPECT_EQ(Real("layer_tile_get_visible", {made}), 1);
    EXPECT_EQ(Real("layer_tile_get_sprite", {made}), 9);
    EXPECT_EQ(Call("layer_tile_get_region", {made}).array, (std::vector<double>{1, 2, 3, 4}));
    Real("layer_tile_region", {made, 5, 6, 7, 8});
    EXPECT_EQ(Call("layer_tile_get_region", {made}).array, (std::vector<double>{5, 6, 7, 8}));

    // Any non-zero number shows the tile. Cutting the value down to an integer before the test
    // would turn 0.0001 into 0 and hide it.
    Real("layer_tile_visible", {made, 0.0001});
    EXPECT_EQ(Real("layer_tile_get_visible", {made}), 1);
    Real("layer_tile_visible", {made, 0});
    EXPECT_EQ(Real("layer_tile_get_visible", {made}), 0);
    Real("layer_tile_blend", {made, 16777215});
    EXPECT_EQ(Real("layer_tile_get_blend", {made}), 16777215);
    // 16777215 above came back unchanged, while -1 wraps to the largest unsigned 32-bit value, as
    // it does for sprites.
    Real("layer_tile_blend", {made, -1});
    EXPECT_EQ(Real("layer_tile_get_blend", {made}), 4294967295.0);
    Real("layer_tile_x", {made, 1.5});
    Real("layer_tile_yscale", {made, 2});
    EXPECT_EQ(Real("layer_tile_get_x", {made}), 1.5);
    EXPECT_EQ(Real("layer_tile_get_yscale", {made}), 2);

    // One argument: any element; with the layer: tiles only.
    const int sprite = ElementOf(3, eLayerElementType_Sprite);
    EXPECT_EQ(Real("layer_tile_exists", {sprite}), 1);
    EXPECT_EQ(Real("layer_tile_exists", {3, sprite}), 0);
    EXPECT_EQ(Real("layer_tile_exists", {"assets", made}), 1);
    // For an unknown element the answer is the number -1 instead of an array, so a script has to
    // check what it got before indexing it.
    const SLayerResult missing = Call("layer_tile_get_region", {999});
    EXPECT_EQ(missing.kind, KIND_REAL);
    EXPECT_EQ(missing.real, -1);
}
