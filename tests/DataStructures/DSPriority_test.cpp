// ds_priority: linear minimum and maximum, ties to the lowest position, deletes by moving the last element.
#include "DataStructures/DSFixture.h"

namespace
{

class DSPriority : public DSTest
{
};

TEST_F(DSPriority, TiesGoToTheLowestPosition)
{
    double p = Real("ds_priority_create");
    Call("ds_priority_add", {p, "a", 5});
    Call("ds_priority_add", {p, "b", 1});
    Call("ds_priority_add", {p, "c", 1});
    EXPECT_EQ(Text("ds_priority_find_min", {p}), "b");
    EXPECT_EQ(Text("ds_priority_delete_min", {p}), "b");
    EXPECT_EQ(Text("ds_priority_find_min", {p}), "c");
    EXPECT_EQ(Text("ds_priority_delete_max", {p}), "a");
    EXPECT_EQ(Real("ds_priority_size", {p}), 1);
}

TEST_F(DSPriority, EmptyQueues)
{
    double p = Real("ds_priority_create");
    EXPECT_EQ(Real("ds_priority_delete_min", {p}), 0);
    EXPECT_TRUE(Call("ds_priority_find_min", {p}).IsUndefined());
    EXPECT_TRUE(Call("ds_priority_find_priority", {p, "x"}).IsUndefined());
    EXPECT_EQ(Real("ds_priority_empty", {p}), 1);
}

TEST_F(DSPriority, ValuesAndPriorities)
{
    double p = Real("ds_priority_create");
    Call("ds_priority_add", {p, "twice", 3});
    Call("ds_priority_add", {p, "other", 4});
    Call("ds_priority_add", {p, "twice", 5});
    Call("ds_priority_delete_value", {p, "twice"});
    EXPECT_EQ(Real("ds_priority_size", {p}), 2);
    EXPECT_EQ(Real("ds_priority_find_priority", {p, "twice"}), 5);
    Call("ds_priority_change_priority", {p, "other", 10});
    EXPECT_EQ(Text("ds_priority_find_max", {p}), "other");
    // Close priorities are equal under the precision: the first added wins both searches.
    double q = Real("ds_priority_create");
    Call("ds_priority_add", {q, "first", 1});
    Call("ds_priority_add", {q, "second", 1.000000001});
    EXPECT_EQ(Text("ds_priority_find_min", {q}), "first");
    EXPECT_EQ(Text("ds_priority_find_max", {q}), "first");
    // A string priority is above every real.
    Call("ds_priority_add", {q, "text", "z"});
    EXPECT_EQ(Text("ds_priority_find_max", {q}), "text");
    double copy = Real("ds_priority_create");
    Call("ds_priority_copy", {copy, q});
    Call("ds_priority_clear", {q});
    EXPECT_EQ(Real("ds_priority_size", {copy}), 3);
    Call("ds_priority_destroy", {q});
    Call("ds_priority_destroy", {q});
    EXPECT_TRUE(Reported());
}

// A value is found at any position, the first too; one the queue does not hold changes nothing. A copy holds the
// values and priorities themselves, none of what it held before.
TEST_F(DSPriority, ChangesAndDeletesByValueAtAnyPosition)
{
    double p = Real("ds_priority_create");
    Call("ds_priority_add", {p, "front", 2});
    Call("ds_priority_add", {p, "back", 3});
    Call("ds_priority_change_priority", {p, "front", 9});
    EXPECT_EQ(Real("ds_priority_find_priority", {p, "front"}), 9);
    EXPECT_EQ(Text("ds_priority_find_max", {p}), "front");
    Call("ds_priority_change_priority", {p, "absent", 1});
    Call("ds_priority_delete_value", {p, "absent"});
    EXPECT_EQ(Real("ds_priority_size", {p}), 2);
    EXPECT_EQ(Text("ds_priority_find_min", {p}), "back");
    Call("ds_priority_delete_value", {p, "back"});
    EXPECT_EQ(Real("ds_priority_size", {p}), 1);
    EXPECT_TRUE(Call("ds_priority_find_priority", {p, "back"}).IsUndefined());
    EXPECT_FALSE(Reported());

    double copy = Real("ds_priority_create");
    Call("ds_priority_add", {copy, "old", 1});
    Call("ds_priority_copy", {copy, p});
    Call("ds_priority_destroy", {p});
    EXPECT_EQ(Real("ds_priority_size", {copy}), 1);
    EXPECT_EQ(Text("ds_priority_find_max", {copy}), "front");
    EXPECT_EQ(Real("ds_priority_find_priority", {copy, "front"}), 9);
    EXPECT_TRUE(Call("ds_priority_find_priority", {copy, "old"}).IsUndefined());
}

} // namespace
