#pragma once

// Stand-in for the member-name questions of the variable-name registry until it is built: one map from member
// name to slot, shared by every object, numbering new names from 0.

class TKObjectBase;

// The slot of a registered member name, or -1.
int Code_Variable_FindSlot(TKObjectBase* object, const char* name);
// The slot of a member name, registering it when new.
int Code_Variable_FindOrAddSlot(TKObjectBase* object, const char* name);
