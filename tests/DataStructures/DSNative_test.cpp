// The native services other subsystems use, the collector's walk over container contents and the debugger views
// over real containers.
#include "DataStructures/DSFixture.h"

#include "Base/ObjectTestSupport.h"
#include "Files/Base/DSDebugView.h"
#include "Files/Debug/Debug_DSViews.h"
#include "Files/Base/GCGenerations.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSMap.h"
#include "Files/Support/Support_DSPriority.h"
#include "Files/Support/Support_DSStackQueue.h"
#include "support/BuiltinCall.h"

#include <thread>

namespace
{

// Calls the native container functions directly and checks their effect mostly through the script
// functions. A first group covers creation, adds, lookups and indexed walks, with attention to
// which calls report an error and which fail silently. The debugger views are then read and
// written against real containers. The second fixture works with the garbage collector: it
// installs the container walks, stores objects in containers and checks which of them are found,
// marked or kept.
class DSNative : public DSTest
{
};

TEST_F(DSNative, MapFromPairsTakesTheTextOrTheRealAndKeepsTheFirstKey)
{
    const char* none = nullptr;
    // The count is in groups of key, real and text. A null text selects the real, so "a" gets 1.0
    // and "b" gets "x" with its 0.0 ignored. The third group repeats "a", so 7.0 is dropped and
    // two entries remain.
    int32_t m = DS_MapCreateFromPairs(3, "a", 1.0, none, "b", 0.0, "x", "a", 7.0, none);
    EXPECT_EQ(Real("ds_map_size", {m}), 2);
    EXPECT_EQ(Real("ds_map_find_value", {m, "a"}), 1);
    EXPECT_EQ(Text("ds_map_find_value", {m, "b"}), "x");
}

TEST_F(DSNative, MapsPublishedFromAnotherThreadAreWhole)
{
    int32_t ids[2] = {-1, -1};
    // Each thread writes its own element of ids, and the join comes before either is read, so only
    // map creation itself runs concurrently.
    std::thread worker([&] { ids[0] = DS_MapCreateFromPairs(1, "k", 1.0, static_cast<const char*>(nullptr)); });
    ids[1] = DS_MapCreate();
    worker.join();
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(Real("ds_map_size", {ids[0]}), 1);
}

TEST_F(DSNative, CheckedAndLockedAdds)
{
    int32_t m = DS_MapCreate();
    EXPECT_TRUE(DS_MapAddRealLocked(m, "r", 2));
    // The locked adds return whether the key was new; the refused text leaves the real 2 in place.
    EXPECT_FALSE(DS_MapAddTextLocked(m, "r", "again"));
    EXPECT_TRUE(DS_MapAddRealRealLocked(m, 5, 6));
    EXPECT_EQ(Real("ds_map_find_value", {m, 5}), 6);
    EXPECT_EQ(DS_MapAddRealChecked(m + 1, "x", 1), 0);
    EXPECT_EQ(DS_MapAddRealChecked(m, nullptr, 1), 0);
    // The checked add returns 1 even though "r" exists: the result tells that the map and key were
    // usable, not that a value was stored. The next line still finds 2.
    EXPECT_EQ(DS_MapAddRealChecked(m, "r", 1), 1);
    EXPECT_EQ(Real("ds_map_find_value", {m, "r"}), 2);
    EXPECT_FALSE(Reported());
    // Unlike the checked form, this add reports an error for a map that does not exist.
    DS_MapAddReal(m + 1, "x", 1);
    EXPECT_TRUE(Reported());
    ClearErrors();
    DS_MapAddString(m, "s", "text");
    // 2 to the power 40 does not fit in 32 bits, and the entry must keep its int64 kind.
    DS_MapAddInt64(m, "i", 1LL << 40);
    EXPECT_EQ(Text("ds_map_find_value", {m, "s"}), "text");
    EXPECT_EQ(Call("ds_map_find_value", {m, "i"}).Kind(), KIND_INT64);
    int32_t l = DS_ListCreate();
    DS_MapAddList(m, "list", l);
    DS_MapDestroy(m);
    EXPECT_EQ(Real("ds_exists", {l, 2}), 0);
    // A second destroy of the same id is silent here; the errors were cleared above, so a new
    // report would show.
    DS_MapDestroy(m);
    EXPECT_FALSE(Reported());
}

TEST_F(DSNative, TextKeyAccessForNativeWalkers)
{
    int32_t m = DS_MapCreate();
    Value one(1);
    EXPECT_TRUE(DS_MapAdd(m, "b", one.Get()));
    EXPECT_FALSE(DS_MapAdd(m, "b", one.Get()));
    EXPECT_FALSE(DS_MapAdd(m + 1, "b", one.Get()));
    Call("ds_map_add", {m, 5, "number key"});
    ASSERT_NE(DS_MapFind(m, "b"), nullptr);
    EXPECT_EQ(DS_MapFind(m, "b")->val, 1);
    EXPECT_EQ(DS_MapFind(m, "missing"), nullptr);
    EXPECT_EQ(DS_MapSize(m), 2);
    int seen = 0;
    int nullKeys = 0;
    // The callback captures nothing, so its counters travel through the context pointer in this
    // struct.
    struct SCount
    {
        int* seen;
        int* nullKeys;
    } count{&seen, &nullKeys};
    EXPECT_TRUE(DS_MapForEach(
        m,
        [](const char* key, const RValue&, void* context)
        {
            auto* c = static_cast<SCount*>(context);
            ++*c->seen;
            // An entry with a number key is still visited, but its key arrives as null, so a
            // callback must test it before using it as text.
            if (key == nullptr) ++*c->nullKeys;
        },
        &count));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(nullKeys, 1);
    const char* key = nullptr;
    const RValue* value = nullptr;
    EXPECT_TRUE(DS_MapEntryAt(m, 1, &key, &value));
    // With two entries the valid indexes are 0 and 1, so the size itself is already past the end.
    EXPECT_FALSE(DS_MapEntryAt(m, 2, &key, &value));
    // A new map in a freed id has a new serial.
    uint32_t serial = DS_MapSerial(m);
    // Serial 0 stands for no map, as the check after the destroy shows.
    EXPECT_NE(serial, 0u);
    DS_MapDestroy(m);
    EXPECT_EQ(DS_MapSerial(m), 0u);
    EXPECT_FALSE(DS_MapExists(m));
    // The freed id is handed out again at once, so an id alone cannot tell the old map from the
    // new one; the serial can.
    EXPECT_EQ(DS_MapCreate(), m);
    EXPECT_NE(DS_MapSerial(m), serial);

    int32_t l = DS_ListCreate();
    EXPECT_TRUE(DS_ListAdd(l, one.Get()));
    EXPECT_EQ(DS_ListSize(l), 1);
    EXPECT_EQ(DS_ListGet(l, 0)->val, 1);
    EXPECT_EQ(DS_ListGet(l, 1), nullptr);
    // A missing list gives size -1, which keeps it apart from an empty list.
    EXPECT_EQ(DS_ListSize(l + 1), -1);
    EXPECT_FALSE(DS_ListAdd(l + 1, one.Get()));
    EXPECT_FALSE(Reported());
}

TEST_F(DSNative, EntriesByIndexFollowTheWalkOrderWhateverHappensBetweenCalls)
{
    int32_t m = DS_MapCreate();
    int32_t other = DS_MapCreate();
    for (int i = 0; i < 40; ++i)
    {
        DS_MapAdd(m, ("k" + std::to_string(i)).c_str(), MakeReal(i));
        DS_MapAdd(other, ("o" + std::to_string(i)).c_str(), MakeReal(i));
    }
    // The full walk records the reference order that the indexed calls below must reproduce.
    std::vector<std::string> order;
    DS_MapForEach(
        m, [](const char* key, const RValue&, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(key); },
        &order);
    ASSERT_EQ(order.size(), 40u);
    const char* key = nullptr;
    const RValue* value = nullptr;
    // Turns a failed call into an empty text. Building the string from key relies on text keys,
    // since a number key would give null.
    auto at = [&](int32_t map, int index) { return DS_MapEntryAt(map, index, &key, &value) ? std::string(key) : ""; };
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(at(m, i), order[i]);
    EXPECT_EQ(at(m, 40), "");
    // Going back, walking another map in between, and changing the map between calls all give the current entry.
    EXPECT_EQ(at(m, 3), order[3]);
    EXPECT_EQ(at(other, 5).substr(0, 1), "o");
    EXPECT_EQ(at(m, 4), order[4]);
    Call("ds_map_delete", {m, order[5].c_str()});
    // With order[5] gone the later entries move down by one, so index 5 now gives order[6].
    EXPECT_EQ(at(m, 5), order[6]);
    Call("ds_map_delete", {m, order[0].c_str()});
    // Two entries before this position are gone, order[0] and order[5]. Indexes 0 to 6 now give
    // entries 1, 2, 3, 4, 6, 7 and 8 of the recorded order.
    EXPECT_EQ(at(m, 6), order[8]);
    // A destroyed map whose id is taken again by a new one.
    DS_MapDestroy(m);
    EXPECT_EQ(DS_MapCreate(), m);
    DS_MapAdd(m, "fresh", MakeReal(1));
    // A position remembered from the old map under this id must not be used for the new one.
    EXPECT_EQ(at(m, 0), "fresh");
    EXPECT_EQ(at(m, 1), "");
}

TEST_F(DSNative, ListQueueAndStackEntries)
{
    int32_t l = DS_ListCreate();
    int32_t m = DS_MapCreate();
    DS_ListAddString(l, "s");
    DS_ListAddMap(l, m);
    // DS_ListAddMap makes the list the owner of the map, so destroying the list destroys both.
    DS_ListDestroy(l);
    EXPECT_EQ(Real("ds_exists", {m, 1}), 0);

    int32_t q = DS_QueueCreate();
    // The count is in pairs of real and text: the null text queues 1.0, and the second pair queues
    // "two". The cast gives the null the pointer type of a text argument.
    DS_QueueEnqueueRealOrString(q, 2, 1.0, static_cast<const char*>(nullptr), 0.0, "two");
    EXPECT_EQ(DS_QueueSize(q), 2);
    Value first;
    DS_QueueDequeue(q, first.Raw());
    EXPECT_EQ(first.Real(), 1);
    // Size -1 is answered with 0 in silence, while the missing queue q + 1 also gives 0 but
    // reports an error.
    EXPECT_EQ(DS_QueueSize(-1), 0);
    EXPECT_FALSE(Reported());
    EXPECT_EQ(DS_QueueSize(q + 1), 0);
    EXPECT_TRUE(Reported());

    double s = Real("ds_stack_create");
    Value id(s);
    Value pushed("p");
    // The first argument is the stack id and the values to push follow it, so a count of 2 pushes
    // one value.
    RValue* args[] = {id.Raw(), pushed.Raw()};
    DS_StackPushArgs(2, args);
    RValue* top = DS_StackPop(static_cast<int>(s));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(TextOf(*top), "p");
    EXPECT_EQ(DS_StackPop(static_cast<int>(s)), nullptr);
}

TEST_F(DSNative, FreeAllDestroysEveryContainer)
{
    Call("ds_map_create");
    Call("ds_list_create");
    Call("ds_grid_create", {2, 2});
    Call("ds_priority_create");
    DS_FreeAll();
    // Id 0 is the first one a kind hands out, so any container created above would still be found
    // there.
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(Real("ds_exists", {0, type}), 0);
}

TEST_F(DSNative, DebuggerViewsShowRealContainers)
{
    double l = Real("ds_list_create");
    Call("ds_list_add", {l, 4, 5});
    double m = Real("ds_map_create");
    Call("ds_map_add", {m, 7, 8});
    IDSViewSource& source = *DS_ViewSource();
    SDSSequence list;
    ASSERT_TRUE(source.List(static_cast<int>(l), &list));
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.cells[1].val, 5);
    int size = 0;
    ASSERT_TRUE(source.Map(static_cast<int>(m), &size));
    EXPECT_EQ(size, 1);
    RValue* key = nullptr;
    RValue* value = nullptr;
    ASSERT_TRUE(source.MapEntry(static_cast<int>(m), 0, &key, &value));
    EXPECT_EQ(key->val, 7);
    EXPECT_EQ(value->val, 8);
    EXPECT_FALSE(source.MapEntry(static_cast<int>(m), 1, &key, &value));
    EXPECT_FALSE(source.List(5, &list));
    Value nine(9);
    // Writes through the debugger's entry point and reads back through the script function, which
    // shows that both reach the same storage.
    EXPECT_TRUE(SetDSListValue(static_cast<int>(l), 0, nine.Raw()));
    EXPECT_EQ(Real("ds_list_find_value", {l, 0}), 9);
    double g = Real("ds_grid_create", {2, 2});
    // The unequal coordinates 1 and 0 would expose a swap of column and row between the two calls.
    DSGrid_SetCell(DS_GridPool().Get(static_cast<int>(g)), 1, 0, nine.Raw());
    EXPECT_EQ(Real("ds_grid_get", {g, 1, 0}), 9);
}

