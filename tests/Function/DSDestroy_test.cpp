// Every kind of data structure is destroyed by its own built-in: after the call it no longer exists and nothing was
// reported; destroying it again leaves the others alone and is reported (lists and maps ignore a free slot silently),
// as is an index beyond every slot.
#include "DataStructures/DSFixture.h"

#include "Files/Support/Support_DS.h"

namespace
{
class DSDestroy : public DSTest
{
};
} // namespace

TEST_F(DSDestroy, EachKindIsDestroyedByItsOwnBuiltInAndASecondDestroyIsReported)
{
    const struct
    {
        const char* create;
        std::vector<Value> createArgs;
        const char* destroy;
        int type;
        bool reportsMissing;
    } kinds[] = {
        {"ds_list_create", {}, "ds_list_destroy", DS_TYPE_LIST, false},
        {"ds_map_create", {}, "ds_map_destroy", DS_TYPE_MAP, false},
        {"ds_grid_create", {2, 2}, "ds_grid_destroy", DS_TYPE_GRID, true},
        {"ds_stack_create", {}, "ds_stack_destroy", DS_TYPE_STACK, true},
        {"ds_queue_create", {}, "ds_queue_destroy", DS_TYPE_QUEUE, true},
        {"ds_priority_create", {}, "ds_priority_destroy", DS_TYPE_PRIORITY, true},
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.destroy);
        const double first = Real(k.create, k.createArgs);
        const double second = Real(k.create, k.createArgs);
        ASSERT_GE(first, 0);
        ASSERT_NE(first, second);
        ClearErrors();
        Call(k.destroy, {first});
        EXPECT_EQ(ErrorText(), "");
        EXPECT_EQ(Real("ds_exists", {first, k.type}), 0);
        EXPECT_EQ(Real("ds_exists", {second, k.type}), 1);
        Call(k.destroy, {first});
        EXPECT_EQ(Reported(), k.reportsMissing);
        ClearErrors();
        Call(k.destroy, {second + 100});
        EXPECT_TRUE(Reported()) << "an index beyond every slot";
        EXPECT_EQ(Real("ds_exists", {second, k.type}), 1);
    }
}
