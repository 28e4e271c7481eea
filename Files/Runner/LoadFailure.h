#pragma once
// Ends the start-up after a load error has been shown: a chained game ends (and the caller returns false),
// otherwise the process exits with status 1.
void Load_EndAfterError();
