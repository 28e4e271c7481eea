/*
 * Follows script objects through allocation, member access, freeing and reuse. Members are reached
 * by name or id and live either in a map (m_pVars) or in a slot array (m_slots), while
 * g_ObjectTable registers the live objects and a free list keeps freed plain ones for the next
 * Allocate. The reference count of a shared string shows whether a cell was copied or released.
 * Table and free list are global, so the tests rely on the ObjectTest fixture to empty both, and
 * many leave their objects for it to free.
 */
#include "ObjectTestSupport.h"
#include "ValueTestSupport.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Variable/VariableNames.h"

#include <string>
#include <vector>

#include <cstring>

TEST_F(ObjectTest, AllocateAfterFreeReusesTheClearedObject)
{
    TKObjectBase* object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    object->m_pClassName = "Object";
    object->m_pPrototype = TKObjectBase::Allocate(0, KIND_UNSET, false);
    object->AddReal("speed", 4.0, RVALUE_FLAGS_ALL);
    ASSERT_NE(object->m_pVars, nullptr);
    // Clears the extensible flag to show that reuse restores it. This has to follow AddReal, since
    // a non-extensible object ignores setters.
    object->m_flags = 0;

    TKObjectBase::Free(object);
    EXPECT_EQ(object->m_objectTableIndex, -1);
    // Only the object itself is on the list: freeing it does not free its prototype, which stays
    // registered until the fixture cleans up.
    EXPECT_EQ(TKObjectBase::FreeListLength(), 1);

    TKObjectBase* again = TKObjectBase::Allocate(0, KIND_UNSET, false);
    // The same address proves reuse, so the checks below show that the class name, prototype and
    // members of the former life are gone.
    EXPECT_EQ(again, object);
    EXPECT_TRUE(again->IsExtensible());
    EXPECT_EQ(again->m_objectKind, OBJECT_KIND_PLAIN);
    EXPECT_EQ(again->m_pClassName, nullptr);
    EXPECT_EQ(again->m_pPrototype, nullptr);
    EXPECT_EQ(again->m_pVars, nullptr);
    EXPECT_GE(again->m_objectTableIndex, 0);
    EXPECT_EQ(TKObjectBase::FreeListLength(), 0);
}

TEST_F(ObjectTest, NewCellsTakeTheDefaultKind)
{
    TKObjectBase* object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    // GetVar creates the cell when it is absent, but an unset cell does not count as an own
    // variable. FindVar creates nothing and gives nullptr for an unknown name.
    RValue* cell = object->GetVar("fresh_member");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Kind(), KIND_UNSET);
    EXPECT_FALSE(object->HasOwnVar("fresh_member"));
    EXPECT_EQ(object->FindVar("never_registered_member"), nullptr);
    EXPECT_FALSE(object->HasOwnVar("never_registered_member"));

    object->AddReal("fresh_member", 2.5, RVALUE_FLAGS_ALL);
    EXPECT_TRUE(object->HasOwnVar("fresh_member"));
    // The setter fills the existing cell, so a pointer obtained earlier sees the new value.
    EXPECT_EQ(object->FindVar("fresh_member"), cell);
    EXPECT_EQ(cell->val, 2.5);

    // A slot array is indexed by the variable id and takes the default kind in every cell.
    TKObjectBase* slotted = TKObjectBase::Allocate(4096, KIND_UNSET, true);
    ASSERT_NE(slotted->m_slots, nullptr);
    for (int i = 0; i < 4096; i++)
        ASSERT_EQ(slotted->m_slots[i].Kind(), KIND_UNSET);
    // The id is used directly as the slot index, so it must be below the 4096 slots allocated
    // here.
    int id = Code_Variable_FindSlot(slotted, "fresh_member");
    ASSERT_GE(id, 0);
    EXPECT_EQ(slotted->GetVar("fresh_member"), &slotted->m_slots[id]);
    // With slots present, the name lookup did not create a map.
    EXPECT_EQ(slotted->m_pVars, nullptr);

    // With KIND_UNDEFINED as default the cleared cells are left as they are.
    TKObjectBase* plain = TKObjectBase::Allocate(2, KIND_UNDEFINED, true);
    // A cell of zero bytes reads as a real, so any other default kind has to be written into each
    // cell.
    EXPECT_EQ(plain->m_slots[1].Kind(), KIND_REAL);
}

