// Arbitrary bytes through the network readers over socket pairs: a stream cut into pieces for the frame reader,
// and datagrams for a reliable socket's receiver. The fuzz target and a test both feed inputs through here.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte picks how the rest is cut; the pieces go once to each reader.
void NetworkFeed_Once(const uint8_t* data, size_t size);
