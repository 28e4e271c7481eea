/*
 * Exercises the life of a CInstance directly on the object: construction, setters, object change,
 * copying, saving and loading, and destruction. Most tests load a two-object image, spawn
 * instances through the fixture, act on one of them and then look at the shared state it touches:
 * the objects' instance lists, the room's active list, the id hash, the script-object table and
 * the pending queues. Because that state is global, a test that changes a global such as the event
 * stamp or the variable count puts it back itself. Tests that borrow ids, pointers or flags also
 * undo them before the instances are torn down.
 */
#include "tests/Object/ObjectFixture.h"

#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/WithList.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using Instance = ObjectModelTest;

// Walks the chain from the head and compares pointers, so two instances with equal fields are
// still told apart. An empty list has a null head and gives false. The list's m_count is not
// consulted, which is why tests that care about the count check it separately.
bool InList(const SObjectInstanceList& list, const CInstance* instance)
{
    for (const SInstanceNode* n = list.m_pFirst; n != nullptr; n = n->m_pNext)
        if (n->m_pInstance == instance) return true;
    return false;
}

// Object 0 is the parent and object 1 the child, the second argument of MakeObject being the
// parent's index. The caller owns the returned image and has to call Load on it before Object_Data
// gives the two objects; the tests hold it in a unique_ptr for their whole length.
CObjectImage* MakeParentAndChild()
{
    SGDObject parent = MakeObject("obj_parent");
    // These values differ from what a bare instance starts with (depth 0, mask -1, not solid, not
    // persistent), so finding them on an instance shows that they came from the object.
    parent.depth = 10;
    parent.mask = 6;
    parent.solid = true;
    parent.visible = false;
    parent.persistent = true;
    SGDObject child = MakeObject("obj_child", 0);
    // Unlike the parent's 10, so an instance's depth tells which of the two objects it was taken
    // from.
    child.depth = -5;
    return new CObjectImage({parent, child});
}
} // namespace

// A new instance takes its object's defaults, joins the own list of its object and the all-instances lists of the
// object and its ancestors, and is registered in the script-object table as an instance.
TEST_F(Instance, CreationTakesTheObjectDefaults)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    // Set before the spawns because the constructor records the current stamp; it reaches the
    // instance as m_stampAtCreate.
    g_EventStamp = 77;
    // Taken before the spawns so that the check below measures growth and does not depend on what
    // else is already in the table.
    const int tableCount = g_ObjectTable.m_count;
    CInstance* p = Spawn(0, 100001, 12.5f, -3.0f);
    CInstance* c = Spawn(1, 100002);

    EXPECT_EQ(p->m_pObject, Object_Data(0));
    EXPECT_EQ(p->m_objectKind, OBJECT_KIND_INSTANCE);
    EXPECT_EQ(g_ObjectTable.m_count, tableCount + 2);
    EXPECT_EQ(ObjectTable_Get(p->m_objectTableIndex), p);
    EXPECT_EQ(p->m_stampAtCreate, 77);
    EXPECT_FLOAT_EQ(p->m_depth, 10.0f);
    EXPECT_EQ(p->m_maskIndex, 6);
    EXPECT_TRUE(p->m_solid);
    EXPECT_FALSE(p->m_visible);
    EXPECT_TRUE(p->m_persistent);
    // No box has been computed yet, so a new instance starts out dirty and the first reader of a
    // side has to compute it.
    EXPECT_TRUE(p->m_bboxDirty);
    EXPECT_FLOAT_EQ(p->m_xstart, 12.5f);
    EXPECT_FLOAT_EQ(p->m_yprevious, -3.0f);
    EXPECT_FLOAT_EQ(p->m_gravityDirection, 270.0f);
    EXPECT_EQ(p->m_imageBlend, 0xFFFFFF);
    EXPECT_EQ(p->GetAlarm(11), -1);
    EXPECT_EQ(p->m_layerId, -1);
    // A link that is in no list points at itself, not at null. Code that tests whether an instance
    // is queued has to compare with the link's own address.
    EXPECT_EQ(p->m_movedLink.m_pNext, &p->m_movedLink);
    // The with-list node is embedded in the instance, and the two helpers are inverses: one goes
    // from the instance to its link, the other from the link back to the instance that contains
    // it.
    EXPECT_EQ(WithList_NodeOf(p), &p->m_withLink);
    EXPECT_EQ(WithList_InstanceOf(&c->m_withLink), c);

    // The own list holds direct instances of the object, while the all-instances list also takes
    // those of descendants. So p is in object 0's own list, and c, a child, is missing there but
    // present in the all-instances lists of both object 0 and object 1.
    EXPECT_TRUE(InList(Object_Data(0)->m_instances, p));
    EXPECT_FALSE(InList(Object_Data(0)->m_instances, c));
    EXPECT_TRUE(InList(Object_Data(0)->m_allInstances, c));
    EXPECT_TRUE(InList(Object_Data(1)->m_allInstances, c));
    EXPECT_FLOAT_EQ(c->m_depth, -5.0f);
    // The stamp is global and would otherwise carry over into the next test.
    g_EventStamp = 0;
}

// An instance of a missing object keeps its defaults, and an index of -1 is stored as 0.
TEST_F(Instance, MissingObjectLeavesTheDefaults)
{
    CInstance* i = Spawn(-1, 100001);
    EXPECT_EQ(i->m_pObject, nullptr);
    // Index 0 is also the index of a real object, so m_objectIndex alone cannot show that the
    // object is missing; the null m_pObject does.
    EXPECT_EQ(i->m_objectIndex, 0);
    EXPECT_TRUE(i->m_visible == false && i->m_maskIndex == -1);
}

