/*
 * Judges reachability from the local interface list alone, without sending anything, so a suitable
 * address is enough even if no remote host would answer.
 */
#include "MacCompat/MCReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

MCReachabilityStatus MCReachability_InternetStatus()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return MCReachabilityStatus::NotReachable;
    bool reachable = false;
    // The loop ends at the first match, so a later entry cannot overwrite a true result.
    for (ifaddrs* entry = interfaces; entry != nullptr && !reachable; entry = entry->ifa_next)
    {
        // getifaddrs can list an interface that has no address, so the pointer is tested before
        // the family is read through it.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        int family = entry->ifa_addr->sa_family;
        reachable = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(interfaces);
    return reachable ? MCReachabilityStatus::ReachableViaNetwork : MCReachabilityStatus::NotReachable;
}
