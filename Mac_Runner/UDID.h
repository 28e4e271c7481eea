// The device identifier: the SHA-1 (40 lower-case hex digits) of the hardware address of the first network interface
// that is not the loopback; without any hardware address, of the machine id.
#pragma once

#include <string>

// The hardware address of the named interface (the first non-loopback one for null) as "%02X:%02X:...", or empty.
std::string UDID_MacAddressForInterface(const char* name);
std::string UDID_Get();
// A malloc'd copy of UDID_Get (the caller frees it).
char* Mac_GetDeviceID();