// Every field a new instance does not take from its object starts at its own value: the image, motion, path and
// time-line defaults, the flags clear, the alarms off, no layer, no links into any list.
TEST_F(Instance, ANewInstanceStartsFromTheRecordDefaults)
{
    // A nonzero stamp makes the stamp row below meaningful. It can be reset straight after the
    // constructor, which has already stored it.
    g_EventStamp = 5;
    // Built with new and not through Spawn, so the unique_ptr is the owner and the values seen are
    // those of the constructor alone. The object index -1 means that no object defaults are mixed
    // in.
    std::unique_ptr<CInstance> i(new CInstance(12.5f, -3.0f, 100001, -1, false));
    g_EventStamp = 0;
    // One row per float field: the label for the failure message, the value read from the instance
    // when the table is built, and the value it should have.
    struct SReal
    {
        const char* name;
        float value, expected;
    };
    const SReal reals[] = {
        {"x", i->m_x, 12.5f},
        {"y", i->m_y, -3.0f},
        {"xstart", i->m_xstart, 12.5f},
        {"ystart", i->m_ystart, -3.0f},
        {"xprevious", i->m_xprevious, 12.5f},
        {"yprevious", i->m_yprevious, -3.0f},
        {"depth", i->m_depth, 0.0f},
        {"sort depth", i->m_sortDepth, 0.0f},
        {"image_index", i->m_imageIndex, 0.0f},
        {"image_speed", i->m_imageSpeed, 1.0f},
        {"image_xscale", i->m_imageXScale, 1.0f},
        {"image_yscale", i->m_imageYScale, 1.0f},
        {"image_angle", i->m_imageAngle, 0.0f},
        {"image_alpha", i->m_imageAlpha, 1.0f},
        {"direction", i->m_direction, 0.0f},
        {"speed", i->m_speed, 0.0f},
        {"friction", i->m_friction, 0.0f},
        {"gravity_direction", i->m_gravityDirection, 270.0f},
        {"gravity", i->m_gravity, 0.0f},
        {"hspeed", i->m_hspeed, 0.0f},
        {"vspeed", i->m_vspeed, 0.0f},
        {"path_position", i->m_pathPosition, 0.0f},
        {"path_positionprevious", i->m_pathPositionPrevious, 0.0f},
        {"path_speed", i->m_pathSpeed, 0.0f},
        {"path_scale", i->m_pathScale, 1.0f},
        {"path_orientation", i->m_pathOrientation, 0.0f},
        {"path origin x", i->m_pathOriginX, 0.0f},
        {"path origin y", i->m_pathOriginY, 0.0f},
        {"timeline previous position", i->m_timelinePreviousPosition, 0.0f},
        {"timeline_position", i->m_timelinePosition, 0.0f},
        {"timeline_speed", i->m_timelineSpeed, 1.0f},
    };
    // Exact comparison is right here: the expected numbers, such as 12.5 and 270, are all
    // representable in a float and none results from arithmetic.
    for (const SReal& r : reals)
        EXPECT_EQ(r.value, r.expected) << r.name;
    // The 64-bit type lets ids, indices, colours and bool flags share one table; a bool widens to
    // 0 or 1.
    struct SWhole
    {
        const char* name;
        int64_t value, expected;
    };
    const SWhole wholes[] = {
        {"id", i->m_id, 100001},
        {"stamp at create", i->m_stampAtCreate, 5},
        {"sprite_index", i->m_spriteIndex, -1},
        {"mask_index", i->m_maskIndex, -1},
        {"image_blend", i->m_imageBlend, 0xFFFFFF},
        {"path_index", i->m_pathIndex, -1},
        {"path_endaction", i->m_pathEndAction, 0},
        {"timeline_index", i->m_timelineIndex, -1},
        {"layer id", i->m_layerId, -1},
        {"collision pass stamp", i->m_collisionPassStamp, -1},
        {"mouse over", i->m_mouseOver, 0},
        {"bbox left", i->m_bbox.left, 0},
        {"bbox top", i->m_bbox.top, 0},
        {"bbox right", i->m_bbox.right, 0},
        {"bbox bottom", i->m_bbox.bottom, 0},
        {"visible", i->m_visible, 0},
        {"solid", i->m_solid, 0},
        {"persistent", i->m_persistent, 0},
        {"marked", i->m_marked, 0},
        {"deactivated", i->m_deactivated, 0},
        {"destroy done", i->m_destroyDone, 0},
        {"skip room start creation", i->m_skipRoomStartCreation, 0},
        {"create done", i->m_createDone, 0},
        {"precise", i->m_precise, 0},
        {"timeline_running", i->m_timelineRunning, 0},
        {"timeline_loop", i->m_timelineLoop, 0},
        {"was outside room", i->m_wasOutsideRoom, 0},
        {"on layer", i->m_onLayer, 0},
    };
    for (const SWhole& w : wholes)
        EXPECT_EQ(w.value, w.expected) << w.name;
    // -1 is the value of an alarm that is off; 0 would be a different state.
    for (int a = 0; a < INSTANCE_ALARM_COUNT; ++a)
        EXPECT_EQ(i->GetAlarm(a), -1) << "alarm " << a;
    EXPECT_EQ(i->m_pNext, nullptr);
    EXPECT_EQ(i->m_pPrev, nullptr);
    EXPECT_EQ(i->m_pPhysicsBody, nullptr);
    EXPECT_EQ(i->m_pSkeleton, nullptr);
    EXPECT_EQ(i->m_pCreationCode, nullptr);
    EXPECT_EQ(i->m_pPreCreationCode, nullptr);
    EXPECT_EQ(i->m_pPreviousObject, nullptr);
    // Besides pointing at themselves, the unused links have no owner, which is set apart from the
    // neighbours because null is the empty value there.
    for (const SInstanceLink* link : {&i->m_movedLink, &i->m_dirtyLink})
    {
        EXPECT_EQ(link->m_pNext, link);
        EXPECT_EQ(link->m_pPrev, link);
        EXPECT_EQ(link->m_pOwner, nullptr);
    }
}

