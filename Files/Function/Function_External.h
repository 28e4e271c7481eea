// The external_* built-ins of the Misc group: binding a function of a dynamic library by name and calling it with
// real and string arguments. Registered only while the Steam flag is clear.
#pragma once

void InitExternalFunctions();