// Builds on the object fixture, because these tests need the object table and the collector. The
// walks are installed for each test and taken away afterwards.
class DSCollector : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        int id = -1;
        // Registers the script functions when ds_exists is not yet known, so a run in which they
        // are already registered does not add them twice.
        if (!Builtin_FindByName("ds_exists", &id)) InitDSFunctions();
        const SGCContainerWalks walks{DS_MarkContainers, DS_MarkContainersShallow, DS_CollectContainerObjects};
        GCRoots_SetDsContainerWalks(&walks);
    }
    void TearDown() override
    {
        // Containers go and the walks are removed before the base fixture tears down, while the
        // objects they refer to are still in place.
        DS_FreeAll();
        GCRoots_SetDsContainerWalks(nullptr);
        ObjectTest::TearDown();
    }
};

TEST_F(DSCollector, ObjectsHeldOnlyByContainersSurvive)
{
    TKObjectBase* inList = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* inMap = TKObjectBase::Allocate(0, KIND_UNSET, false);
    TKObjectBase* inGrid = TKObjectBase::Allocate(0, KIND_UNSET, false);
    // Held by no container, this object is the control: its negative table index after the
    // collection proves that unreachable objects were really taken.
    TKObjectBase* loose = TKObjectBase::Allocate(0, KIND_UNSET, false);
    int32_t l = DS_ListCreate();
    RValue v = ObjectValue(inList);
    DS_ListPool().Get(l)->Add(&v);
    int32_t m = DS_MapCreate();
    RValue k = ObjectValue(inMap);
    RValue n = MakeReal(1);
    DS_GetMap(m)->Add(&n, &k);
    int32_t g = DS_GridCreate(1, 1);
    RValue c = ObjectValue(inGrid);
    F_DsGridSet_Direct(g, 0, 0, &c);
    GC_Collect(nullptr);
    EXPECT_GE(inList->m_objectTableIndex, 0);
    EXPECT_GE(inMap->m_objectTableIndex, 0);
    EXPECT_GE(inGrid->m_objectTableIndex, 0);
    EXPECT_LT(loose->m_objectTableIndex, 0);
}