// Destruction leaves every list the instance is in and frees its object-table slot, lowering the free hint.
TEST_F(Instance, DestructionLeavesEveryList)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    CInstance* a = Spawn(1, 100001);
    CInstance* b = Spawn(1, 100002);
    CInstance* c = Spawn(0, 100003);
    // Puts b into two queues at once, the object changes and the depth list, since its depth goes
    // from -5 to 10. With the activation list on the next line, b is then in three queues that its
    // destructor has to leave.
    b->ChangeObject(0);
    Run_AddToActivationList(b);
    // Slot and count are saved now because b cannot be read once it is deleted.
    const int slot = b->m_objectTableIndex;
    const int count = g_ObjectTable.m_count;

    // The id entry is removed first and the instance deleted by hand afterwards. The table is what
    // Instance_DeleteAll works through below, so it must not still hold b by then.
    InstanceIdHash->DeleteValue(100002, b);
    delete b;
    EXPECT_EQ(ObjectTable_Get(slot), nullptr);
    EXPECT_EQ(g_ObjectTable.m_count, count - 1);
    // Not an equality: the hint may already have been below this slot, and then it stays where it
    // was. What matters is that a search for a free slot starting at the hint cannot miss this
    // one.
    EXPECT_LE(g_ObjectTable.m_firstFreeHint, slot);
    EXPECT_EQ(Run_ObjectChangeCount(), 0);
    EXPECT_EQ(Run_ActivationCount(), 0);
    EXPECT_EQ(Run_DepthListCount(), 0);
    // The room now holds a and c, and the neighbours of b have been joined to each other.
    EXPECT_EQ(Room_CurrentActiveList()->m_count, 2);
    EXPECT_EQ(Room_CurrentActiveList()->m_pFirst, a);
    EXPECT_EQ(a->m_pNext, c);
    // No relink has run, so b was still in object 1's lists when it died and had to be taken out
    // of those, not of object 0's. Object 1 keeps a; object 0's all-instances list keeps a, as a
    // child instance, and c.
    EXPECT_EQ(Object_Data(1)->m_instances.m_count, 1);
    EXPECT_EQ(Object_Data(0)->m_allInstances.m_count, 2);

    // The id table owns what is left: deleting all empties the table, the room and the objects' lists.
    Instance_DeleteAll();
    EXPECT_EQ(InstanceIdHash->Count(), 0);
    EXPECT_EQ(Room_CurrentActiveList()->m_pFirst, nullptr);
    EXPECT_EQ(Object_Data(0)->m_allInstances.m_count, 0);
}

// Ids hash into 512 buckets: ids that share a bucket are kept in order of entry and found apart; a rehash moves the
// entry to the tail of its new bucket.
TEST_F(Instance, IdHashing)
{
    // The bucket is the id's low nine bits: 100000 & 511 is 160, and adding 512 or 1024 leaves
    // those bits alone, so all three ids land in bucket 160.
    CInstance* a = Spawn(-1, 100000);
    CInstance* b = Spawn(-1, 100000 + 512);
    CInstance* c = Spawn(-1, 100000 + 1024);
    // Held by reference, so the check after the rehash sees the bucket as it is then.
    const auto& bucket = InstanceIdHash->BucketAt(100000 & 511);
    EXPECT_EQ(bucket.head->value, a);
    EXPECT_EQ(bucket.tail->value, c);
    EXPECT_EQ(Instance_Find(100512), b);
    EXPECT_EQ(Instance_Find(100001), nullptr);

    // The new id 100513 has low bits 161, so the entry moves from bucket 160 to the next one. The
    // old id is no longer found, and b becomes the head of bucket 160.
    a->SetId(100001 + 512, true);
    EXPECT_EQ(a->m_id, 100513);
    EXPECT_EQ(Instance_Find(100000), nullptr);
    EXPECT_EQ(Instance_Find(100513), a);
    EXPECT_EQ(bucket.head->value, b);
    // With false, m_id changes but the table entry does not move: c is still found under 101024
    // and not under 200000. Callers that pass false have to know that the entry's key and the
    // field now differ, or are being brought back together.
    c->SetId(200000, false);
    EXPECT_EQ(Instance_Find(101024), c);
    EXPECT_EQ(Instance_Find(200000), nullptr);
}

