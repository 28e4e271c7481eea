// Placeholder until the header chunk reader lands: the runner-version flag of the game header.
#pragma once

// Set while new-format game data is loaded (header major version above 1). Never set by this placeholder.
extern bool g_bNewFormatData;
