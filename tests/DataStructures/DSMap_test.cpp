// ds_map: hashing into buckets, iteration order, set/replace/delete, marked adds and nested destruction.
#include "DataStructures/DSFixture.h"

#include "Files/Support/Crc32.h"
#include "Files/Support/Support_DSMap.h"

namespace
{

// Drives the script-level map functions by name, and looks into the native side for the hash
// itself and for a map's bucket count. Each test builds its own containers and reads the outcome
// back through find, size and ds_exists, where type 1 asks for a map and type 2 for a list. The
// later tests let maps own lists and other maps, then follow what delete, copy, clear and destroy
// do to them. The expected bucket numbers are fixed, so a changed hash fails the first test even
// when adds and lookups still agree with each other.
class DSMap : public DSTest
{
};

// Keeps the low eight bits of the hash, which is the bucket index in a map of 256 buckets.
int BucketOf(const RValue& key)
{
    return static_cast<int>(CDS_Map::Hash(&key) & 255u);
}

TEST_F(DSMap, KeysLandInTheirBuckets)
{
    EXPECT_EQ(BucketOf(MakeReal(0.0)), 150);
    // Negative zero equals zero in a C++ comparison, yet it hashes apart (182 against 150), so the
    // map below holds both as separate keys.
    EXPECT_EQ(BucketOf(MakeReal(-0.0)), 182);
    EXPECT_EQ(BucketOf(MakeReal(0.3)), 245);
    EXPECT_EQ(BucketOf(MakeReal(0.1 + 0.2)), 236);
    Value a("a");
    EXPECT_EQ(BucketOf(a.Get()), 188);

    double m = Real("ds_map_create");
    Call("ds_map_add", {m, 0.0, "zero"});
    Call("ds_map_add", {m, -0.0, "minus"});
    Call("ds_map_add", {m, 0.3, "third"});
    EXPECT_EQ(Real("ds_map_size", {m}), 3);
    // As a double, 0.1 + 0.2 lies slightly above 0.3 and goes to bucket 236, not 245, so the
    // lookup does not meet the stored entry.
    EXPECT_TRUE(Call("ds_map_find_value", {m, 0.1 + 0.2}).IsUndefined());
    EXPECT_EQ(Text("ds_map_find_value", {m, 0.3}), "third");
}

TEST_F(DSMap, NumberKeysOfEveryKindShareAHash)
{
    double m = Real("ds_map_create");
    EXPECT_EQ(Real("ds_map_add", {m, 1, "real"}), 1);
    Value one64 = Value::Of(MakeInt64(1));
    // The int64 1 matches the real 1 already stored, so the add is refused with 0.
    EXPECT_EQ(Real("ds_map_add", {m, one64, "int64"}), 0);
    Call("ds_map_set", {m, one64, "set"});
    Value first = Call("ds_map_find_first", {m});
    // Set writes the key as well as the value: the entry that began with a real key now carries
    // the int64 one.
    EXPECT_EQ(first.Kind(), KIND_INT64);
    EXPECT_EQ(Text("ds_map_find_value", {m, 1}), "set");
}

TEST_F(DSMap, SetReplaceAndTheirResults)
{
    double m = Real("ds_map_create");
    EXPECT_EQ(Text("ds_map_set_post", {m, "k", "new"}), "new");
    // On a key that exists, set_post stores the new value but returns the one it replaced; set_pre
    // returns the value just stored.
    EXPECT_EQ(Text("ds_map_set_post", {m, "k", "newer"}), "new");
    EXPECT_EQ(Text("ds_map_find_value", {m, "k"}), "newer");
    EXPECT_EQ(Text("ds_map_set_pre", {m, "k", "pre"}), "pre");
    EXPECT_EQ(Text("ds_map_find_value", {m, "k"}), "pre");
    EXPECT_EQ(Real("ds_map_size", {m}), 1);
    // Replace on an absent key returns 0 yet still adds it, so the second call finds the key and
    // returns 1.
    EXPECT_EQ(Real("ds_map_replace", {m, "absent", 1}), 0);
    EXPECT_EQ(Real("ds_map_replace", {m, "absent", 2}), 1);
    EXPECT_EQ(Real("ds_map_find_value", {m, "absent"}), 2);
    EXPECT_EQ(Real("ds_map_exists", {m, "k"}), 1);
    EXPECT_EQ(Real("ds_map_exists", {m, "nope"}), 0);
    // With no map 99 the value still comes back as if it had been set, and the error is reported.
    EXPECT_EQ(Text("ds_map_set_pre", {99, "k", "v"}), "v");
    EXPECT_TRUE(Reported());
}

TEST_F(DSMap, IterationFollowsBucketsThenInsertion)
{
    // A single bucket holds all three keys, so the walk gives insertion order c, a, b whatever
    // their hashes are.
    double m = Real("ds_map_create", {1});
    Call("ds_map_add", {m, "c", 1});
    Call("ds_map_add", {m, "a", 2});
    Call("ds_map_add", {m, "b", 3});
    EXPECT_EQ(Text("ds_map_find_first", {m}), "c");
    EXPECT_EQ(Text("ds_map_find_next", {m, "c"}), "a");
    EXPECT_EQ(Text("ds_map_find_next", {m, "a"}), "b");
    EXPECT_TRUE(Call("ds_map_find_next", {m, "b"}).IsUndefined());
    EXPECT_TRUE(Call("ds_map_find_next", {m, "zz"}).IsUndefined());
    EXPECT_EQ(Text("ds_map_find_previous", {m, "a"}), "c");
    EXPECT_EQ(Text("ds_map_find_last", {m}), "b");
    double e = Real("ds_map_create", {0});
    EXPECT_EQ(DS_GetMap(static_cast<int>(e))->BucketCount(), 256);
    EXPECT_TRUE(Call("ds_map_find_first", {e}).IsUndefined());
}

// Two different texts with the same CRC-32: the stored hash alone does not identify the key.
TEST_F(DSMap, DeleteRemovesOnlyTheNamedKeyOfACollision)
{
    ASSERT_EQ(CRC32_String("uejgtcuo"), CRC32_String("iiwucoup"));
    double m = Real("ds_map_create");
    Call("ds_map_add", {m, "uejgtcuo", 1});
    Call("ds_map_add", {m, "iiwucoup", 2});
    EXPECT_EQ(Real("ds_map_size", {m}), 2);
    // Deletes the key added second: a delete that took the first entry with an equal hash would
    // remove the other one.
    Call("ds_map_delete", {m, "iiwucoup"});
    EXPECT_EQ(Real("ds_map_size", {m}), 1);
    EXPECT_EQ(Real("ds_map_find_value", {m, "uejgtcuo"}), 1);
    EXPECT_TRUE(Call("ds_map_find_value", {m, "iiwucoup"}).IsUndefined());
    // A key that only shares the hash deletes nothing.
    Call("ds_map_delete", {m, "iiwucoup"});
    EXPECT_EQ(Real("ds_map_size", {m}), 1);
}

TEST_F(DSMap, MarkedAddsOwnTheirContainers)
{
    double m = Real("ds_map_create");
    double l = Real("ds_list_create");
    double inner = Real("ds_map_create");
    EXPECT_EQ(Real("ds_map_add_list", {m, "list", "text"}), 0);
    EXPECT_NE(ErrorText().find("Invalid list index for value"), std::string::npos);
    // The result 1 also shows that the refused add above left no entry under "list".
    EXPECT_EQ(Real("ds_map_add_list", {m, "list", l}), 1);
    EXPECT_EQ(Real("ds_map_add_map", {m, "map", inner}), 1);
    EXPECT_EQ(Real("ds_map_add_map", {m, "self", m}), 0);
    ClearErrors();
    Call("ds_map_replace_map", {m, "map", m});
    EXPECT_NE(ErrorText().find("Unable to use same map for replace"), std::string::npos);
    Call("ds_map_replace_map", {m, "other", 77});
    EXPECT_NE(ErrorText().find("Invalid map index for value"), std::string::npos);
    // find_value gives the id without its mark.
    Value found = Call("ds_map_find_value", {m, "list"});
    // Compares the raw kind field whole, so a mark bit left in it would fail the test.
    EXPECT_EQ(found.Get().kind, static_cast<uint32_t>(KIND_REAL));
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Real("ds_exists", {l, 2}), 0);
    EXPECT_EQ(Real("ds_exists", {inner, 1}), 0);
}

