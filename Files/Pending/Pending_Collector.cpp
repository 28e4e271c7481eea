/*
 * Both collector entry points are empty, so calling them changes nothing.
 */
#include "Files/Pending/Pending_Collector.h"

void GC_NumberGenerations() {}

void GC_FreeGenerations() {}
