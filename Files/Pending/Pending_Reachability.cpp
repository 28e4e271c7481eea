/*
 * Reports no internet connection to every caller, without probing the network.
 */
#include "Files/Pending/Pending_Reachability.h"

bool Reachability_HaveInternet()
{
    return false;
}
