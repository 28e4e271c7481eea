// Elements linked at the head or the tail of a layer and unlinked from any place keep both links, the ends and the
// count; set-up marks an element, tear-down clears it; freeing an element takes it out of the room's map and the
// look-up cache.
#include "Room/RoomFixture.h"

#include <vector>

namespace
{
class LayerElementLinks : public RoomTest
{
};

std::vector<CLayerElementBase*> Checked(const CLayer* layer)
{
    std::vector<CLayerElementBase*> out;
    CLayerElementBase* prev = nullptr;
    for (CLayerElementBase* e = layer->m_pFirstElement; e != nullptr; e = e->m_pNext)
    {
        EXPECT_EQ(e->m_pPrev, prev);
        EXPECT_EQ(e->m_pLayer, layer);
        out.push_back(e);
        prev = e;
    }
    EXPECT_EQ(layer->m_pLastElement, prev);
    EXPECT_EQ(layer->m_elementCount, static_cast<int>(out.size()));
    return out;
}
} // namespace

TEST_F(LayerElementLinks, HeadTailAndUnlinkFromAnyPlace)
{
    CLayer layer;
    CLayerElementBase* e[5];
    for (auto*& element : e)
        element = LayerPool_TakeElement(eLayerElementType_Sprite);
    Layer_LinkElementAtTail(&layer, e[0]);
    Layer_LinkElementAtTail(&layer, e[1]);
    Layer_LinkElementAtHead(&layer, e[2]);
    Layer_LinkElementAtTail(&layer, e[3]);
    Layer_LinkElementAtHead(&layer, e[4]);
    EXPECT_EQ(Checked(&layer), (std::vector<CLayerElementBase*>{e[4], e[2], e[0], e[1], e[3]}));

    Layer_UnlinkElement(&layer, e[0]); // middle
    EXPECT_EQ(e[0]->m_pNext, nullptr);
    EXPECT_EQ(e[0]->m_pPrev, nullptr);
    EXPECT_EQ(Checked(&layer), (std::vector<CLayerElementBase*>{e[4], e[2], e[1], e[3]}));
    Layer_UnlinkElement(&layer, e[4]); // head
    EXPECT_EQ(Checked(&layer), (std::vector<CLayerElementBase*>{e[2], e[1], e[3]}));
    Layer_UnlinkElement(&layer, e[3]); // tail
    EXPECT_EQ(Checked(&layer), (std::vector<CLayerElementBase*>{e[2], e[1]}));
    Layer_UnlinkElement(&layer, e[2]);
    Layer_UnlinkElement(&layer, e[1]);
    EXPECT_TRUE(Checked(&layer).empty());
    EXPECT_EQ(layer.m_pFirstElement, nullptr);
    // An empty layer takes a first element at the tail as its head too.
    Layer_LinkElementAtTail(&layer, e[1]);
    EXPECT_EQ(layer.m_pFirstElement, e[1]);
    Layer_UnlinkElement(&layer, e[1]);
    Layer_LinkElementAtHead(&layer, e[1]);
    EXPECT_EQ(layer.m_pLastElement, e[1]);
    Layer_UnlinkElement(&layer, e[1]);
    for (auto* element : e)
        LayerPool_ReturnElement(element);
}

TEST_F(LayerElementLinks, SetUpTearDownAndFree)
{
    CRoom room;
    CLayer* layer = Layer_Create(&room, 0, "links");
    auto* sprite = LayerPool_TakeElement(eLayerElementType_Sprite);
    const int id = Layer_AddElement(&room, layer, sprite, true);
    EXPECT_TRUE(sprite->m_setUp);
    Layer_TearDownElement(sprite);
    EXPECT_FALSE(sprite->m_setUp);
    Layer_SetUpElement(&room, sprite);
    EXPECT_TRUE(sprite->m_setUp);
    // Added without set-up, an element stays as it is.
    auto* tile = LayerPool_TakeElement(eLayerElementType_Tile);
    const int tileId = Layer_AddElement(&room, layer, tile, false);
    EXPECT_FALSE(tile->m_setUp);

    ASSERT_EQ(Layer_FindElement(&room, id, nullptr), sprite); // now the cached look-up
    const int free = LayerPool_FreeCount(eLayerElementType_Sprite);
    Layer_FreeElement(&room, layer, sprite, false);
    EXPECT_EQ(room.m_pLastElementLookedUp, nullptr);
    EXPECT_EQ(Layer_FindElement(&room, id, nullptr), nullptr);
    EXPECT_EQ(LayerPool_FreeCount(eLayerElementType_Sprite), free + 1);
    EXPECT_EQ(Checked(layer), (std::vector<CLayerElementBase*>{tile}));
    EXPECT_EQ(Layer_FindElement(&room, tileId, nullptr), tile);
    Layer_FreeElement(&room, nullptr, tile, false);
    EXPECT_EQ(layer->m_elementCount, 1) << "no layer: nothing is freed";
    Layer_FreeElement(&room, layer, tile, false);
    EXPECT_EQ(layer->m_elementCount, 0);
}

// Setting up an instance element links it to its live instance, which then belongs to the element's layer, and the
// element the instance had on another layer is released. An element without an instance id, or with an id no
// instance has, stays as it is.
TEST_F(LayerElementLinks, SetUpLinksAnInstanceElementToItsInstance)
{
    CRoom room;
    CInstance* instance = room.AddInstanceAtDepth(10, 0, 0.0f, 0.0f);
    ASSERT_EQ(instance->m_id, 100001);
    g_bNewFormatData = true;
    CLayer* first = Layer_Create(&room, 10, "first");
    CLayer* second = Layer_Create(&room, 20, "second");
    Layer_AddInstanceToLayer(&room, first, instance);
    ASSERT_EQ(first->m_elementCount, 1);
    CLayerElementBase* old = first->m_pFirstElement;
    const int free = LayerPool_FreeCount(eLayerElementType_Instance);

    auto* element = static_cast<CLayerInstanceElement*>(LayerPool_TakeElement(eLayerElementType_Instance));
    element->m_instanceId = 100001;
    const int id = Layer_AddElement(&room, second, element, true);
    EXPECT_TRUE(element->m_setUp);
    EXPECT_EQ(element->m_pInstance, instance);
    EXPECT_EQ(instance->m_layerId, second->m_id);
    EXPECT_TRUE(instance->m_onLayer);
    EXPECT_EQ(first->m_elementCount, 0) << "the element on the first layer is released";
    EXPECT_EQ(Layer_FindElement(&room, old->m_id, nullptr), nullptr);
    EXPECT_EQ(LayerPool_FreeCount(eLayerElementType_Instance), free) << "one taken, one returned";
    EXPECT_EQ(Layer_GetInstanceLayerId(&room, 100001), second->m_id);
    EXPECT_EQ(Layer_FindElement(&room, id, nullptr), element);

    for (const int missing : {-1, 100002})
    {
        auto* lone = static_cast<CLayerInstanceElement*>(LayerPool_TakeElement(eLayerElementType_Instance));
        lone->m_instanceId = missing;
        Layer_AddElement(&room, first, lone, true);
        EXPECT_FALSE(lone->m_setUp) << missing;
        EXPECT_EQ(lone->m_pInstance, nullptr) << missing;
    }
    EXPECT_EQ(instance->m_layerId, second->m_id);
    g_bNewFormatData = false;
}
