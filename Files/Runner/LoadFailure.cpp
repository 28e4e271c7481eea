/*
 * Chooses between ending one chained game, after which control returns to the caller, and ending
 * the process.
 */
#include "Files/Runner/LoadFailure.h"

#include "Files/Command/Command.h"
#include "Files/Runner/Startup.h"

#include <cstdio>
#include <cstdlib>

void Load_EndAfterError()
{
    if (Runner_IsChainedGame())
    {
        F_GameEnd_Direct();
        return;
    }
    std::fflush(nullptr);
    std::exit(1);
}
