// The event, variable, alarm and game-speed built-ins of the Misc group: events run on demand, variables reached by
// name, an instance's alarms and the target game speed.
#pragma once

class CInstance;
class CObject;

void InitEventFunctions();

void F_EventUser_Direct(CInstance* self, CInstance* other, int n);
void F_EventPerform_Direct(CInstance* self, CInstance* other, int type, int subType);
void F_EventPerformObject_Direct(CInstance* self, CInstance* other, int object, int type, int subType);
// event_inherited without the existence checks of the current object and its parent.
void F_EventInherited_Direct(CInstance* self, CInstance* other);
// True when the named variable of the object reads as a set value.
bool Variable_ExistsOnObject(CInstance* object, const char* name);
