#include "tests/Object/ObjectFixture.h"

#include "Files/Code/Code.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Script/Script.h"
#include "Files/Support/MemoryManager.h"

#include <string>
#include <utility>

namespace
{
using ObjectTable = ObjectModelTest;

int CodeOf(const CEvent* event)
{
    return event != nullptr && event->m_pCode != nullptr ? event->m_pCode->m_index : -1;
}

std::vector<int> EventList(int type, int sub)
{
    return {g_ObjectEventLists[type][sub].m_pItems,
            g_ObjectEventLists[type][sub].m_pItems + g_ObjectEventCounts[type][sub]};
}

std::vector<CInstance*> Iterate(int target, bool includeDeactivated = false, CInstance* self = nullptr)
{
    std::vector<CInstance*> out;
    for (CInstanceIterator it(target, self, nullptr, includeDeactivated); it.Get() != nullptr; it.Next())
        out.push_back(it.Get());
    return out;
}
} // namespace

// Every field of an entry survives the writer and the reader in each entry layout; version 6 to 8 has no friction,
// awake or kinematic fields and reads their defaults.
TEST_F(ObjectTable, EntryRoundTripInEveryLayout)
{
    for (int version : {5, 6, 9, 14})
    {
        SCOPED_TRACE(version);
        Reset();
        SGDObject o = MakeObject("obj_box", -1, {{EV_STEP, 2, 40}, {EV_ALARM, 11, 41}, {EV_STEP, 0, 42}});
        o.sprite = 3;
        o.visible = false;
        o.solid = true;
        o.depth = -25;
        o.persistent = true;
        o.mask = 4;
        o.usesPhysics = true;
        o.sensor = true;
        o.shape = 2;
        o.density = 0.75f;
        o.restitution = 0.35f;
        o.group = -3;
        o.linearDamping = 0.45f;
        o.angularDamping = 0.55f;
        o.friction = 0.6f;
        o.awake = false;
        o.kinematic = true;
        o.points = {{1.5f, 2.0f}, {3.0f, -4.0f}};
        CObjectImage image({std::nullopt, o}, version);
        ASSERT_TRUE(image.Load());

        EXPECT_FALSE(Object_Exists(0));
        EXPECT_STREQ(Object_GetName(0), "<undefined>");
        const CObject* obj = Object_Data(1);
        ASSERT_NE(obj, nullptr);
        EXPECT_STREQ(obj->m_pName, "obj_box");
        EXPECT_EQ(Object_SlotCount(), 2);
        EXPECT_EQ(obj->m_spriteIndex, 3);
        EXPECT_EQ(obj->m_flags, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_SPATIAL_INDEX);
        EXPECT_EQ(obj->m_depth, -25);
        EXPECT_EQ(obj->m_maskIndex, 4);
        EXPECT_EQ(obj->m_parentIndex, -1);
        EXPECT_EQ(CodeOf(obj->GetEvent(EV_STEP, 2)), 40);
        EXPECT_EQ(CodeOf(obj->GetEvent(EV_STEP, 0)), 42);
        EXPECT_EQ(obj->GetEvent(EV_STEP, 1), nullptr); // a missing slot below the highest sub-type
        EXPECT_EQ(CodeOf(obj->GetEvent(EV_ALARM, 11)), 41);
        EXPECT_EQ(obj->m_events[EV_STEP].m_count, 3);
        EXPECT_EQ(obj->m_bUsesPhysics, version >= 6);
        EXPECT_EQ(obj->m_shapePointCount, version >= 6 ? 2 : 0);
        if (version >= 6)
        {
            EXPECT_TRUE(obj->m_bIsSensor);
            EXPECT_EQ(obj->m_collisionShape, 2);
            EXPECT_FLOAT_EQ(obj->m_density, 0.75f);
            EXPECT_FLOAT_EQ(obj->m_restitution, 0.35f);
            EXPECT_EQ(obj->m_group, -3);
            EXPECT_FLOAT_EQ(obj->m_linearDamping, 0.45f);
            EXPECT_FLOAT_EQ(obj->m_angularDamping, 0.55f);
            EXPECT_FLOAT_EQ(obj->m_pShapePoints[0], 1.5f);
            EXPECT_FLOAT_EQ(obj->m_pShapePoints[1], 2.0f);
            EXPECT_FLOAT_EQ(obj->m_pShapePoints[2], 3.0f);
            EXPECT_FLOAT_EQ(obj->m_pShapePoints[3], -4.0f);
            EXPECT_FLOAT_EQ(obj->m_friction, version >= 9 ? 0.6f : 0.2f);
            EXPECT_EQ(obj->m_bAwake, version < 9);
            EXPECT_EQ(obj->m_bKinematic, version >= 9);
        }
    }
}

