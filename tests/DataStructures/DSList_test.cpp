// ds_list: growth, positions, finds, marks with nested destruction, sort stability and shuffle.
#include "DataStructures/DSFixture.h"

#include "Files/Support/Random.h"
#include "Files/Support/Support_DSList.h"

namespace
{

class DSList : public DSTest
{
protected:
    std::vector<std::string> Contents(double list)
    {
        std::vector<std::string> out;
        int n = static_cast<int>(Real("ds_list_size", {list}));
        for (int i = 0; i < n; ++i)
        {
            Value v = Call("ds_list_find_value", {list, i});
            // Numbers are cut to whole ones, so lists checked this way hold whole reals, text or
            // undefined.
            out.push_back(v.Kind() == KIND_STRING ? v.Text()
                          : v.IsUndefined()       ? "undefined"
                                                  : std::to_string(static_cast<int>(v.Real())));
        }
        return out;
    }
};

TEST_F(DSList, InsertReplaceDeleteAndSet)
{
    double l = Real("ds_list_create");
    Call("ds_list_add", {l, "a", "c"});
    Call("ds_list_insert", {l, 1, "b"});
    // Position 3 equals the size, so this insert appends. Position 5 is past the size of 4, and
    // that insert is dropped.
    Call("ds_list_insert", {l, 3, "d"});
    Call("ds_list_insert", {l, 5, "never"});
    Call("ds_list_replace", {l, 0, "A"});
    // A replace needs an existing element, so position 4 in a list of four does nothing.
    Call("ds_list_replace", {l, 4, "never"});
    Call("ds_list_delete", {l, 2});
    Call("ds_list_delete", {l, 7});
    EXPECT_EQ(Contents(l), (std::vector<std::string>{"A", "b", "d"}));
    EXPECT_TRUE(Call("ds_list_find_value", {l, 3}).IsUndefined());
    // As with grids, the post form answers the old element and the pre form the new one.
    EXPECT_EQ(Text("ds_list_set_post", {l, 0, "Z"}), "A");
    EXPECT_EQ(Text("ds_list_set_pre", {l, -1, "new"}), "new");
    EXPECT_FALSE(Reported());
    // An add without any value is reported with the same message as a missing list.
    Call("ds_list_add", {l});
    EXPECT_TRUE(Reported());
}

TEST_F(DSList, SetGrowsWithZerosOrUndefinedAfterAClear)
{
    double l = Real("ds_list_create");
    // Setting position 5 of an empty list makes six elements, the five before it filled with 0.
    Call("ds_list_set", {l, 5, 1});
    EXPECT_EQ(Contents(l), (std::vector<std::string>{"0", "0", "0", "0", "0", "1"}));
    double m = Real("ds_list_create");
    for (int i = 0; i < 10; ++i)
        Call("ds_list_add", {m, i});
    Call("ds_list_clear", {m});
    // The clear leaves undefined in the slots that the ten elements had used, so positions 0 to 2
    // come back as undefined and not as 0.
    Call("ds_list_set", {m, 3, 7});
    EXPECT_EQ(Contents(m), (std::vector<std::string>{"undefined", "undefined", "undefined", "7"}));
}

TEST_F(DSList, AppendGrowsBySixteenThenAnEighth)
{
    double l = Real("ds_list_create");
    CDS_List* list = DS_ListPool().Get(static_cast<int>(l));
    // Of these appends only the last, number 145, finds 144 slots full, so it is the one that
    // grows by an eighth.
    for (int i = 0; i < 145; ++i)
        Call("ds_list_add", {l, i});
    // 16 slots at a time up to 144, then 144 / 8 = 18 more.
    EXPECT_EQ(list->m_capacity, 162);
}

// An insert into a full list grows it by sixteen slots past its count and moves the later elements up.
TEST_F(DSList, InsertIntoAFullListGrowsIt)
{
    double l = Real("ds_list_create");
    CDS_List* list = DS_ListPool().Get(static_cast<int>(l));
    for (int i = 0; i < 16; ++i)
        Call("ds_list_add", {l, i});
    ASSERT_EQ(list->m_capacity, 16);
    Call("ds_list_insert", {l, 0, "x"});
    EXPECT_EQ(list->m_capacity, 32);
    // The list holds 17 elements here, so position 17 is its end.
    Call("ds_list_insert", {l, 17, "end"});
    std::vector<std::string> expected{"x"};
    for (int i = 0; i < 16; ++i)
        expected.push_back(std::to_string(i));
    expected.push_back("end");
    EXPECT_EQ(Contents(l), expected);
    // Inserting at 1 keeps "x" first and pushes "end" back to position 31 when the list is full
    // with 32.
    while (Real("ds_list_size", {l}) < 32)
        Call("ds_list_insert", {l, 1, "y"});
    EXPECT_EQ(list->m_capacity, 32);
    // The list grows only when an insert finds no free slot, from 32 to 48.
    Call("ds_list_insert", {l, 32, "last"});
    EXPECT_EQ(list->m_capacity, 48);
    EXPECT_EQ(Text("ds_list_find_value", {l, 32}), "last");
    EXPECT_EQ(Text("ds_list_find_value", {l, 31}), "end");
    EXPECT_EQ(Text("ds_list_find_value", {l, 0}), "x");
}

// A copy from a list of less room drops the slots past the source's room with the values they held.
TEST_F(DSList, CopyFromASmallerListReleasesTheSlotsBeyondIt)
{
    Value shared("shared");
    double big = Real("ds_list_create");
    for (int i = 0; i < 40; ++i)
        Call("ds_list_add", {big, shared});
    // One reference is held by the test and one by each of the 40 elements. The exact count works
    // because Call passes its arguments without adding references.
    ASSERT_EQ(shared.Get().pString->m_Refs, 41);
    double small = Real("ds_list_create");
    Call("ds_list_add", {small, 1, 2});
    Call("ds_list_copy", {big, small});
    // All 40 references must go, both from the two slots that are overwritten and from those that
    // are dropped.
    EXPECT_EQ(shared.Get().pString->m_Refs, 1);
    EXPECT_EQ(Contents(big), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(DS_ListPool().Get(static_cast<int>(big))->m_capacity, 16);
}

TEST_F(DSList, FindIndexComparesByValue)
{
    double l = Real("ds_list_create");
    // An int64 1 and a real 1 are equal by value, while the text "1" equals neither.
    Value one = Value::Of(MakeInt64(1));
    Call("ds_list_add", {l, one});
    EXPECT_EQ(Real("ds_list_find_index", {l, 1}), 0);
    EXPECT_EQ(Real("ds_list_find_index", {l, "1"}), -1);
}

TEST_F(DSList, SortIsStableAscendingAndMixesKindsInOrder)
{
    double l = Real("ds_list_create");
    Call("ds_list_add", {l, 3, "b", 1, "a", 2});
    // The last argument is 1 for ascending and 0 for descending. Numbers sort before text.
    Call("ds_list_sort", {l, 1});
    EXPECT_EQ(Contents(l), (std::vector<std::string>{"1", "2", "3", "a", "b"}));
    Call("ds_list_sort", {l, 0});
    EXPECT_EQ(Contents(l), (std::vector<std::string>{"b", "a", "3", "2", "1"}));

    // Equal keys: 1 + 1e-9 equals 1 under the precision; tag them by their tiny difference.
    double s = Real("ds_list_create");
    Call("ds_list_add", {s, 1.0, 0.5, 1.0 + 1e-9});
    Call("ds_list_sort", {s, 1});
    // The precision is 1e-8, so the sort takes the two keys as equal, while this exact comparison
    // still tells them apart.
    EXPECT_EQ(Real("ds_list_find_value", {s, 1}), 1.0);
    EXPECT_EQ(Real("ds_list_find_value", {s, 2}), 1.0 + 1e-9);
    // Descending puts an element ahead of equal ones: the two swap.
    Call("ds_list_sort", {s, 0});
    EXPECT_EQ(Real("ds_list_find_value", {s, 0}), 1.0 + 1e-9);
    EXPECT_EQ(Real("ds_list_find_value", {s, 1}), 1.0);
}

TEST_F(DSList, ShuffleKeepsTheElements)
{
    Random_SetSeed(42);
    double l = Real("ds_list_create");
    for (int i = 0; i < 20; ++i)
        Call("ds_list_add", {l, i});
    Call("ds_list_shuffle", {l});
    std::vector<std::string> shuffled = Contents(l);
    std::vector<std::string> sorted = shuffled;
    // This is text order, with "10" before "2", so the expected list is sorted the same way.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(shuffled, Contents(Real("ds_list_create")));
}

TEST_F(DSList, MarkedMapsAndListsGoWithTheirOwner)
{
    double owner = Real("ds_list_create");
    double map = Real("ds_map_create");
    double inner = Real("ds_list_create");
    Call("ds_list_add", {owner, map, inner, map});
    Call("ds_list_mark_as_map", {owner, 0});
    Value marked = Call("ds_list_mark_as_list", {owner, 1});
    // The raw kind field is read, because the element handed back must not carry the mark itself.
    EXPECT_EQ(marked.Get().kind, static_cast<uint32_t>(KIND_REAL));
    // Deleting the third element (the same map id, unmarked) leaves the map alive.
    Call("ds_list_delete", {owner, 2});
    // The second argument of ds_exists names the kind of container: 1 for a map, 2 for a list.
    EXPECT_EQ(Real("ds_exists", {map, 1}), 1);
    double copy = Real("ds_list_create");
    Call("ds_list_copy", {copy, owner});
    // Destroying the owner destroys what its marked elements name, here the map and the inner
    // list.
    Call("ds_list_destroy", {owner});
    EXPECT_EQ(Real("ds_exists", {map, 1}), 0);
    EXPECT_EQ(Real("ds_exists", {inner, 2}), 0);
    EXPECT_EQ(Real("ds_exists", {copy, 2}), 1);
    // The copy's marks name containers that are gone: its destruction skips them.
    Call("ds_list_destroy", {copy});
    EXPECT_FALSE(Reported());
    // Destroying a list a second time is silent, whereas 99, an id never given out, is reported
    // below.
    Call("ds_list_destroy", {copy});
    EXPECT_FALSE(Reported());
    Call("ds_list_destroy", {99});
    EXPECT_TRUE(Reported());
}

TEST_F(DSList, OwnershipCyclesEndWhenCleared)
{
    double a = Real("ds_list_create");
    double b = Real("ds_list_create");
    double m = Real("ds_map_create");
    // The list a owns b, itself and the map m, and both b and m own a in turn, so a clear that
    // simply followed the marks would come back to a without end.
    Call("ds_list_add", {a, b, a, m});
    Call("ds_list_mark_as_list", {a, 0});
    Call("ds_list_mark_as_list", {a, 1});
    Call("ds_list_mark_as_map", {a, 2});
    Call("ds_list_add", {b, a});
    Call("ds_list_mark_as_list", {b, 0});
    Call("ds_map_add_list", {m, "back", a});
    Call("ds_list_clear", {a});
    // Clearing empties a but must not destroy it, though its own mark, b and m all name it.
    EXPECT_EQ(Real("ds_exists", {a, 2}), 1);
    EXPECT_EQ(Real("ds_exists", {b, 2}), 0);
    EXPECT_EQ(Real("ds_exists", {m, 1}), 0);
    EXPECT_EQ(Real("ds_list_size", {a}), 0);
}

} // namespace
