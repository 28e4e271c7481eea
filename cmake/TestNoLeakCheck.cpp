// Linked into test programs that create an OpenGL context: Mesa's driver leaves a few KB behind at exit from a module
// that is already unloaded then, so its reports cannot be suppressed by name, and the check at exit stays off. A
// test may still look for leaks while the driver is loaded (LeakCheck_Clean), where its blocks are told by name
// (cmake/TestMain.cpp lists them).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:leak_check_at_exit=0";
}