TEST_F(DSMap, DeleteLeavesANestedListAlive)
{
    double m = Real("ds_map_create");
    double l = Real("ds_list_create");
    Call("ds_map_add_list", {m, "list", l});
    // Delete drops the entry without destroying the list it names. The map then has no link to the
    // list, so its own destruction cannot reach it.
    Call("ds_map_delete", {m, "list"});
    Call("ds_map_destroy", {m});
    EXPECT_EQ(Real("ds_exists", {l, 2}), 1);
}

TEST_F(DSMap, CopySharesNestedContainersAndKeepsBuckets)
{
    double a = Real("ds_map_create");
    double b = Real("ds_map_create", {4});
    double l = Real("ds_list_create");
    Call("ds_map_add", {a, "x", "1"});
    Call("ds_map_add_list", {a, "l", l});
    Call("ds_map_add", {b, "old", 0});
    Call("ds_map_copy", {b, a});
    // Copying a map onto itself must not empty it first; its size is still 2 at the end.
    Call("ds_map_copy", {a, a});
    EXPECT_EQ(Real("ds_map_size", {b}), 2);
    EXPECT_EQ(DS_GetMap(static_cast<int>(b))->BucketCount(), 4);
    EXPECT_EQ(Text("ds_map_find_value", {b, "x"}), "1");
    EXPECT_EQ(Real("ds_map_exists", {b, "old"}), 0);
    // The ownership mark was copied with the entry, so clearing the copy destroys the shared list,
    // while the source keeps both of its entries.
    Call("ds_map_clear", {b});
    EXPECT_EQ(Real("ds_exists", {l, 2}), 0);
    EXPECT_EQ(Real("ds_map_size", {a}), 2);
}

