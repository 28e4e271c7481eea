/*
 * Refuses a game file in steps that call each other: a chunk tag is made into a reason, the reason
 * goes to the error console, and the message shown names only the game path.
 */
#include "Files/Runner/GameFileError.h"

#include "Files/Support/Console.h"
#include "Files/Shell/Shell.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/LoadFailure.h"

#include <cstdio>

void GameFile_FailDamaged(const char* chunkTag)
{
    char reason[64];
    // snprintf cuts a long tag to fit the buffer.
    std::snprintf(reason, sizeof(reason), "chunk %s does not fit the file", chunkTag);
    GameFile_FailUnusable(reason);
}

void GameFile_FailUnusable(const char* reason)
{
    ErrorConsole->Output("Game file damaged: %s\n", reason);
    GameFile_FailRefused();
}

void GameFile_FailRefused()
{
    char message[2048];
    std::snprintf(message, sizeof(message), "Unable to load game!!: %s", g_GameFile.gamePath.c_str());
    Shell().ShowMessageM(message);
    Load_EndAfterError();
}