TEST_F(ObjectTest, NamedSetters)
{
    TKObjectBase* object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* other = TKObjectBase::Allocate(0, KIND_UNSET, false);
    // Bits above the low byte do not count: 0x101 is stored as 1, and 0x100 as 0 although it is
    // not zero.
    object->AddBool("b_on", 0x101, 1);
    object->AddBool("b_off", 0x100, 1);
    // A 32-bit integer is stored as a real; only AddInt64 keeps an integer kind.
    object->AddInt("i", -7, 2);
    object->AddInt64("l", INT64_C(1) << 40, 3);
    object->AddObject("o", other, 4);
    object->AddPtr("p", object, 5);
    object->AddNull("n", 6);
    object->AddString("s", "text", 7);

    struct Expect
    {
        const char* name;
        RValueKind kind;
        // Each setter other than the two AddBool calls was given a different flag value, so
        // mixed-up flags would show.
        uint32_t flags;
    } expected[] = {{"b_on", KIND_BOOL, 1}, {"b_off", KIND_BOOL, 1}, {"i", KIND_REAL, 2}, {"l", KIND_INT64, 3},
                    {"o", KIND_OBJECT, 4},  {"p", KIND_PTR, 5},      {"n", KIND_NULL, 6}, {"s", KIND_STRING, 7}};
    for (const Expect& e : expected)
    {
        RValue* cell = object->FindVar(e.name);
        ASSERT_NE(cell, nullptr) << e.name;
        EXPECT_EQ(cell->Kind(), e.kind) << e.name;
        EXPECT_EQ(cell->flags, e.flags) << e.name;
    }
    EXPECT_EQ(object->FindVar("b_on")->val, 1.0);
    EXPECT_EQ(object->FindVar("b_off")->val, 0.0);
    EXPECT_EQ(object->FindVar("i")->val, -7.0);
    EXPECT_EQ(object->FindVar("o")->pObj, other);
    EXPECT_STREQ(object->FindVar("s")->pString->m_pText, "text");

    // Replacing a string releases it; a copied string is shared.
    RValue shared;
    RValue_CreateString(&shared, "shared");
    // The cell takes its own reference to the same text, so the count is 2: one for shared and one
    // for the member.
    object->AddValue("s", &shared, 7);
    EXPECT_EQ(object->FindVar("s")->pString, shared.pString);
    EXPECT_EQ(shared.pString->m_Refs, 2);
    // Overwriting with a number must first drop the string, which brings the count back to 1.
    object->AddInt("s", 1, 7);
    EXPECT_EQ(shared.pString->m_Refs, 1);
    RValue_Release(&shared);

    // A non-extensible object ignores every setter.
    object->m_flags &= ~OBJECT_FLAG_EXTENSIBLE;
    object->AddReal("i", 99.0, 2);
    object->AddString("late_member", "x", 7);
    EXPECT_EQ(object->FindVar("i")->val, -7.0);
    EXPECT_FALSE(object->HasOwnVar("late_member"));
}

TEST_F(ObjectTest, CopyVarsCopiesEveryCell)
{
    TKObjectBase* source = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* target = TKObjectBase::Allocate(0, KIND_UNSET, false);
    for (int i = 0; i < 20; i++)
        source->AddInt(("copied_" + std::to_string(i)).c_str(), i, RVALUE_FLAGS_ALL);
    source->AddString("copied_text", "abc", 1);
    // Present only in the target, to show that the copy replaces the target's members instead of
    // merging with them.
    target->AddInt("target_own", 5, RVALUE_FLAGS_ALL);

    // The target comes first, then the source.
    TKObjectBase::CopyVars(target, source);
    // 20 numbers and one text; target_own is not among them.
    EXPECT_EQ(target->m_pVars->GetCount(), 21);
    EXPECT_FALSE(target->HasOwnVar("target_own"));
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(target->FindVar(("copied_" + std::to_string(i)).c_str())->val, i);
    RValue* text = target->FindVar("copied_text");
    EXPECT_EQ(text->pString, source->FindVar("copied_text")->pString);
    // The text is shared and counted twice, but each object has its own cell, so changing one
    // member leaves the other alone.
    EXPECT_EQ(text->pString->m_Refs, 2);
    EXPECT_NE(text, source->FindVar("copied_text"));
}

TEST_F(ObjectTest, ScriptRefsAreDeletedNotReused)
{
    RValue ref;
    RValue_NewScriptRef(&ref);
    ASSERT_EQ(ref.Kind(), KIND_OBJECT);
    EXPECT_EQ(ref.pObj->m_objectKind, OBJECT_KIND_SCRIPTREF);
    EXPECT_GE(ref.pObj->m_objectTableIndex, 0);
    auto* scriptRef = static_cast<CScriptRef*>(ref.pObj);
    EXPECT_EQ(scriptRef->m_scope.Kind(), KIND_UNSET);
    EXPECT_EQ(scriptRef->m_boundThis.Kind(), KIND_UNSET);
    int before = g_ObjectTable.m_count;
    TKObjectBase::Free(ref.pObj);
    // The object leaves the table and does not enter the free list. It is deleted, so ref.pObj
    // must not be used after this.
    EXPECT_EQ(g_ObjectTable.m_count, before - 1);
    EXPECT_EQ(TKObjectBase::FreeListLength(), 0);

    RValue plain;
    RValue_NewObject(&plain);
    EXPECT_EQ(plain.pObj->m_objectKind, OBJECT_KIND_PLAIN);
    EXPECT_EQ(plain.pObj->m_slots, nullptr);
}