TEST_F(DSMap, MapsThatOwnEachOtherAreDestroyedOnce)
{
    double a = Real("ds_map_create");
    double b = Real("ds_map_create");
    Call("ds_map_add_map", {a, "b", b});
    Call("ds_map_add_map", {b, "a", a});
    // Destruction goes from a to b and back to a, so it has to stop at a map already being
    // destroyed.
    Call("ds_map_destroy", {a});
    EXPECT_EQ(Real("ds_exists", {a, 1}), 0);
    EXPECT_EQ(Real("ds_exists", {b, 1}), 0);
}

// Clearing a map whose nested containers lead back to it destroys them and keeps the map itself, empty and usable.
TEST_F(DSMap, ClearingAMapThatItsContainersOwnKeepsIt)
{
    for (const bool throughList : {false, true})
    {
        SCOPED_TRACE(throughList ? "through a list" : "through a map");
        double a = Real("ds_map_create");
        double inner = Real(throughList ? "ds_list_create" : "ds_map_create");
        Call("ds_map_add", {a, "plain", 5});
        if (throughList)
        {
            Call("ds_map_add_list", {a, "inner", inner});
            Call("ds_list_add", {inner, a});
            // The plain number becomes an owned map only through this mark, and the element must
            // be in the list before position 0 can be marked.
            Call("ds_list_mark_as_map", {inner, 0});
        }
        else
        {
            Call("ds_map_add_map", {a, "inner", inner});
            Call("ds_map_add_map", {inner, "a", a});
        }
        Call("ds_map_clear", {a});
        EXPECT_EQ(Real("ds_exists", {a, 1}), 1);
        EXPECT_EQ(Real("ds_exists", {inner, throughList ? 2 : 1}), 0);
        EXPECT_EQ(Real("ds_map_size", {a}), 0);
        Call("ds_map_add", {a, "again", 1});
        EXPECT_EQ(Real("ds_map_find_value", {a, "again"}), 1);
        Call("ds_map_destroy", {a});
        EXPECT_EQ(Real("ds_exists", {a, 1}), 0);
    }
}

} // namespace