// A sprite index with bit 31 and no kind bits loses the bit into the game-wide marker; with kind bits it is kept.
TEST_F(ObjectTable, SpriteMarkerBit)
{
    SGDObject marked = MakeObject("a");
    marked.sprite = static_cast<int32_t>(0x80000005u);
    SGDObject kinded = MakeObject("b");
    kinded.sprite = static_cast<int32_t>(0x90000005u);
    g_bObjectSpriteMarker = false;
    CObjectImage image({marked, kinded});
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(Object_Data(0)->m_spriteIndex, 5);
    EXPECT_EQ(static_cast<uint32_t>(Object_Data(1)->m_spriteIndex), 0x90000005u);
    EXPECT_TRUE(g_bObjectSpriteMarker);
    g_bObjectSpriteMarker = false;
}

// A damaged chunk fails to load instead of reading outside the image: an entry, an event list or an action record
// past the end.
TEST_F(ObjectTable, DamagedChunkIsRefused)
{
    CObjectImage image({MakeObject("a", -1, {{EV_CREATE, 0, 1}})});
    const uint32_t entry = [&]
    {
        uint32_t v;
        std::memcpy(&v, image.Data() + image.ChunkOffset() + 4, 4);
        return v;
    }();
    auto word = [&](uint32_t at)
    {
        uint32_t v;
        std::memcpy(&v, image.Data() + at, 4);
        return v;
    };
    // The create list's first event record: its sub-type, then its action record's offset.
    const uint32_t event = word(word(entry + 84) + 4);
    struct SCase
    {
        const char* what;
        uint32_t at;
        uint32_t bad;
    } cases[] = {
        {"entry offset", image.ChunkOffset() + 4, static_cast<uint32_t>(image.Size()) - 2},
        {"create event list", entry + 84, static_cast<uint32_t>(image.Size()) - 2},
        {"event record", word(entry + 84) + 4, static_cast<uint32_t>(image.Size()) - 2},
        {"action record", event + 4, static_cast<uint32_t>(image.Size()) - 2},
        {"sub-type past the table's limit", event, OBJECT_EVENT_MAX_SUBTYPES},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint32_t saved;
        std::memcpy(&saved, image.Data() + c.at, 4);
        std::memcpy(image.Data() + c.at, &c.bad, 4);
        EXPECT_FALSE(image.Load());
        std::memcpy(image.Data() + c.at, &saved, 4);
        EXPECT_TRUE(image.Load());
    }
    // The highest sub-type the table takes loads.
    const uint32_t highest = OBJECT_EVENT_MAX_SUBTYPES - 1;
    std::memcpy(image.Data() + event, &highest, 4);
    ASSERT_TRUE(image.Load());
    EXPECT_NE(Object_Data(0)->GetEvent(EV_CREATE, static_cast<int>(highest)), nullptr);
    EXPECT_EQ(Object_Data(0)->GetEvent(EV_CREATE, 0), nullptr);
}

