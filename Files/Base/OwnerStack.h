#pragma once

class TKObjectBase;

// The owner stack tells the collector's write barrier which object is storing a reference. A null entry stands for
// no owner (pushed around built-in calls). Entries are pushed only while the object model is on.
void VM_PushOwner(TKObjectBase* object);
void VM_PopOwner();
// The last entry; null when the stack is empty. It reads the stack and changes nothing, so a call whose answer goes
// unused (an empty barrier's argument) is dropped.
[[gnu::pure]] TKObjectBase* VM_CurrentOwner();
// Number of entries on the stack.
int VM_OwnerStackDepth();

// Called whenever an object reference is copied into a value or set as a prototype. The collector rescans from
// its roots every time, so nothing needs recording; inline, so that the calls cost nothing.
inline void GC_WriteBarrier(TKObjectBase*, TKObjectBase*) {}
