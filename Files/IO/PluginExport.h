// What the programs export for plug-ins that link back to them (the gamepad plug-in works on the runner's pad table
// and mapping database). The runner's code is compiled with hidden visibility and the programs are linked with their
// dynamic exports on, so exactly what carries this mark is exported, and nothing else of ours.
#pragma once

#define TK_PLUGIN_API __attribute__((visibility("default")))
