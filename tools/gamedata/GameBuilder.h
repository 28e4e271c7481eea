#pragma once
// The game data builder: the manifest, the generated asset folder and the compiled-code table in, a game.ios image
// or a list of errors ("file:line: message") out. Every inconsistency the game would otherwise meet silently at run
// time (an unknown unit, a missing picture or sound, a broken map, a parent cycle ...) refuses the build.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SGDBuildInput
{
    std::string manifestPath;                // read when manifestText is empty; names the manifest in messages
    std::optional<std::string> manifestText; // a variant of the manifest (tests)
    std::string assetDir;                    // relative paths of the manifest are taken from here
};

// True with the file image; false with at least one message in errors (the image is then left empty).
bool GD_BuildGame(const SGDBuildInput& input, std::vector<uint8_t>& image, std::vector<std::string>& errors);