TEST_F(ObjectTest, TableGrowsByHalfWhenFullAndReusesLowestFreedPosition)
{
    // A fresh process starts at 128 positions; earlier tests in the same process may have grown it.
    std::vector<TKObjectBase*> objects{TKObjectBase::Allocate(0, KIND_UNSET, false)};
    // Read after a first allocation, so that the table already has its positions.
    int capacity = g_ObjectTable.m_capacity;
    EXPECT_GE(capacity, 128);
    // Filling the last position does not grow the table; only the allocation after that does.
    while (g_ObjectTable.m_count < capacity)
        objects.push_back(TKObjectBase::Allocate(0, KIND_UNSET, false));
    EXPECT_EQ(g_ObjectTable.m_capacity, capacity);
    objects.push_back(TKObjectBase::Allocate(0, KIND_UNSET, false));
    // From 128 positions the table grows to 192, and the new object takes index 128, the first of
    // the added ones.
    EXPECT_EQ(g_ObjectTable.m_capacity, capacity * 3 / 2);
    EXPECT_EQ(objects.back()->m_objectTableIndex, capacity);

    int freedIndex = objects[10]->m_objectTableIndex;
    TKObjectBase::Free(objects[10]);
    // Freeing moves the hint back to the gap, so the next allocation fills it before the unused
    // positions at the end.
    EXPECT_EQ(g_ObjectTable.m_firstFreeHint, freedIndex);
    TKObjectBase* reused = TKObjectBase::Allocate(0, KIND_UNSET, false);
    EXPECT_EQ(reused->m_objectTableIndex, freedIndex);
}

// Removing a variable held in a slot releases what it held and leaves the slot unset; ids past the slots and negative
// ids change nothing.
TEST_F(ObjectTest, RemovingASlotVariableReleasesItAndUnsetsTheSlot)
{
    RValue text;
    RValue_CreateString(&text, "held");
    // With this default the cells stay zeroed, so the test sets the kinds it needs itself.
    TKObjectBase* slotted = TKObjectBase::Allocate(4, KIND_UNDEFINED, true);
    slotted->m_slots[2] = text;
    slotted->m_slots[2].flags = RVALUE_FLAGS_ALL;
    // A neighbour with a known value, to show that the out-of-range removals below touch nothing.
    slotted->m_slots[1].kind = KIND_REAL;
    slotted->m_slots[1].val = 5;
    EXPECT_EQ(text.pString->m_Refs, 2);
    slotted->RemoveVar(2);
    EXPECT_EQ(text.pString->m_Refs, 1);
    EXPECT_EQ(slotted->m_slots[2].Kind(), KIND_UNSET);
    EXPECT_EQ(slotted->m_slots[2].flags, 0u);
    EXPECT_EQ(slotted->m_slots[2].v64, 0);
    slotted->RemoveVar(-1);
    // Valid ids are 0 to 3, so 4 is the first one past the slots.
    slotted->RemoveVar(4);
    EXPECT_EQ(slotted->m_slots[1].Kind(), KIND_REAL);
    EXPECT_EQ(slotted->m_slots[1].val, 5);
    TKObjectBase::Free(slotted);
    RValue_Release(&text);
}

TEST_F(ObjectTest, FreeingReleasesSlotsAndMapCells)
{
    RValue text;
    RValue_CreateString(&text, "held");
    TKObjectBase* slotted = TKObjectBase::Allocate(4, KIND_UNDEFINED, true);
    slotted->m_slots[2] = text;
    TKObjectBase* mapped = TKObjectBase::Allocate(0, KIND_UNSET, false);
    mapped->AddValue("mapped_text", &text, 7);
    // One reference each for the local value, the slot and the map cell.
    EXPECT_EQ(text.pString->m_Refs, 3);

    // The order matters below: the free list hands out the last freed object first, so slotted
    // comes back before mapped.
    TKObjectBase::Free(mapped);
    TKObjectBase::Free(slotted);
    EXPECT_EQ(text.pString->m_Refs, 1);
    // Reading a freed object works here because it is kept on the free list, not deleted.
    EXPECT_EQ(slotted->m_slotCount, 0u);
    EXPECT_EQ(mapped->m_pVars, nullptr);
    RValue_Release(&text);

    // The released slot array waits with the object: a slotted allocation reuses it with every cell reset, an
    // allocation without slots drops it.
    RValue* kept = slotted->m_slots;
    ASSERT_NE(kept, nullptr);
    // Three slots fit in the kept array of four. Cell 2 held the string before, so its kind shows
    // the reset.
    TKObjectBase* reused = TKObjectBase::Allocate(3, KIND_UNSET, true);
    ASSERT_EQ(reused, slotted);
    EXPECT_EQ(reused->m_slots, kept);
    EXPECT_EQ(reused->m_slots[2].Kind(), KIND_UNSET);
    TKObjectBase* plain = TKObjectBase::Allocate(3, KIND_UNSET, false);
    ASSERT_EQ(plain, mapped);
    EXPECT_EQ(plain->m_slots, nullptr);
    TKObjectBase::Free(plain);
    // Freed last again, so the next allocation gets this object, now without slots.
    TKObjectBase::Free(reused);
    reused = TKObjectBase::Allocate(2, KIND_UNSET, false);
    ASSERT_EQ(reused, slotted);
    EXPECT_EQ(reused->m_slots, nullptr);
    TKObjectBase::Free(reused);
}
