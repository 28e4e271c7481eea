#include "Files/Runner/GameFileError.h"

#include "Files/Support/Console.h"
#include "Mac_Runner/ErrorWindow.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/LoadFailure.h"

#include <cstdio>

void GameFile_FailDamaged(const char* chunkTag)
{
    ErrorConsole->Output("Game file damaged: chunk %s does not fit the file\n", chunkTag);
    char message[2048];
    std::snprintf(message, sizeof(message), "Unable to load game!!: %s", g_GameFile.gamePath.c_str());
    ShowMessageM(message);
    Load_EndAfterError();
}
