/*
 * Defines the shared new-format flag as false; CInstance::SetDeactivated tests it before placing a
 * layer element.
 */
#include "Files/Pending/Pending_Header.h"

bool g_bNewFormatData = false;