// Fills the containers in the reverse of the expected order, priority first and map last, so the
// order found must come from the walk and not from creation.
TEST_F(DSCollector, ShallowAndRootWalksVisitEveryContainerKindInOrder)
{
    auto object = [] { return TKObjectBase::Allocate(0, KIND_UNSET, false); };
    TKObjectBase* mapKey = object();
    TKObjectBase* mapValue = object();
    TKObjectBase* listed = object();
    TKObjectBase* stacked = object();
    TKObjectBase* dequeued = object();
    TKObjectBase* inGrid = object();
    TKObjectBase* priority = object();
    TKObjectBase* child = object();
    // Makes the child reachable only through the listed object, which lets the end of the test
    // tell a shallow mark from a deep one.
    listed->AddObject("child", child, RVALUE_FLAGS_ALL);

    RValue v = ObjectValue(priority);
    RValue one = MakeReal(1);
    DS_PriorityPool().Get(static_cast<int32_t>(Test_CallBuiltin("ds_priority_create")))->Add(&one, &v);
    v = ObjectValue(inGrid);
    F_DsGridSet_Direct(DS_GridCreate(1, 1), 0, 0, &v);
    // A dequeued slot still holds its value until it is overwritten.
    CDS_Queue* queue = DS_QueuePool().Get(DS_QueueCreate());
    v = ObjectValue(dequeued);
    queue->Enqueue(&v);
    RValue out = MakeReal(0);
    // The object leaves the queue here but is still expected among the roots, between the stacked
    // one and the grid's.
    queue->Dequeue(&out);
    v = ObjectValue(stacked);
    DS_StackPool().Get(static_cast<int32_t>(Test_CallBuiltin("ds_stack_create")))->Push(&v);
    v = ObjectValue(listed);
    DS_ListPool().Get(DS_ListCreate())->Add(&v);
    RValue key = ObjectValue(mapKey);
    v = ObjectValue(mapValue);
    DS_GetMap(DS_MapCreate())->Add(&key, &v);

    GC_NumberGenerations();
    SGCGeneration& generation = g_GCGenerations[0];
    GC_CollectContainerObjects(&generation);
    // Copies the roots out, since the list is needed again after the generations are freed below.
    const std::vector<TKObjectBase*> roots(generation.m_pRoots, generation.m_pRoots + generation.m_rootCount);
    EXPECT_EQ(roots, (std::vector<TKObjectBase*>{mapKey, mapValue, listed, stacked, dequeued, inGrid, priority}));
    GC_Reset();
    GC_FreeGenerations();

    // An object counts as marked when its stamp equals the global one, so raising it makes earlier
    // marks stale.
    g_GCMarkStamp++;
    const int capacity = g_ObjectTable.m_capacity;
    // One bit per table slot, rounded up to whole words: a capacity of 33 needs (33 + 31) / 32 =
    // 2.
    std::vector<uint32_t> bitmap(static_cast<size_t>((capacity + 31) / 32), 0u);
    GC_MarkContainersShallow(bitmap.data(), capacity);
    for (TKObjectBase* o : roots)
        EXPECT_EQ(o->m_markStamp, g_GCMarkStamp);
    EXPECT_NE(child->m_markStamp, g_GCMarkStamp);
    const int i = stacked->m_objectTableIndex;
    // The slot index splits into a word and a bit: index 37 would be bit 5 of word 1.
    EXPECT_NE((bitmap[static_cast<size_t>(i >> 5)] >> (i & 31)) & 1u, 0u);
}

} // namespace
