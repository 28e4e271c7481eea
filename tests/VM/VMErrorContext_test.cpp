// An error raised while interpreted code runs names where it stands: the code named by the source's last "#line"
// marker before the current statement (else the frame's own name), the line and its text. When that code is an object
// event's, the number at the end of its name is the action number.
#include "VM/VMProgram.h"

#include <gtest/gtest.h>

#include "Code/ValueFixture.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/LineTable.h"
#include "Files/Support/MemoryManager.h"

#include <string>

namespace
{
std::string g_ErrorContextReport;

// Composes the report of an error raised here.
TK_BUILTIN(ErrorContextReport)
{
    char* text = Error_ComposeReport("boom", false);
    g_ErrorContextReport = text;
    MemoryManager::Free(text);
    result.val = 0;
    result.kind = KIND_REAL;
}

struct SErrorContextCase
{
    const char* what;
    const char* source;
    const char* action; // the action number line
    const char* at;     // the line naming the position
};

// The one statement starts in the last line ("c") of each source.
const SErrorContextCase kErrorContextCases[] = {
    {"an object event's code", "a\n#line ovl_Object_obj_menu_Step_3 10\nb\nc", "action number 3\n",
     " at ovl_Object_obj_menu_Step_3 (line 11) - c\n"},
    {"a script's code", "a\n#line scr_walk 20\nc", "action number 1\n", " at scr_walk (line 20) - c\n"},
    {"an event's code without a number", "a\n#line ovl_Object_obj_menu 5\nc", "action number 1\n",
     " at ovl_Object_obj_menu (line 5) - c\n"},
    {"no marker", "a\nb\nc", "action number 1\n", " at main (line 3) - c\n"},
};

TEST(VMErrorContext, TheReportNamesTheCodeAndLineWhereTheErrorStands)
{
    int id = -1;
    if (!Builtin_FindByName("vm_test_error_context", &id))
    {
        Builtin_Register("vm_test_error_context", ErrorContextReport, 0, false);
        ASSERT_TRUE(Builtin_FindByName("vm_test_error_context", &id));
    }
    const std::string text = ".code main\ncall " + std::to_string(id) + " 0\nret.v\n";
    for (const SErrorContextCase& c : kErrorContextCases)
    {
        SCOPED_TRACE(c.what);
        CVMProgram p(text);
        ASSERT_TRUE(p.Ok()) << p.Error();
        const std::string source = c.source;
        struct
        {
            int32_t size;
            SLineTableEntry entry;
        } lines = {8, {0, static_cast<int32_t>(source.size() - 1)}};
        p.SetSource(0, &lines, source.c_str());
        g_ErrorContextReport.clear();
        ErrorCapture errors;
        p.Run();
        EXPECT_NE(g_ErrorContextReport.find(c.action), std::string::npos) << g_ErrorContextReport;
        EXPECT_NE(g_ErrorContextReport.find(c.at), std::string::npos) << g_ErrorContextReport;
    }
}
} // namespace