// Setters mark the box dirty only on a real change; NaN never changes anything; alarm indices outside 0..11 read -1
// and write nothing; path positions are clamped.
TEST_F(Instance, Setters)
{
    CInstance* i = Spawn(-1, 100001);
    // NaN compares unequal to everything, itself included, so a plain "differs from the old value"
    // test would take it for a change. The y scale row checks that it is not.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The setters differ in type and argument count, so each row wraps its own in a lambda without
    // captures, which converts to a plain function pointer. Rows run in order on the same
    // instance, so a value set by one row is the old value for the next.
    struct SCase
    {
        const char* what;
        void (*set)(CInstance*, float);
        float value;
        bool dirty;
    } cases[] = {
        {"same x scale", [](CInstance* s, float v) { s->SetImageXScale(v); }, 1.0f, false},
        {"new x scale", [](CInstance* s, float v) { s->SetImageXScale(v); }, 2.0f, true},
        {"NaN y scale", [](CInstance* s, float v) { s->SetImageYScale(v); }, nan, false},
        {"same angle", [](CInstance* s, float v) { s->SetImageAngle(v); }, 0.0f, false},
        {"same position", [](CInstance* s, float v) { s->SetPosition(v, v); }, 0.0f, false},
        {"new position", [](CInstance* s, float v) { s->SetPosition(v, 0); }, 3.0f, true},
        {"same mask", [](CInstance* s, float v) { s->SetMaskIndex(static_cast<int>(v)); }, -1.0f, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared before each row, because the flag is set by changes and would otherwise still
        // show an earlier one.
        i->m_bboxDirty = false;
        c.set(i, c.value);
        EXPECT_EQ(i->m_bboxDirty, c.dirty);
    }
    // The rejected NaN has left the scale at its default of 1, while the accepted 2 has stayed.
    EXPECT_FLOAT_EQ(i->m_imageYScale, 1.0f);
    EXPECT_FLOAT_EQ(i->m_imageXScale, 2.0f);

    // The first index past the end and the last before the start. This differs from the alarm
    // variable, where such an index addresses alarm 0; here the write is dropped.
    for (int bad : {12, -1})
    {
        i->SetAlarm(bad, 5);
        EXPECT_EQ(i->GetAlarm(bad), -1);
    }
    i->SetAlarm(0, 5);
    EXPECT_EQ(i->GetAlarm(0), 5);
    // The range is 0 to 1: 1.5 comes down to 1, and -0.5 below comes up to 0.
    i->SetPathPosition(1.5f);
    EXPECT_FLOAT_EQ(i->m_pathPosition, 1.0f);
    i->SetPathPositionPrevious(-0.5f);
    EXPECT_FLOAT_EQ(i->m_pathPositionPrevious, 0.0f);

    // A missing sprite has no frames: 0.5 truncates to 0, which is not below 0, so it resets; -1.5 stays.
    i->m_imageIndex = 0.5f;
    i->SetSpriteIndex(9999);
    EXPECT_FLOAT_EQ(i->m_imageIndex, 0.0f);
    i->m_imageIndex = -1.5f;
    // -1.5 truncates to -1, which is below the frame count of 0, so the frame is accepted as it
    // is.
    i->SetSpriteIndex(9999);
    EXPECT_FLOAT_EQ(i->m_imageIndex, -1.5f);
    EXPECT_EQ(i->GetImageNumber(), 0);
}

// instance_change: the instance stays in the old object's lists until the end of the step, then moves and takes its
// place in the room by depth (after the last instance at or below its depth).
TEST_F(Instance, ChangeObjectThenRelink)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    CInstance* a = Spawn(1, 100001);
    CInstance* b = Spawn(1, 100002);
    CInstance* c = Spawn(1, 100003);
    // The instances sit in the room in order of creation. Sort depths of -20, 5 and 30 make that
    // order a sorted one, which the search for b's new place depends on.
    a->m_sortDepth = -20;
    b->m_sortDepth = 5;
    c->m_sortDepth = 30;

    // The object pointer, the depth and the other object fields switch at once, but list
    // membership does not. The old object is remembered in m_pPreviousObject so that the relink
    // knows which lists to leave.
    b->ChangeObject(0);
    EXPECT_EQ(b->m_pObject, Object_Data(0));
    EXPECT_EQ(b->m_pPreviousObject, Object_Data(1));
    EXPECT_TRUE(InList(Object_Data(1)->m_instances, b));
    EXPECT_FLOAT_EQ(b->m_depth, 10.0f);
    EXPECT_EQ(Run_ObjectChangeCount(), 1);
    EXPECT_EQ(Run_DepthListCount(), 1);

    // Called by hand in place of the end of the step. The sort depth takes over the new depth of
    // 10, which falls after a at -20 and before c at 30, so b ends up between them.
    b->RelinkAfterObjectChange();
    EXPECT_EQ(b->m_pPreviousObject, nullptr);
    EXPECT_FALSE(InList(Object_Data(1)->m_instances, b));
    EXPECT_FALSE(InList(Object_Data(1)->m_allInstances, b));
    EXPECT_TRUE(InList(Object_Data(0)->m_instances, b));
    EXPECT_FLOAT_EQ(b->m_sortDepth, 10.0f);
    EXPECT_EQ(Room_CurrentActiveList()->m_pFirst, a);
    EXPECT_EQ(a->m_pNext, b);
    EXPECT_EQ(b->m_pNext, c);

    // Deeper than every instance: to the head.
    a->ChangeObject(0);
    // Has to follow ChangeObject, which has just set the depth to object 0's 10. The relink then
    // places a by -100, below b's 10 and c's 30.
    a->m_depth = -100;
    a->RelinkAfterObjectChange();
    EXPECT_EQ(Room_CurrentActiveList()->m_pFirst, a);
}

// instance_copy: fields and member values copy, the path position does but the path origin does not.
TEST_F(Instance, CopyFrom)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    CInstance* source = Spawn(1, 100001, 4, 5);
    source->m_pathIndex = 3;
    source->m_pathPosition = 0.25f;
    // Set so that a copied origin would show up: the copy must keep its own 0, not 40 and 50.
    source->m_pathOriginX = 40;
    source->m_pathOriginY = 50;
    source->SetAlarm(4, 9);
    source->m_skipRoomStartCreation = true;
    // With no slot for index 7, the member goes into the m_pVars map, where the copy is looked up
    // below.
    RValue* member = source->FindOrCreateVar(7);
    member->kind = KIND_REAL;
    member->val = 2.5;

    CInstance* copy = Spawn(0, 100002);
    // The second argument asks for the copy to join the lists of the object it takes over. It was
    // spawned for object 0, so it has to leave that object's list and enter object 1's.
    copy->CopyFrom(source, true);
    // The id is copied like any other field, so for the moment two instances carry 100001.
    EXPECT_EQ(copy->m_id, 100001);
    EXPECT_EQ(copy->m_pathIndex, 3);
    EXPECT_FLOAT_EQ(copy->m_pathPosition, 0.25f);
    EXPECT_FLOAT_EQ(copy->m_pathOriginX, 0.0f);
    EXPECT_FLOAT_EQ(copy->m_pathOriginY, 0.0f);
    EXPECT_EQ(copy->GetAlarm(4), 9);
    EXPECT_FLOAT_EQ(copy->m_x, 4.0f);
    // The skip flag was set on the source and is deliberately expected clear: it is not part of
    // what a copy takes.
    EXPECT_FALSE(copy->m_skipRoomStartCreation);
    EXPECT_EQ(copy->m_pObject, Object_Data(1));
    EXPECT_FALSE(InList(Object_Data(0)->m_instances, copy));
    EXPECT_TRUE(InList(Object_Data(1)->m_instances, copy));
    ASSERT_NE(copy->m_pVars, nullptr);
    ASSERT_NE(copy->m_pVars->Find(7), nullptr);
    EXPECT_DOUBLE_EQ((*copy->m_pVars->Find(7))->val, 2.5);
    // Equal value but a different cell: the two instances do not share storage for a member, so a
    // later write to one leaves the other alone.
    EXPECT_NE(*copy->m_pVars->Find(7), member);
    // The id table still files the copy under 100002, because CopyFrom changed the field alone.
    // Passing false puts the field back in line with that key without touching the table.
    copy->SetId(100002, false);
}

