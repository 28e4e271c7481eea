/*
 * Defines the list head, null until a first record is pushed.
 */
#include "Files/Code/StackTrace.h"

SStackTraceFrame* StackTraceHead = nullptr;
