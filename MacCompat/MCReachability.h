// Network reachability: whether the machine has a network interface that could reach the internet.
#pragma once

enum class MCReachabilityStatus
{
    NotReachable,
    ReachableViaNetwork,
};

// Reachable when an interface other than loopback is up and has an IPv4 or IPv6 address.
MCReachabilityStatus MCReachability_InternetStatus();
