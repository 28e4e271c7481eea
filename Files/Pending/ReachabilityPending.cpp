/*
 * The internet check has one fixed answer: no connection.
 */
#include "Files/Pending/ReachabilityPending.h"

bool Reachability_HaveInternet()
{
    return false;
}
