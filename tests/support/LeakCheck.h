// A leak check in the middle of a test program's run, under the address sanitizer; elsewhere it finds nothing.
#pragma once

// True when no block is left that nothing points to any more; the report goes to the error output.
bool LeakCheck_Clean();
