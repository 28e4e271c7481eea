#include "tests/Object/ObjectFixture.h"

#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/WithList.h"

#include <cmath>
#include <limits>

namespace
{
using Instance = ObjectModelTest;

bool InList(const SObjectInstanceList& list, const CInstance* instance)
{
    for (const SInstanceNode* n = list.m_pFirst; n != nullptr; n = n->m_pNext)
        if (n->m_pInstance == instance) return true;
    return false;
}

CObjectImage* MakeParentAndChild()
{
    SGDObject parent = MakeObject("obj_parent");
    parent.depth = 10;
    parent.mask = 6;
    parent.solid = true;
    parent.visible = false;
    parent.persistent = true;
    SGDObject child = MakeObject("obj_child", 0);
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
    g_EventStamp = 77;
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
    EXPECT_TRUE(p->m_bboxDirty);
    EXPECT_FLOAT_EQ(p->m_xstart, 12.5f);
    EXPECT_FLOAT_EQ(p->m_yprevious, -3.0f);
    EXPECT_FLOAT_EQ(p->m_gravityDirection, 270.0f);
    EXPECT_EQ(p->m_imageBlend, 0xFFFFFF);
    EXPECT_EQ(p->GetAlarm(11), -1);
    EXPECT_EQ(p->m_layerId, -1);
    EXPECT_EQ(p->m_movedLink.m_pNext, &p->m_movedLink);
    EXPECT_EQ(WithList_NodeOf(p), &p->m_withLink);
    EXPECT_EQ(WithList_InstanceOf(&c->m_withLink), c);

    EXPECT_TRUE(InList(Object_Data(0)->m_instances, p));
    EXPECT_FALSE(InList(Object_Data(0)->m_instances, c));
    EXPECT_TRUE(InList(Object_Data(0)->m_allInstances, c));
    EXPECT_TRUE(InList(Object_Data(1)->m_allInstances, c));
    EXPECT_FLOAT_EQ(c->m_depth, -5.0f);
    g_EventStamp = 0;
}

// An instance of a missing object keeps its defaults, and an index of -1 is stored as 0.
TEST_F(Instance, MissingObjectLeavesTheDefaults)
{
    CInstance* i = Spawn(-1, 100001);
    EXPECT_EQ(i->m_pObject, nullptr);
    EXPECT_EQ(i->m_objectIndex, 0);
    EXPECT_TRUE(i->m_visible == false && i->m_maskIndex == -1);
}

// Destruction leaves every list the instance is in and frees its object-table slot, lowering the free hint.
TEST_F(Instance, DestructionLeavesEveryList)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    CInstance* a = Spawn(1, 100001);
    CInstance* b = Spawn(1, 100002);
    CInstance* c = Spawn(0, 100003);
    b->ChangeObject(0);
    Run_AddToActivationList(b);
    const int slot = b->m_objectTableIndex;
    const int count = g_ObjectTable.m_count;

    InstanceIdHash->DeleteValue(100002, b);
    delete b;
    EXPECT_EQ(ObjectTable_Get(slot), nullptr);
    EXPECT_EQ(g_ObjectTable.m_count, count - 1);
    EXPECT_LE(g_ObjectTable.m_firstFreeHint, slot);
    EXPECT_EQ(Run_ObjectChangeCount(), 0);
    EXPECT_EQ(Run_ActivationCount(), 0);
    EXPECT_EQ(Run_DepthListCount(), 0);
    EXPECT_EQ(Room_CurrentActiveList()->m_count, 2);
    EXPECT_EQ(Room_CurrentActiveList()->m_pFirst, a);
    EXPECT_EQ(a->m_pNext, c);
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
    CInstance* a = Spawn(-1, 100000);
    CInstance* b = Spawn(-1, 100000 + 512);
    CInstance* c = Spawn(-1, 100000 + 1024);
    const auto& bucket = InstanceIdHash->BucketAt(100000 & 511);
    EXPECT_EQ(bucket.head->value, a);
    EXPECT_EQ(bucket.tail->value, c);
    EXPECT_EQ(Instance_Find(100512), b);
    EXPECT_EQ(Instance_Find(100001), nullptr);

    a->SetId(100001 + 512, true);
    EXPECT_EQ(a->m_id, 100513);
    EXPECT_EQ(Instance_Find(100000), nullptr);
    EXPECT_EQ(Instance_Find(100513), a);
    EXPECT_EQ(bucket.head->value, b);
    c->SetId(200000, false);
    EXPECT_EQ(Instance_Find(101024), c);
    EXPECT_EQ(Instance_Find(200000), nullptr);
}

