// Linked into test programs that create an OpenGL context: Mesa's driver leaves a few KB behind at exit from a module
// that is already unloaded then, so its reports cannot be suppressed by name. Leak checking stays on everywhere else.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
