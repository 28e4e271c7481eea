// show_debug_message in pieces, the debug commands, the overlay bit, the do-nothing names and the Windows 8 stubs.
#include "Function/MathMiscFixture.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Code/VMVariableRef.h"
#include "Files/Runner/CommandLine.h"
#include "support/ConsoleCapture.h"

#include <string>

namespace
{
// Runs the debug built-ins with both consoles replaced by one recorder, so that what they print
// can be checked piece by piece. The commands given to debug_event act on global switches instead,
// which the tests read directly. Consoles and switches are shared by the whole process, so
// TearDown puts the consoles back and turns the switches off even when a test has failed halfway.
class DebugBuiltins : public MathMiscTest
{
protected:
    void SetUp() override
    {
        m_savedError = ErrorConsole;
        m_savedDebug = DebugConsole;
        ErrorConsole = &m_console;
        DebugConsole = &m_console;
    }
    void TearDown() override
    {
        ErrorConsole = m_savedError;
        DebugConsole = m_savedDebug;
        BadReferenceSwitch = false;
        ObjectBase_SetTraceEnabled(false);
        MathMiscTest::TearDown();
    }

    CConsoleText m_console;
    tagIConsole* m_savedError = nullptr;
    tagIConsole* m_savedDebug = nullptr;
};
} // namespace

TEST_F(DebugBuiltins, LongMessagesArePrintedInPieces)
{
    // 2500 letters are cut as 1023 + 1023 + 454, and only the last piece ends the line.
    const std::string text(2500, 'q');
    Call("show_debug_message", {text.c_str()});
    ASSERT_EQ(m_console.m_Pieces.size(), 3u);
    EXPECT_EQ(m_console.m_Pieces[0], std::string(1023, 'q'));
    EXPECT_EQ(m_console.m_Pieces[1], std::string(1023, 'q'));
    EXPECT_EQ(m_console.m_Pieces[2], std::string(454, 'q') + "\n");

    m_console.m_Pieces.clear();
    // A text of 1024 letters still goes out whole, although a piece of a longer text holds only
    // 1023. The splitting therefore starts at 1025 letters.
    const std::string edge(1024, 'e');
    Call("show_debug_message", {edge.c_str()});
    ASSERT_EQ(m_console.m_Pieces.size(), 1u);
    EXPECT_EQ(m_console.m_Pieces[0], edge + "\n");

    m_console.m_Pieces.clear();
    Call("show_debug_message", {3});
    Call("show_debug_message", {0.5});
    Call("show_debug_message", {MakeKind(KIND_UNDEFINED)});
    ASSERT_EQ(m_console.m_Pieces.size(), 3u);
    EXPECT_EQ(m_console.m_Pieces[0], "3\n");
    // A whole number is printed without decimals, and a fraction with two.
    EXPECT_EQ(m_console.m_Pieces[1], "0.50\n");
}

TEST_F(DebugBuiltins, DebugEventRunsItsCommands)
{
    // Each switch is turned on before the command that turns it off, so that both commands have a
    // visible effect.
    Call("debug_event", {"VMBadRefsIgnore"});
    EXPECT_TRUE(BadReferenceSwitch);
    Call("debug_event", {"VMBadRefsCrash"});
    EXPECT_FALSE(BadReferenceSwitch);
    Call("debug_event", {"VMTraceOn"});
    EXPECT_TRUE(ObjectBase_IsTraceEnabled());
    Call("debug_event", {"VMTraceOff"});
    EXPECT_FALSE(ObjectBase_IsTraceEnabled());
    Call("debug_event", {"Something else"});
    EXPECT_FALSE(BadReferenceSwitch);
    EXPECT_FALSE(ObjectBase_IsTraceEnabled());
}

// A command is its name followed by anything; a text cut short of the name runs nothing.
TEST_F(DebugBuiltins, DebugCommandsMatchTheirWholeNameAsAPrefix)
{
    Call("debug_event", {"VMBadRefsIgnor"});
    EXPECT_FALSE(BadReferenceSwitch);
    Call("debug_event", {"VMBadRefsIgnore, please"});
    EXPECT_TRUE(BadReferenceSwitch);
    // One letter short of the name, so the switch set by the command before must stay on. Each
    // shortened name here is tried while its switch is in the state the full command would change.
    Call("debug_event", {"VMBadRefsCras"});
    EXPECT_TRUE(BadReferenceSwitch);
    Call("debug_event", {"VMBadRefsCrash now"});
    EXPECT_FALSE(BadReferenceSwitch);
    Call("debug_event", {"VMTraceO"});
    EXPECT_FALSE(ObjectBase_IsTraceEnabled());
    Call("debug_event", {"VMTraceOn!"});
    EXPECT_TRUE(ObjectBase_IsTraceEnabled());
    // This text shares the start of both trace commands but completes neither, so tracing stays
    // on.
    Call("debug_event", {"VMTraceOf"});
    EXPECT_TRUE(ObjectBase_IsTraceEnabled());
    Call("debug_event", {"VMTraceOff."});
    EXPECT_FALSE(ObjectBase_IsTraceEnabled());
}

TEST_F(DebugBuiltins, OverlayBitAndStubs)
{
    // The overlay is bit 0x02: 0x11 becomes 0x13 and then 0x11 again, which shows that the other
    // bits are left alone.
    g_DebugDisplayFlags = 0x11;
    Call("show_debug_overlay", {1});
    EXPECT_EQ(g_DebugDisplayFlags, 0x13u);
    Call("show_debug_overlay", {0});
    EXPECT_EQ(g_DebugDisplayFlags, 0x11u);
    // TearDown does not reset these flags, so the test does it here.
    g_DebugDisplayFlags = 0;

    EXPECT_EQ(Call("clipboard_has_text").Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Call("set_program_priority", {1}).Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Call("window_handle").Kind(), KIND_PTR);

    for (const char* name : {"win8_device_touchscreen_available", "win8_settingscharm_add_entry",
                             "win8_share_screenshot", "win8_share_url"})
        EXPECT_EQ(Real(name), 0) << name;
    // Four pieces for four stubs: each prints its notice once, and the calls before them in this
    // test print nothing. The assertion also guards the index in the next check.
    ASSERT_EQ(m_console.m_Pieces.size(), 4u);
    EXPECT_EQ(m_console.m_Pieces[3], "Windows8 functionality not supported\n");
    int id = -1;
    ASSERT_TRUE(Builtin_FindByName("win8_secondarytile_pin", &id));
    // The argument count is read from the table of built-ins, without calling the function.
    EXPECT_EQ(g_pBuiltins[id].argCount, 8);
}

// DumpMemory prints the heap's total on the debug console; its first six letters are enough.
TEST_F(DebugBuiltins, DumpMemoryPrintsTheHeapTotal)
{
    for (const char* text : {"DumpMemory", "DumpMe"})
    {
        // The recorder is emptied before each command, so that a total printed by an earlier one
        // cannot pass for this one's.
        m_console.Clear();
        Call("debug_event", {text});
        EXPECT_TRUE(m_console.Contains("Total memory used = ")) << text << ": " << m_console.m_Text;
    }
    m_console.Clear();
    Call("debug_event", {"DumpM"});
    EXPECT_FALSE(m_console.Contains("Total memory used = ")) << m_console.m_Text;
}
