// The globals' part of a saved game: the global object's slots and the declared-global flags, written and read back.
#include "Files/Variable/GlobalsSave.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GlobalsSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryManager::Init();
        Variable_CreateGlobalObject(2);
        g_pGlobalObject->m_slots[0].kind = KIND_REAL;
        g_pGlobalObject->m_slots[0].val = 5.0;
        m_buffer = Buffer_Create(64, BUFFER_GROW, 1);
    }
    void TearDown() override
    {
        Buffer_FreeAll();
        TKObjectBase::Free(g_pGlobalObject);
        g_pGlobalObject = nullptr;
        Variable_FreeDeclaredGlobals();
    }
    IBuffer* Buffer() { return Buffer_Get(m_buffer); }
    // The declared flags of the first count variable ids.
    static std::vector<bool> Declared(int count)
    {
        std::vector<bool> out;
        for (int slot = 0; slot < count; ++slot)
            out.push_back(Variable_IsDeclaredGlobal(VARIABLE_ID_BASE + slot));
        return out;
    }
    int m_buffer = -1;
};
} // namespace

// The flags come back as they were saved, whatever the game declared since; a save without flags leaves none.
TEST_F(GlobalsSaveTest, DeclaredFlagsComeBackAsSaved)
{
    const struct
    {
        const char* what;
        std::vector<int> savedDeclared; // variables by slot (id less the first variable id)
        bool initialised;
        std::vector<bool> expected;
    } cases[] = {
        {"variables 1 and 3 of 10000", {1, 3}, true, {false, true, false, true, false}},
        {"no flag set of 10000", {}, true, {false, false, false, false, false}},
        {"no flags at all", {}, false, {false, false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Variable_FreeDeclaredGlobals();
        if (c.initialised) Variable_InitDeclaredGlobals();
        for (int slot : c.savedDeclared)
            Variable_DeclareGlobal(VARIABLE_ID_BASE + slot);
        const int savedCount = DeclaredGlobals.count;
        Buffer()->Seek(0, 0);
        Variable_SaveGlobals(Buffer());

        // The game goes on and declares other names; the load puts the saved flags back.
        Variable_InitDeclaredGlobals();
        Variable_DeclareGlobal(VARIABLE_ID_BASE);
        Variable_DeclareGlobal(VARIABLE_ID_BASE + 2);
        g_pGlobalObject->m_slots[0].val = 6.0;
        Buffer()->Seek(0, 0);
        ASSERT_TRUE(Variable_LoadGlobals(Buffer()));
        EXPECT_EQ(Declared(5), c.expected);
        EXPECT_EQ(DeclaredGlobals.count, savedCount);
        EXPECT_EQ(g_pGlobalObject->m_slots[0].val, 5.0);
    }
}

// A save of another build (another number of globals) or with a flag count beyond its end is refused.
TEST_F(GlobalsSaveTest, ForeignOrTruncatedSavesAreRefused)
{
    Buffer_WriteS32(Buffer(), 3); // this game has two globals
    Buffer()->Seek(0, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Variable_LoadGlobals(Buffer()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Save game format has changed"), std::string::npos);

    Variable_InitDeclaredGlobals();
    Buffer()->Seek(0, 0);
    Variable_SaveGlobals(Buffer());
    // Cut the buffer after the flag count: it promises 10000 flags that are not there.
    const std::vector<uint8_t> whole(static_cast<const uint8_t*>(Buffer()->m_pData),
                                     static_cast<const uint8_t*>(Buffer()->m_pData) + Buffer()->m_UsedSize);
    const int cut =
        Buffer_CreateFromMemory(const_cast<uint8_t*>(whole.data()), static_cast<int>(whole.size()) - 8, false);
    Buffer_Get(cut)->Seek(0, 0);
    EXPECT_FALSE(Variable_LoadGlobals(Buffer_Get(cut)));
}
