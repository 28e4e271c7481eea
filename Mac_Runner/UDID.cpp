/*
 * Derives a stable device identifier by hashing a hardware address as text. UDID_Get asks for the
 * first suitable interface, falls back to the first line of the machine id file, and hashes the
 * result; Mac_GetDeviceID hands that out as a C string.
 */
#include "Mac_Runner/UDID.h"

#include "Files/Runner/Paths.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

namespace
{
constexpr int HARDWARE_ADDRESS_BYTES = 6;
constexpr const char* MACHINE_ID_FILE = "/etc/machine-id";

std::string FormatAddress(const unsigned char* bytes)
{
    // Six groups of three characters: 17 of text, as the last group has no colon, and the
    // terminating zero.
    char text[3 * HARDWARE_ADDRESS_BYTES];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

std::string MachineId()
{
    std::ifstream file(MACHINE_ID_FILE);
    std::string line;
    std::getline(file, line);
    return line;
}
} // namespace

std::string UDID_MacAddressForInterface(const char* name)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::fprintf(stderr, "Error: getifaddrs error\n");
        return {};
    }
    std::string found;
    for (ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next)
    {
        // An interface is listed once per address family, and an entry may have no address; only
        // AF_PACKET entries hold a hardware address.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        if (name != nullptr ? std::strcmp(entry->ifa_name, name) != 0 : (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != HARDWARE_ADDRESS_BYTES) continue;
        found = FormatAddress(link->sll_addr);
    }
    freeifaddrs(list);
    return found;
}

std::string UDID_Get()
{
    std::string address = UDID_MacAddressForInterface(nullptr);
    if (address.empty()) address = MachineId();
    return Mac_SHA1HexString(address.c_str());
}

char* Mac_GetDeviceID()
{
    return strdup(UDID_Get().c_str());
}