// A followed target from the first instance id up is an instance id (found in the id table); below it, an object
// index whose first live instance is followed. Marked or deactivated instances are not followed.
TEST_F(Instance, FollowedPositionOfAnInstanceIdOrAnObject)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    // 100000 is the lowest instance id, so this also tests the boundary between ids and object
    // indices.
    CInstance* first = Spawn(1, 100000, 4, 5);
    Spawn(1, 100001, 6, 7);
    float x = 0, y = 0;
    ASSERT_TRUE(Instance_GetFollowedPosition(100000, &x, &y));
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    // Object 0 has no direct instances here; the child's instance is found because descendants
    // count.
    ASSERT_TRUE(Instance_GetFollowedPosition(0, &x, &y));
    EXPECT_FLOAT_EQ(x, 4.0f);
    first->m_deactivated = true;
    EXPECT_FALSE(Instance_GetFollowedPosition(100000, &x, &y));
    // By id a deactivated instance simply fails, but by object the search goes on to the next live
    // one, which stands at x 6.
    ASSERT_TRUE(Instance_GetFollowedPosition(1, &x, &y));
    EXPECT_FLOAT_EQ(x, 6.0f);
    // Two ways to find nothing: an id in the instance range that nobody has, and an object index
    // beyond the two loaded.
    EXPECT_FALSE(Instance_GetFollowedPosition(100002, &x, &y));
    EXPECT_FALSE(Instance_GetFollowedPosition(7, &x, &y));
    first->m_deactivated = false;
    first->m_marked = true;
    EXPECT_FALSE(Instance_GetFollowedPosition(100000, &x, &y));
    first->m_marked = false;
}

