// Linked into test programs that create an OpenGL context: the GL libraries keep blocks of their own to the end, so
// the check at exit stays off. A test may still look for leaks (LeakCheck_Clean), where the libraries' blocks are
// told by the module that allocated them (below, with cmake/TestLeakSuppressions.h). New blocks are filled as in
// every test program (cmake/TestMallocFill.h).
#include "cmake/TestLeakSuppressions.h"
#include "cmake/TestMallocFill.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:leak_check_at_exit=0:" TK_TEST_MALLOC_FILL;
}

// A check while the driver is loaded looks for blocks this program's own code lost. The driver's loaders and the
// window system keep blocks where the checker cannot always see them (a worker thread's queue, the driver's
// disk cache), so what they allocate is passed over.
extern "C" const char* __lsan_default_suppressions()
{
    return TK_TEST_LEAK_SUPPRESSIONS "leak:libEGL\nleak:libGLX\nleak:libOpenGL\nleak:libGLdispatch\nleak:libglapi\n"
                                     "leak:libgbm\nleak:libdrm\nleak:libwayland\nleak:libX11\nleak:libxcb\n"
                                     "leak:libXext\nleak:libxkbcommon\nleak:libdecor\nleak:libexpat\nleak:libffi\n"
                                     "leak:libdbus\nleak:libsystemd\nleak:libpulse\nleak:libasound\nleak:libzstd\n";
}

// The GL driver is unloaded when a test's device goes and loaded again for the next one; the blocks it left behind
// then come from a module that is no longer mapped, so a check while the driver is loaded could find them (or not,
// as stale pointers happen to lie) with no module name to pass them over by. Opened here once and never unloaded,
// the driver keeps its name for the whole run.
extern "C" void TestMain_KeepLibrariesLoaded()
{
    std::string folders = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
    if (const char* given = std::getenv("LIBGL_DRIVERS_PATH")) folders = std::string(given) + ":" + folders;
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
    {
        size_t start = 0;
        while (start <= folders.size())
        {
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::string path = folders.substr(start, end - start) + "/" + driver;
            if (dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE) != nullptr) break;
            start = end + 1;
        }
    }
}
