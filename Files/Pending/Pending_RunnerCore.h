// Placeholder for the runner core's game-end hook of the error report. The work that builds it deletes it here.
#pragma once

// The runner's game-end hook, empty on this platform.
void Runner_GameEndHook();
