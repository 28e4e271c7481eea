// An object's depth is set and read back through its built-ins; a missing object keeps nothing and answers -1.
#include "Resource/ResourceFixture.h"

#include "Files/Object/ObjectTable.h"

namespace
{
using ObjectDepthCalls = ResourceTest;
} // namespace

TEST_F(ObjectDepthCalls, TheDepthIsTheObjectsOwn)
{
    Object_FreeAll();
    const double a = Real("object_add");
    const double b = Real("object_add");
    Real("object_set_depth", {R(a), R(-40)});
    Real("object_set_depth", {R(b), R(25)});
    EXPECT_EQ(Real("object_get_depth", {R(a)}), -40);
    EXPECT_EQ(Real("object_get_depth", {R(b)}), 25);
    Real("object_set_depth", {R(a + 10), R(3)});
    EXPECT_EQ(Real("object_get_depth", {R(a + 10)}), -1);
    EXPECT_EQ(Real("object_get_depth", {R(a)}), -40);
    Object_FreeAll();
}