// Inheritance through the parent chain: the child without its own step runs the parent's, is in the step list and
// counts as having it; its own events win over the parent's. A child with fewer alarm slots of its own than its
// ancestor still lists the ancestor's higher alarm.
TEST_F(ObjectTable, EventsAreInheritedFromParents)
{
    CObjectImage image({
        MakeObject("obj_base", -1, {{EV_STEP, 0, 10}, {EV_DRAW, 0, 11}, {EV_ALARM, 5, 14}}),
        MakeObject("obj_mid", 0, {{EV_DRAW, 0, 12}}),
        MakeObject("obj_leaf", 1, {{EV_CREATE, 0, 13}, {EV_ALARM, 0, 15}}),
        MakeObject("obj_alone"),
    });
    ASSERT_TRUE(image.Load());
    const CObject* leaf = Object_Data(2);
    EXPECT_EQ(leaf->m_pParent, Object_Data(1));
    EXPECT_EQ(leaf->GetEvent(EV_STEP, 0), nullptr);
    EXPECT_EQ(CodeOf(leaf->FindEvent(EV_STEP, 0)), 10);
    EXPECT_EQ(CodeOf(leaf->FindEvent(EV_DRAW, 0)), 12);
    EXPECT_TRUE(leaf->HasEvent(EV_CREATE, 0));
    EXPECT_FALSE(Object_Data(3)->HasEvent(EV_STEP, 0));
    EXPECT_TRUE(leaf->IsChildOf(0));
    EXPECT_TRUE(leaf->IsChildOf(1));
    EXPECT_FALSE(leaf->IsChildOf(2));
    EXPECT_FALSE(Object_Data(0)->IsChildOf(2));

    Object_BuildEventLists();
    EXPECT_EQ(EventList(EV_STEP, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EventList(EV_DRAW, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EventList(EV_CREATE, 0), (std::vector<int>{2}));
    EXPECT_EQ(EventList(EV_ALARM, 5), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EventList(EV_ALARM, 0), (std::vector<int>{2}));
    EXPECT_TRUE(EventList(EV_STEP, 1).empty());
}

// An empty event made by object_event_add is not defined until it has code; the sub-type array grows with empty
// events.
TEST_F(ObjectTable, CreatedEventsAreEmptyUntilGivenCode)
{
    const int index = Object_Add();
    CObject* o = Object_Data(index);
    CEvent* event = o->GetOrCreateEvent(EV_ALARM, 3);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(o->m_events[EV_ALARM].m_count, 4);
    EXPECT_NE(o->m_events[EV_ALARM].m_pEvents[0], nullptr);
    EXPECT_EQ(o->FindEvent(EV_ALARM, 3), nullptr);
    event->m_pCode = new CCode(7, 0);
    EXPECT_EQ(o->FindEvent(EV_ALARM, 3), event);
}

// A collision event with B applies to B's children, and also to the children of the object that defines it; a pair
// and its mirror are listed once.
TEST_F(ObjectTable, CollisionEventsAndPairs)
{
    CObjectImage image({
        MakeObject("obj_player", -1, {{EV_COLLISION, 2, 20}}),
        MakeObject("obj_player_child", 0),
        MakeObject("obj_enemy", -1, {{EV_COLLISION, 0, 21}}),
        MakeObject("obj_enemy_child", 2),
    });
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(CodeOf(Object_Data(0)->FindEvent(EV_COLLISION, 3)), 20);
    EXPECT_EQ(CodeOf(Object_Data(1)->FindEvent(EV_COLLISION, 3)), 20);
    EXPECT_EQ(CodeOf(Object_Data(3)->FindEvent(EV_COLLISION, 1)), 21);
    EXPECT_EQ(Object_Data(0)->FindEvent(EV_COLLISION, 1), nullptr);

    Object_BuildEventLists();
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < g_CollisionPairs.m_count; ++i)
        pairs.emplace_back(g_CollisionPairs.m_pPairs[i].m_objectA, g_CollisionPairs.m_pPairs[i].m_objectB);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 2}, {0, 3}, {1, 2}, {1, 3}}));
    EXPECT_EQ(g_CollisionPairs.m_pPairs[0].m_pObjectB, Object_Data(2));
}

// An added object starts visible and in the spatial index, with no sprite, mask, parent, events or instances, and
// the physics defaults: awake, friction 0.2, everything else off or zero.
TEST_F(ObjectTable, AnAddedObjectStartsFromTheDefaults)
{
    const CObject* o = Object_Data(Object_Add());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_flags, OBJECT_FLAG_VISIBLE | OBJECT_FLAG_SPATIAL_INDEX);
    struct SField
    {
        const char* name;
        double value, expected;
    };
    const SField fields[] = {
        {"sprite", double(o->m_spriteIndex), -1},
        {"depth", double(o->m_depth), 0},
        {"parent", double(o->m_parentIndex), -1},
        {"mask", double(o->m_maskIndex), -1},
        {"uses physics", double(o->m_bUsesPhysics), 0},
        {"sensor", double(o->m_bIsSensor), 0},
        {"shape", double(o->m_collisionShape), 0},
        {"group", double(o->m_group), 0},
        {"density", o->m_density, 0},
        {"restitution", o->m_restitution, 0},
        {"linear damping", o->m_linearDamping, 0},
        {"angular damping", o->m_angularDamping, 0},
        {"friction", o->m_friction, 0.2f},
        {"awake", double(o->m_bAwake), 1},
        {"kinematic", double(o->m_bKinematic), 0},
        {"shape points", double(o->m_shapePointCount), 0},
        {"instances", double(o->m_instances.m_count), 0},
        {"all instances", double(o->m_allInstances.m_count), 0},
    };
    for (const SField& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(o->m_pShapePoints, nullptr);
    EXPECT_EQ(o->m_pParent, nullptr);
    for (int type = 0; type < OBJECT_EVENT_TYPES; ++type)
        EXPECT_EQ(o->m_events[type].m_count, 0) << type;
}