// Every field the copy takes comes over with the source's value (each set apart from its default); the path origin
// stays the copy's own.
TEST_F(Instance, CopyFromTakesEveryField)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    CInstance* source = Spawn(1, 100001);
    CInstance* copy = Spawn(0, 100002);
    // The numbers differ from field to field, so a value copied into the wrong field fails as
    // surely as one not copied. The halves are exact in a float, which allows plain equality
    // below.
    source->m_imageIndex = 11.5f;
    source->m_imageSpeed = 12.5f;
    source->m_imageXScale = 13.5f;
    source->m_imageYScale = 14.5f;
    source->m_imageAngle = 15.5f;
    source->m_imageAlpha = 16.5f;
    source->m_depth = 17.5f;
    source->m_x = 18.5f;
    source->m_y = 19.5f;
    source->m_xstart = 20.5f;
    source->m_ystart = 21.5f;
    source->m_xprevious = 22.5f;
    source->m_yprevious = 23.5f;
    source->m_direction = 24.5f;
    source->m_speed = 25.5f;
    source->m_friction = 26.5f;
    source->m_gravityDirection = 27.5f;
    source->m_gravity = 28.5f;
    source->m_hspeed = 29.5f;
    source->m_vspeed = 30.5f;
    source->m_pathPosition = 31.5f;
    source->m_pathPositionPrevious = 32.5f;
    source->m_pathSpeed = 33.5f;
    source->m_pathScale = 34.5f;
    source->m_pathOrientation = 35.5f;
    source->m_timelinePreviousPosition = 36.5f;
    source->m_timelinePosition = 37.5f;
    source->m_timelineSpeed = 38.5f;
    source->m_spriteIndex = 51;
    source->m_imageBlend = 52;
    source->m_maskIndex = 53;
    source->m_pathIndex = 54;
    source->m_pathEndAction = 55;
    source->m_timelineIndex = 56;
    source->m_layerId = 57;
    source->m_precise = true;
    source->m_visible = true;
    source->m_solid = true;
    source->m_persistent = true;
    source->m_marked = true;
    source->m_deactivated = true;
    source->m_timelineRunning = true;
    source->m_timelineLoop = true;
    source->m_wasOutsideRoom = true;
    source->m_bbox = {1, 2, 3, 4};
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i)
        source->SetAlarm(i, 100 + i);
    // Addresses of local variables stand in for code pointers. They are distinct and not null,
    // which is all the comparison below needs, but they are not CCode objects and must be cleared
    // before the instances are destroyed.
    CCode* creation = reinterpret_cast<CCode*>(&image);
    CCode* preCreation = reinterpret_cast<CCode*>(&source);
    source->m_pCreationCode = creation;
    source->m_pPreCreationCode = preCreation;
    // Apart from both the default and the source's origin of 0, so the check for 7 proves that the
    // copy left it alone.
    copy->m_pathOriginX = 7;
    // The copy's object is solid and persistent: the copy starts without both so that each must come over.
    copy->m_solid = copy->m_persistent = false;
    copy->CopyFrom(source, false);
    EXPECT_EQ(copy->m_imageIndex, source->m_imageIndex) << "m_imageIndex";
    EXPECT_EQ(copy->m_imageSpeed, source->m_imageSpeed) << "m_imageSpeed";
    EXPECT_EQ(copy->m_imageXScale, source->m_imageXScale) << "m_imageXScale";
    EXPECT_EQ(copy->m_imageYScale, source->m_imageYScale) << "m_imageYScale";
    EXPECT_EQ(copy->m_imageAngle, source->m_imageAngle) << "m_imageAngle";
    EXPECT_EQ(copy->m_imageAlpha, source->m_imageAlpha) << "m_imageAlpha";
    EXPECT_EQ(copy->m_depth, source->m_depth) << "m_depth";
    EXPECT_EQ(copy->m_x, source->m_x) << "m_x";
    EXPECT_EQ(copy->m_y, source->m_y) << "m_y";
    EXPECT_EQ(copy->m_xstart, source->m_xstart) << "m_xstart";
    EXPECT_EQ(copy->m_ystart, source->m_ystart) << "m_ystart";
    EXPECT_EQ(copy->m_xprevious, source->m_xprevious) << "m_xprevious";
    EXPECT_EQ(copy->m_yprevious, source->m_yprevious) << "m_yprevious";
    EXPECT_EQ(copy->m_direction, source->m_direction) << "m_direction";
    EXPECT_EQ(copy->m_speed, source->m_speed) << "m_speed";
    EXPECT_EQ(copy->m_friction, source->m_friction) << "m_friction";
    EXPECT_EQ(copy->m_gravityDirection, source->m_gravityDirection) << "m_gravityDirection";
    EXPECT_EQ(copy->m_gravity, source->m_gravity) << "m_gravity";
    EXPECT_EQ(copy->m_hspeed, source->m_hspeed) << "m_hspeed";
    EXPECT_EQ(copy->m_vspeed, source->m_vspeed) << "m_vspeed";
    EXPECT_EQ(copy->m_pathPosition, source->m_pathPosition) << "m_pathPosition";
    EXPECT_EQ(copy->m_pathPositionPrevious, source->m_pathPositionPrevious) << "m_pathPositionPrevious";
    EXPECT_EQ(copy->m_pathSpeed, source->m_pathSpeed) << "m_pathSpeed";
    EXPECT_EQ(copy->m_pathScale, source->m_pathScale) << "m_pathScale";
    EXPECT_EQ(copy->m_pathOrientation, source->m_pathOrientation) << "m_pathOrientation";
    EXPECT_EQ(copy->m_timelinePreviousPosition, source->m_timelinePreviousPosition) << "m_timelinePreviousPosition";
    EXPECT_EQ(copy->m_timelinePosition, source->m_timelinePosition) << "m_timelinePosition";
    EXPECT_EQ(copy->m_timelineSpeed, source->m_timelineSpeed) << "m_timelineSpeed";
    EXPECT_EQ(copy->m_spriteIndex, source->m_spriteIndex) << "m_spriteIndex";
    EXPECT_EQ(copy->m_imageBlend, source->m_imageBlend) << "m_imageBlend";
    EXPECT_EQ(copy->m_maskIndex, source->m_maskIndex) << "m_maskIndex";
    EXPECT_EQ(copy->m_pathIndex, source->m_pathIndex) << "m_pathIndex";
    EXPECT_EQ(copy->m_pathEndAction, source->m_pathEndAction) << "m_pathEndAction";
    EXPECT_EQ(copy->m_timelineIndex, source->m_timelineIndex) << "m_timelineIndex";
    EXPECT_EQ(copy->m_layerId, source->m_layerId) << "m_layerId";
    EXPECT_EQ(copy->m_precise, source->m_precise) << "m_precise";
    EXPECT_EQ(copy->m_visible, source->m_visible) << "m_visible";
    EXPECT_EQ(copy->m_solid, source->m_solid) << "m_solid";
    EXPECT_EQ(copy->m_persistent, source->m_persistent) << "m_persistent";
    EXPECT_EQ(copy->m_marked, source->m_marked) << "m_marked";
    EXPECT_EQ(copy->m_deactivated, source->m_deactivated) << "m_deactivated";
    EXPECT_EQ(copy->m_timelineRunning, source->m_timelineRunning) << "m_timelineRunning";
    EXPECT_EQ(copy->m_timelineLoop, source->m_timelineLoop) << "m_timelineLoop";
    EXPECT_EQ(copy->m_wasOutsideRoom, source->m_wasOutsideRoom) << "m_wasOutsideRoom";
    // The copy was spawned for object 0, so index 1 has come from the source.
    EXPECT_EQ(copy->m_objectIndex, 1);
    EXPECT_EQ(copy->m_bbox.left, 1);
    EXPECT_EQ(copy->m_bbox.top, 2);
    EXPECT_EQ(copy->m_bbox.right, 3);
    EXPECT_EQ(copy->m_bbox.bottom, 4);
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i)
        EXPECT_EQ(copy->GetAlarm(i), 100 + i) << i;
    EXPECT_EQ(copy->m_pCreationCode, creation);
    EXPECT_EQ(copy->m_pPreCreationCode, preCreation);
    EXPECT_EQ(copy->m_pathOriginX, 7.0f);
    EXPECT_EQ(copy->m_pSkeleton, nullptr); // the source has no skeleton instance: nor has the copy
    // Not asked to join the object's lists: it has left its old object's and joined none.
    EXPECT_FALSE(InList(Object_Data(0)->m_instances, copy));
    EXPECT_FALSE(InList(Object_Data(1)->m_instances, copy));
    // The borrowed pointers go first, on both instances, so that destruction does not meet them.
    // The flags set for the test are cleared for the same reason.
    copy->m_pCreationCode = copy->m_pPreCreationCode = nullptr;
    source->m_pCreationCode = source->m_pPreCreationCode = nullptr;
    copy->m_marked = copy->m_deactivated = source->m_marked = source->m_deactivated = false;
    copy->m_persistent = source->m_persistent = false;
    // The copy is in no object's lists at this point, so its object pointer is dropped as well and
    // nothing ties it to lists it never joined.
    copy->m_pObject = nullptr;
    copy->SetId(100002, false);
}

