#include "Files/Pending/Pending_ECMAScript.h"

void JS_Init() {}
void Resource_PublishNames() {}
