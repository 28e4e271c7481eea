#pragma once

#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Base/RValue.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

// Script-object tests run with the object model on and leave no object behind: every registered object is freed
// and the free list emptied at the end.
class ObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::Init();
        g_GameHeader.ecmaScript = true;
    }
    void TearDown() override
    {
        GC_FreeAll();
        EXPECT_EQ(g_ObjectTable.m_count, 0);
        TKObjectBase::PurgeFreeList();
        g_GameHeader.ecmaScript = false;
    }

    static RValue ObjectValue(TKObjectBase* object)
    {
        RValue v;
        v.kind = KIND_OBJECT;
        v.pObj = object;
        return v;
    }
};
