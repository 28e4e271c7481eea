// Preloaded into the game's program by the end-to-end runs: shared objects are never unloaded, so memory that a
// graphics driver module still holds at exit stays reachable from it and the leak check at exit sees only the
// program's own leaks.
extern "C" int dlclose(void*)
{
    return 0;
}
