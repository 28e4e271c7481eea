/*
 * Saves a variable list to a buffer and loads it into a second list, checking that entries are
 * matched by name, that an unregistered name is dropped with a warning, and that earlier contents
 * are replaced.
 */
#include "Files/Base/ArrayOps.h"
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/ErrorStreamConsole.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/VariableList.h"
#include "Files/Variable/VariableNames.h"

#include "Code/ValueFixture.h"

#include <gtest/gtest.h>

namespace
{
TEST(VariableListSave, ValuesComeBackByNameAndUnknownNamesAreSkipped)
{
    MemoryManager::Init();
    Code_Variable_Init(0, 4);
    g_GameHeader.newCodeFormat = true;
    const int hp = Code_Variable_Add("hp", VARIABLE_KIND_INSTANCE, 0);
    const int tag = Code_Variable_Add("tag", VARIABLE_KIND_INSTANCE, 1);

    CVariableList list;
    RValue health = MakeReal(12.5);
    RValue text = MakeString("knight");
    list.SetById(hp, &health, ARRAY_NO_INDEX);
    list.Link(CVariableList::CreateByName("ghost")); // a name the running game does not know
    list.SetById(tag, &text, ARRAY_NO_INDEX);
    RValue_Release(&text);

    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    list.Save(&buffer);
    const int written = buffer.m_Position;
    buffer.Seek(0, 0);
    EXPECT_EQ(Buffer_ReadS32(&buffer), 3);
    // Load has to start at the entry count, which the read above has just moved past.
    buffer.Seek(0, 0);

    TErrStreamConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    CVariableList back;
    back.SetById(tag + 7, &health, ARRAY_NO_INDEX); // replaced by the load
    back.Load(&buffer);
    // Restored before the checks, since a failing ASSERT returns at once and would leave the
    // global pointing at a destroyed local console.
    DebugConsole = saved;
    g_GameHeader.newCodeFormat = false;

    // Ending where Save ended shows that the skipped entry was consumed in full.
    EXPECT_EQ(buffer.m_Position, written);
    // Three entries saved less ghost gives 2; the one preset at tag + 7 is gone.
    EXPECT_EQ(back.m_count, 2);
    EXPECT_EQ(back.FindById(tag + 7), nullptr);
    ASSERT_NE(back.FindById(hp), nullptr);
    EXPECT_EQ(back.FindById(hp)->m_value.val, 12.5);
    ASSERT_NE(back.FindById(tag), nullptr);
    EXPECT_EQ(TextOf(back.FindById(tag)->m_value), "knight");
    EXPECT_NE(std::string(console.Text()).find("WARNING: Load game failed to find variable \"ghost\"\n"),
              std::string::npos);
}
} // namespace
