// Names of events, keys and mouse, other and asynchronous sub-types, as error reports word them. Each result lives
// in a shared buffer that the next call of the same function overwrites.
#pragma once

const char* Event_GetName(int type, int subType);
const char* Event_GetKeyName(int key);
const char* Event_GetMouseName(int subType);
const char* Event_GetOtherName(int subType);
const char* Event_GetAsyncName(int subType);