// Names: exact, case-sensitive search; object_add names its object after its index and grows the slot count.
TEST_F(ObjectTable, NamesAndAddedObjects)
{
    CObjectImage image(
        {MakeObject("obj_Player"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(Object_Find("obj_Player"), 0);
    EXPECT_EQ(Object_Find("obj_player"), -1);
    EXPECT_EQ(Object_Add(), 7);
    EXPECT_STREQ(Object_GetName(7), "__newobject7");
    EXPECT_EQ(Object_SlotCount(), 8);
    Object_Delete(7);
    EXPECT_FALSE(Object_Exists(7));
    // A name handed over is the object's own from then on, in place of the one it had.
    auto* owned = static_cast<char*>(TK_ALLOC(9));
    std::memcpy(owned, "obj_Hero", 9);
    Object_Data(0)->SetNameOwned(owned);
    EXPECT_EQ(Object_Data(0)->GetName(), owned);
    EXPECT_STREQ(Object_GetName(0), "obj_Hero");
}

// A parent cycle from a damaged file ends the walk instead of hanging.
TEST_F(ObjectTable, ParentCycleEndsTheWalk)
{
    CObjectImage image({MakeObject("a", 1), MakeObject("b", 0)});
    ASSERT_TRUE(image.Load());
    EXPECT_EQ(Object_Data(0)->FindEvent(EV_STEP, 0), nullptr);
    EXPECT_FALSE(Object_Data(0)->IsChildOf(5));
}

// An object target yields the object's and its descendants' instances, then instances changed to it this step, then
// activated ones, then (when asked) deactivated descendants. Ids and self give one instance; all walks the room.
TEST_F(ObjectTable, IteratorWalksEveryListForATarget)
{
    CObjectImage image({MakeObject("base"), MakeObject("child", 0), MakeObject("other"), MakeObject("fourth")});
    ASSERT_TRUE(image.Load());
    CInstance* a = Spawn(0, 100001);
    CInstance* b = Spawn(1, 100002);
    CInstance* c = Spawn(2, 100003);
    CInstance* d = Spawn(2, 100004);
    CInstance* e = Spawn(1, 100005);
    CInstance* f = Spawn(3, 100006);

    EXPECT_EQ(Iterate(0), (std::vector<CInstance*>{a, b, e}));
    EXPECT_EQ(Iterate(1), (std::vector<CInstance*>{b, e}));
    EXPECT_EQ(Iterate(3), (std::vector<CInstance*>{f})); // an object index, whatever its number
    EXPECT_EQ(Iterate(INSTANCE_TARGET_ALL), (std::vector<CInstance*>{a, b, c, d, e, f}));
    EXPECT_EQ(Iterate(100003), (std::vector<CInstance*>{c}));
    EXPECT_TRUE(Iterate(100099).empty());
    EXPECT_EQ(Iterate(INSTANCE_TARGET_SELF, false, d), (std::vector<CInstance*>{d}));
    EXPECT_TRUE(Iterate(42).empty());

    // c changes to base during the step: it is found at once, before the relinking at the end of the step.
    c->ChangeObject(0);
    EXPECT_EQ(Iterate(0), (std::vector<CInstance*>{a, b, e, c}));
    c->RelinkAfterObjectChange();
    Run_ClearPendingLists();
    EXPECT_EQ(Iterate(0), (std::vector<CInstance*>{a, b, e, c}));
    EXPECT_EQ(Iterate(2), (std::vector<CInstance*>{d}));

    // A deactivated descendant only with include-deactivated; an activated instance of the exact object.
    Room_CurrentActiveList()->Remove(e);
    Room_CurrentDeactivatedList()->Append(e);
    e->SetDeactivated(true);
    Run_AddToActivationList(d);
    EXPECT_EQ(Iterate(2), (std::vector<CInstance*>{d, d}));
    Object_Data(1)->RemoveInstance(e);
    EXPECT_EQ(Iterate(0), (std::vector<CInstance*>{a, b, c}));
    EXPECT_EQ(Iterate(0, true), (std::vector<CInstance*>{a, b, c, e}));
}

// The object's event types are numbered as the game data numbers them, and the event constants the runner performs
// name the same slots.
TEST(ObjectEventTypes, NumberedAsTheGameData)
{
    const std::pair<int, int> types[] = {
        {EV_CREATE, 0},      {EV_DESTROY, 1},  {EV_ALARM, 2},    {EV_STEP, 3},     {EV_COLLISION, 4},
        {EV_KEYBOARD, 5},    {EV_MOUSE, 6},    {EV_OTHER, 7},    {EV_DRAW, 8},     {EV_KEYPRESS, 9},
        {EV_KEYRELEASE, 10}, {EV_TRIGGER, 11}, {EV_CLEANUP, 12}, {EV_GESTURE, 13}, {EV_PRE_CREATE, 14},
    };
    for (const auto& [type, number] : types)
        EXPECT_EQ(type, number);
    EXPECT_EQ(OBJECT_EVENT_TYPES, 15);
    const std::pair<int, int> same[] = {{EVENT_CREATE, EV_CREATE},       {EVENT_DESTROY, EV_DESTROY},
                                        {EVENT_ALARM, EV_ALARM},         {EVENT_STEP, EV_STEP},
                                        {EVENT_COLLISION, EV_COLLISION}, {EVENT_OTHER, EV_OTHER},
                                        {EVENT_CLEAN_UP, EV_CLEANUP},    {EVENT_PRE_CREATE, EV_PRE_CREATE}};
    for (const auto& [constant, type] : same)
        EXPECT_EQ(constant, type);
}
