// Valid game images written by the data-file writer that together hold every chunk kind the loader reads, in the old
// and the new format: the fuzz target's seeds, and a regression corpus of their own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// (name, image) pairs.
std::vector<std::pair<std::string, std::vector<uint8_t>>> LoaderSeeds_All();
