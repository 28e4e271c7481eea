#pragma once
// Placeholder for the ECMAScript runtime until it is built.
#include <cstdint>

void JS_Init();
void Resource_PublishNames();
