#pragma once
// The game data builder: the manifest, the generated asset folder and the compiled-code table in, a game.ios image
// or a list of errors ("file:line: message") out. Every inconsistency the game would otherwise meet silently at run
// time (an unknown unit, a missing picture or sound, a broken map, a parent cycle ...) refuses the build.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A row of the compiled-code table: its index, the unit's name and its kind.
enum class EGDUnitKind
{
    Script,
    Event,
    Room,
    Instance,
    Moment
};

struct SGDUnit
{
    int32_t index = 0;
    const char* name = "";
    EGDUnitKind kind = EGDUnitKind::Script;
    int line = 0; // line of the unit in game/CodeTable.inc
};

// The game's compiled-code table (game/CodeTable.inc), in index order.
const std::vector<SGDUnit>& GD_GameUnits();

struct SGDBuildInput
{
    std::string manifestPath;                    // read when manifestText is empty; names the manifest in messages
    std::optional<std::string> manifestText;     // a variant of the manifest (tests)
    std::string assetDir;                        // relative paths of the manifest are taken from here
    const std::vector<SGDUnit>* units = nullptr; // the code table; the game's own (game/CodeTable.inc) when null
};

// True with the file image; false with at least one message in errors (the image is then left empty).
bool GD_BuildGame(const SGDBuildInput& input, std::vector<uint8_t>& image, std::vector<std::string>& errors);
