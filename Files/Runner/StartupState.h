#pragma once
// State shared by the start-up and shutdown halves of the runner module.

struct SStartupState
{
    bool firstPhasePending = true;    // the next Runner_InitGame runs the first phase
    bool runEnded = false;            // a run was shut down: the next start reads the game again
    bool commandLineReplaced = false; // Runner_ChainGame wrote a new command line to parse at the next start
    bool chained = false;             // the chained-game flag
    char* chainNextGame = nullptr;    // the chain request of tkg_player_run
    char* chainReturnPath = nullptr;
};

extern SStartupState g_StartupState;
