// The script-callback queue: code on other threads queues a script with its arguments; the asynchronous stage of the
// main thread runs them. An entry is the script index, the argument count n, then n values (texts or reals).
#pragma once

struct RValue;

// Makes the "comsovlcallbacks" mutex (once).
void ScriptCallback_Init();
void ScriptCallback_Queue(int script, int argc, const RValue* args);
// Runs every queued entry (each frame's asynchronous stage).
void ScriptCallback_Process();
// Values waiting in the queue.
int ScriptCallback_PendingValues();