// Setters mark the box dirty only on a real change; NaN never changes anything; alarm indices outside 0..11 read -1
// and write nothing; path positions are clamped.
TEST_F(Instance, Setters)
{
    CInstance* i = Spawn(-1, 100001);
    const float nan = std::numeric_limits<float>::quiet_NaN();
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
        i->m_bboxDirty = false;
        c.set(i, c.value);
        EXPECT_EQ(i->m_bboxDirty, c.dirty);
    }
    EXPECT_FLOAT_EQ(i->m_imageYScale, 1.0f);
    EXPECT_FLOAT_EQ(i->m_imageXScale, 2.0f);

    for (int bad : {12, -1})
    {
        i->SetAlarm(bad, 5);
        EXPECT_EQ(i->GetAlarm(bad), -1);
    }
    i->SetAlarm(0, 5);
    EXPECT_EQ(i->GetAlarm(0), 5);
    i->SetPathPosition(1.5f);
    EXPECT_FLOAT_EQ(i->m_pathPosition, 1.0f);
    i->SetPathPositionPrevious(-0.5f);
    EXPECT_FLOAT_EQ(i->m_pathPositionPrevious, 0.0f);

    // A missing sprite has no frames: 0.5 truncates to 0, which is not below 0, so it resets; -1.5 stays.
    i->m_imageIndex = 0.5f;
    i->SetSpriteIndex(9999);
    EXPECT_FLOAT_EQ(i->m_imageIndex, 0.0f);
    i->m_imageIndex = -1.5f;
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
    a->m_sortDepth = -20;
    b->m_sortDepth = 5;
    c->m_sortDepth = 30;

    b->ChangeObject(0);
    EXPECT_EQ(b->m_pObject, Object_Data(0));
    EXPECT_EQ(b->m_pPreviousObject, Object_Data(1));
    EXPECT_TRUE(InList(Object_Data(1)->m_instances, b));
    EXPECT_FLOAT_EQ(b->m_depth, 10.0f);
    EXPECT_EQ(Run_ObjectChangeCount(), 1);
    EXPECT_EQ(Run_DepthListCount(), 1);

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
    source->m_pathOriginX = 40;
    source->m_pathOriginY = 50;
    source->SetAlarm(4, 9);
    source->m_skipRoomStartCreation = true;
    RValue* member = source->FindOrCreateVar(7);
    member->kind = KIND_REAL;
    member->val = 2.5;

    CInstance* copy = Spawn(0, 100002);
    copy->CopyFrom(source, true);
    EXPECT_EQ(copy->m_id, 100001);
    EXPECT_EQ(copy->m_pathIndex, 3);
    EXPECT_FLOAT_EQ(copy->m_pathPosition, 0.25f);
    EXPECT_FLOAT_EQ(copy->m_pathOriginX, 0.0f);
    EXPECT_FLOAT_EQ(copy->m_pathOriginY, 0.0f);
    EXPECT_EQ(copy->GetAlarm(4), 9);
    EXPECT_FLOAT_EQ(copy->m_x, 4.0f);
    EXPECT_FALSE(copy->m_skipRoomStartCreation);
    EXPECT_EQ(copy->m_pObject, Object_Data(1));
    EXPECT_FALSE(InList(Object_Data(0)->m_instances, copy));
    EXPECT_TRUE(InList(Object_Data(1)->m_instances, copy));
    ASSERT_NE(copy->m_pVars, nullptr);
    ASSERT_NE(copy->m_pVars->Find(7), nullptr);
    EXPECT_DOUBLE_EQ((*copy->m_pVars->Find(7))->val, 2.5);
    EXPECT_NE(*copy->m_pVars->Find(7), member);
    copy->SetId(100002, false);
}

// The game's instance variables live in the slot array (undefined until set); a slot made at run time beyond the
// game's count lives in the map. Copying, listing and the set test see both.
TEST_F(Instance, MembersInTheSlotArrayAndBeyondIt)
{
    std::unique_ptr<CObjectImage> image(MakeParentAndChild());
    ASSERT_TRUE(image->Load());
    const int savedCount = g_CodeVariables.instances;
    g_CodeVariables.instances = 4;
    CInstance* source = Spawn(1, 100001);
    ASSERT_NE(source->m_slots, nullptr);
    EXPECT_EQ(source->FindOrCreateVar(2), &source->m_slots[2]);
    EXPECT_EQ(source->m_slots[3].Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(Instance_IsMemberSet(&source->m_slots[3]));
    source->FindOrCreateVar(2)->val = 1.5;
    source->FindOrCreateVar(2)->kind = KIND_REAL;
    RValue_CreateString(source->FindOrCreateVar(6), "beyond");
    EXPECT_EQ(source->m_pVars->GetCount(), 1);

    CInstance* copy = Spawn(0, 100002);
    copy->CopyFrom(source, true);
    EXPECT_DOUBLE_EQ(copy->m_slots[2].val, 1.5);
    ASSERT_NE(copy->FindOwnVar(6), nullptr);
    EXPECT_STREQ(copy->FindOwnVar(6)->pString->m_pText, "beyond");
    int set = 0;
    copy->ForEachVar([&set](int, RValue* cell) { set += Instance_IsMemberSet(cell) ? 1 : 0; });
    EXPECT_EQ(set, 2);
    copy->SetId(100002, false);
    g_CodeVariables.instances = savedCount;
}
