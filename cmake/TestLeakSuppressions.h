// Blocks that libraries keep for themselves, told by the module that allocates them: Mesa's driver, and the Vorbis
// decoder library, which loses a few bytes of its own on some damaged streams that it refuses to open. Every test
// program passes them over; those with a GL context pass over more (cmake/TestNoLeakCheck.cpp).
#pragma once

#define TK_TEST_LEAK_SUPPRESSIONS "leak:swrast_dri.so\nleak:libLLVM\nleak:libgallium\nleak:libvorbisidec.so\n"
