// The files the command line asks the run to read or write: the playback file is read, the recording file and the
// log files are written. A run that cannot open one of them would not do what it was asked to do.
#pragma once

// True when every requested file can be opened as the run will use it; otherwise shows which one cannot and why, and
// answers false.
bool Runner_CheckRequestedFiles();
