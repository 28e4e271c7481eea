// Linked into test programs that create an OpenGL context: Mesa's driver leaves a few KB behind at exit from a module
// that is already unloaded then, so its reports cannot be suppressed by name, and the check at exit stays off. A
// test may still look for leaks while the driver is loaded (LeakCheck_Clean), where its blocks are told by name
// (cmake/TestMain.cpp lists them). New blocks are filled as in every test program (cmake/TestMallocFill.h).
#include "cmake/TestMallocFill.h"

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:leak_check_at_exit=0:" TK_TEST_MALLOC_FILL;
}