// The saved record brings back every field it holds, each set apart from its default, in its own place.
TEST_F(Instance, SavedRecordBringsBackEveryField)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    CInstance* source = Spawn(1, 100001);
    // As in the copy test, no two of these floats are equal, and quarters are exact in a float, so
    // a round trip has to return them bit for bit and a swapped pair of fields shows up.
    source->m_imageIndex = 11.25f;
    source->m_imageSpeed = 12.25f;
    source->m_imageXScale = 13.25f;
    source->m_imageYScale = 14.25f;
    source->m_imageAngle = 15.25f;
    source->m_imageAlpha = 16.25f;
    source->m_depth = 17.25f;
    source->m_x = 18.25f;
    source->m_y = 19.25f;
    source->m_xstart = 20.25f;
    source->m_ystart = 21.25f;
    source->m_xprevious = 22.25f;
    source->m_yprevious = 23.25f;
    source->m_direction = 24.25f;
    source->m_speed = 25.25f;
    source->m_friction = 26.25f;
    source->m_gravityDirection = 27.25f;
    source->m_gravity = 28.25f;
    source->m_hspeed = 29.25f;
    source->m_vspeed = 30.25f;
    source->m_pathPosition = 31.25f;
    source->m_pathPositionPrevious = 32.25f;
    source->m_pathSpeed = 33.25f;
    source->m_pathScale = 34.25f;
    source->m_pathOrientation = 35.25f;
    source->m_pathOriginX = 36.25f;
    source->m_pathOriginY = 37.25f;
    source->m_timelinePreviousPosition = 38.25f;
    source->m_timelinePosition = 39.25f;
    source->m_timelineSpeed = 40.25f;
    source->m_spriteIndex = 61;
    source->m_imageBlend = 62;
    source->m_maskIndex = 63;
    source->m_pathIndex = 64;
    source->m_pathEndAction = 65;
    source->m_timelineIndex = 66;
    source->m_layerId = 67;
    source->m_precise = true;
    source->m_visible = true;
    source->m_solid = true;
    source->m_persistent = true;
    source->m_marked = true;
    source->m_timelineRunning = true;
    source->m_timelineLoop = true;
    source->m_wasOutsideRoom = true;
    source->m_bbox = {1, 2, 3, 4};
    // Marks the box as current. Were it dirty, reading a side would recompute it and the numbers 1
    // to 4 would mean nothing.
    source->m_bboxDirty = false;
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i)
        source->SetAlarm(i, 200 + i);
    // Starts at size 0 and grows as the record is written, so the test need not know how long a
    // record is.
    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    ASSERT_TRUE(source->SaveToBuffer(&buffer));
    // Writing has left the position at the end of the record; reading has to start from the
    // beginning.
    buffer.Seek(0, 0);
    // Id 0, no object and a position of 0, so whatever matches the source afterwards has come out
    // of the buffer. It lives on the stack and is destroyed at the end of the test.
    CInstance loaded(0.0f, 0.0f, 0, -1, false);
    ASSERT_TRUE(loaded.LoadFromBuffer(&buffer));
    EXPECT_EQ(loaded.m_id, 100001);
    EXPECT_EQ(loaded.m_objectIndex, 1);
    EXPECT_EQ(loaded.m_imageIndex, source->m_imageIndex) << "m_imageIndex";
    EXPECT_EQ(loaded.m_imageSpeed, source->m_imageSpeed) << "m_imageSpeed";
    EXPECT_EQ(loaded.m_imageXScale, source->m_imageXScale) << "m_imageXScale";
    EXPECT_EQ(loaded.m_imageYScale, source->m_imageYScale) << "m_imageYScale";
    EXPECT_EQ(loaded.m_imageAngle, source->m_imageAngle) << "m_imageAngle";
    EXPECT_EQ(loaded.m_imageAlpha, source->m_imageAlpha) << "m_imageAlpha";
    EXPECT_EQ(loaded.m_depth, source->m_depth) << "m_depth";
    EXPECT_EQ(loaded.m_x, source->m_x) << "m_x";
    EXPECT_EQ(loaded.m_y, source->m_y) << "m_y";
    EXPECT_EQ(loaded.m_xstart, source->m_xstart) << "m_xstart";
    EXPECT_EQ(loaded.m_ystart, source->m_ystart) << "m_ystart";
    EXPECT_EQ(loaded.m_xprevious, source->m_xprevious) << "m_xprevious";
    EXPECT_EQ(loaded.m_yprevious, source->m_yprevious) << "m_yprevious";
    EXPECT_EQ(loaded.m_direction, source->m_direction) << "m_direction";
    EXPECT_EQ(loaded.m_speed, source->m_speed) << "m_speed";
    EXPECT_EQ(loaded.m_friction, source->m_friction) << "m_friction";
    EXPECT_EQ(loaded.m_gravityDirection, source->m_gravityDirection) << "m_gravityDirection";
    EXPECT_EQ(loaded.m_gravity, source->m_gravity) << "m_gravity";
    EXPECT_EQ(loaded.m_hspeed, source->m_hspeed) << "m_hspeed";
    EXPECT_EQ(loaded.m_vspeed, source->m_vspeed) << "m_vspeed";
    EXPECT_EQ(loaded.m_pathPosition, source->m_pathPosition) << "m_pathPosition";
    EXPECT_EQ(loaded.m_pathPositionPrevious, source->m_pathPositionPrevious) << "m_pathPositionPrevious";
    EXPECT_EQ(loaded.m_pathSpeed, source->m_pathSpeed) << "m_pathSpeed";
    EXPECT_EQ(loaded.m_pathScale, source->m_pathScale) << "m_pathScale";
    EXPECT_EQ(loaded.m_pathOrientation, source->m_pathOrientation) << "m_pathOrientation";
    // The path origin is part of the saved record, although CopyFrom leaves it out.
    EXPECT_EQ(loaded.m_pathOriginX, source->m_pathOriginX) << "m_pathOriginX";
    EXPECT_EQ(loaded.m_pathOriginY, source->m_pathOriginY) << "m_pathOriginY";
    EXPECT_EQ(loaded.m_timelinePreviousPosition, source->m_timelinePreviousPosition) << "m_timelinePreviousPosition";
    EXPECT_EQ(loaded.m_timelinePosition, source->m_timelinePosition) << "m_timelinePosition";
    EXPECT_EQ(loaded.m_timelineSpeed, source->m_timelineSpeed) << "m_timelineSpeed";
    EXPECT_EQ(loaded.m_spriteIndex, source->m_spriteIndex) << "m_spriteIndex";
    EXPECT_EQ(loaded.m_imageBlend, source->m_imageBlend) << "m_imageBlend";
    EXPECT_EQ(loaded.m_maskIndex, source->m_maskIndex) << "m_maskIndex";
    EXPECT_EQ(loaded.m_pathIndex, source->m_pathIndex) << "m_pathIndex";
    EXPECT_EQ(loaded.m_pathEndAction, source->m_pathEndAction) << "m_pathEndAction";
    EXPECT_EQ(loaded.m_timelineIndex, source->m_timelineIndex) << "m_timelineIndex";
    EXPECT_EQ(loaded.m_layerId, source->m_layerId) << "m_layerId";
    EXPECT_EQ(loaded.m_precise, source->m_precise) << "m_precise";
    EXPECT_EQ(loaded.m_visible, source->m_visible) << "m_visible";
    EXPECT_EQ(loaded.m_solid, source->m_solid) << "m_solid";
    EXPECT_EQ(loaded.m_persistent, source->m_persistent) << "m_persistent";
    EXPECT_EQ(loaded.m_marked, source->m_marked) << "m_marked";
    EXPECT_EQ(loaded.m_timelineRunning, source->m_timelineRunning) << "m_timelineRunning";
    EXPECT_EQ(loaded.m_timelineLoop, source->m_timelineLoop) << "m_timelineLoop";
    EXPECT_EQ(loaded.m_wasOutsideRoom, source->m_wasOutsideRoom) << "m_wasOutsideRoom";
    // Compared with the source's depth, not its sort depth: loading sets both from the saved
    // 17.25.
    EXPECT_EQ(loaded.m_sortDepth, source->m_depth);
    EXPECT_EQ(loaded.m_bbox.left, 1);
    EXPECT_EQ(loaded.m_bbox.right, 3);
    EXPECT_EQ(loaded.m_bbox.top, 2);
    EXPECT_EQ(loaded.m_bbox.bottom, 4);
    EXPECT_FALSE(loaded.m_bboxDirty);
    for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i)
        EXPECT_EQ(loaded.GetAlarm(i), 200 + i) << i;
    // A deactivated instance comes back deactivated.
    source->m_deactivated = true;
    // A fresh buffer, so the second record starts at offset 0 and no bytes of the first can be
    // read by mistake.
    Buffer_Standard second(0, BUFFER_GROW, 1);
    ASSERT_TRUE(source->SaveToBuffer(&second));
    second.Seek(0, 0);
    CInstance again(0.0f, 0.0f, 0, -1, false);
    ASSERT_TRUE(again.LoadFromBuffer(&second));
    EXPECT_TRUE(again.m_deactivated);
    // The flags were set for the record's sake; they are cleared on the source and on both loaded
    // instances before any of them is torn down.
    source->m_deactivated = source->m_marked = source->m_persistent = false;
    loaded.m_marked = loaded.m_persistent = again.m_marked = again.m_persistent = false;
}

