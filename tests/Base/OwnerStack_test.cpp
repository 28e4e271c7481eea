/*
 * Checks the stack of current owners: pushes nest, a null owner takes a level of its own, and with
 * g_GameHeader.ecmaScript false a push leaves the stack empty.
 */
#include "ObjectTestSupport.h"

#include "Files/Base/OwnerStack.h"

TEST_F(ObjectTest, OwnerStackNestsAndGrows)
{
    TKObjectBase* objects[40];
    for (TKObjectBase*& object : objects)
        object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    for (TKObjectBase* object : objects)
    {
        VM_PushOwner(object);
        VM_PushOwner(nullptr); // no owner around a built-in call
        EXPECT_EQ(VM_CurrentOwner(), nullptr);
        VM_PopOwner();
        EXPECT_EQ(VM_CurrentOwner(), object);
    }
    EXPECT_EQ(VM_OwnerStackDepth(), 40);
    for (int i = 39; i >= 0; i--)
    {
        EXPECT_EQ(VM_CurrentOwner(), objects[i]);
        VM_PopOwner();
    }
    EXPECT_EQ(VM_CurrentOwner(), nullptr);
    // A pop on the empty stack must leave the depth at 0, not take it to -1.
    VM_PopOwner();
    EXPECT_EQ(VM_OwnerStackDepth(), 0);
}

TEST_F(ObjectTest, OwnerStackIgnoresPushesWithTheObjectModelOff)
{
    g_GameHeader.ecmaScript = false;
    TKObjectBase* object = TKObjectBase::Allocate(0, KIND_UNSET, false);
    VM_PushOwner(object);
    EXPECT_EQ(VM_CurrentOwner(), nullptr);
    EXPECT_EQ(VM_OwnerStackDepth(), 0);
    VM_PopOwner();
    EXPECT_EQ(VM_OwnerStackDepth(), 0);
    // The header is global, so later tests need the flag back on.
    g_GameHeader.ecmaScript = true;
}
