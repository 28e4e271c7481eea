#pragma once
// The global-variable section of a saved game: s32 G, the G global slots in the buffer form of values, s32 D, then D
// declared-global flags as s32 1 or 0.
class IBuffer;

void Variable_SaveGlobals(IBuffer* buffer);
// False when the section does not fit the running game (another global count: "Save game format has changed" is
// reported, not fatal) or the buffer is damaged; the caller then treats the load as failed.
bool Variable_LoadGlobals(IBuffer* buffer);