// The game's instance variables live in the slot array (undefined until set); a slot made at run time beyond the
// game's count lives in the map. Copying, listing and the set test see both.
TEST_F(Instance, MembersInTheSlotArrayAndBeyondIt)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    const int savedCount = g_CodeVariables.instances;
    // Has to be set before the spawn, so that the instance gets a slot array for indices 0 to 3.
    // Index 6, used below, then lies beyond it.
    g_CodeVariables.instances = 4;
    CInstance* source = Spawn(1, 100001);
    ASSERT_NE(source->m_slots, nullptr);
    // The very cell of the array is returned, not a copy, so writing through the pointer sets the
    // member.
    EXPECT_EQ(source->FindOrCreateVar(2), &source->m_slots[2]);
    EXPECT_EQ(source->m_slots[3].Kind(), KIND_UNDEFINED);
    // A slot exists from the start, so its presence says nothing; being set is judged by its kind,
    // and undefined means not set.
    EXPECT_FALSE(Instance_IsMemberSet(&source->m_slots[3]));
    source->FindOrCreateVar(2)->val = 1.5;
    source->FindOrCreateVar(2)->kind = KIND_REAL;
    // Index 6 is not below 4, so the cell is made in the map. The count of 1 below shows that slot
    // 2 has not been entered there as well.
    RValue_CreateString(source->FindOrCreateVar(6), "beyond");
    EXPECT_EQ(source->m_pVars->GetCount(), 1);

    CInstance* copy = Spawn(0, 100002);
    copy->CopyFrom(source, true);
    EXPECT_DOUBLE_EQ(copy->m_slots[2].val, 1.5);
    // The lookup takes the same index whichever store holds the member, so callers need not know
    // the limit.
    ASSERT_NE(copy->FindOwnVar(6), nullptr);
    EXPECT_STREQ(copy->FindOwnVar(6)->pString->m_pText, "beyond");
    int set = 0;
    // The walk may hand over cells that were never set, so the callback filters them. Slot 2 and
    // map entry 6 remain, which makes 2.
    copy->ForEachVar([&set](int, RValue* cell) { set += Instance_IsMemberSet(cell) ? 1 : 0; });
    EXPECT_EQ(set, 2);
    // The copy had taken the source's id, and this returns its own, under which the table still
    // files it.
    copy->SetId(100002, false);
    g_CodeVariables.instances = savedCount;
}
