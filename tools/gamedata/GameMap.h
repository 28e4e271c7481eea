#pragma once
// The map texts of the game's map rooms: a title line "<name> | <theme>" and 15 rows of 20 cells of 32 px ('#' wall,
// '.' floor, 'P' the player, '1'-'9' soldiers in placement order), and the rules the game's code relies on.
#include <string>
#include <vector>

struct SGDMapCell
{
    int column = 0, row = 0;
};

struct SGDWallRun
{
    int column = 0, row = 0, length = 0;
};

struct SGDMap
{
    static constexpr int kColumns = 20, kRows = 15, kCell = 32;
    std::string name, theme;
    std::vector<std::string> rows;

    bool Wall(int column, int row) const;
    std::vector<SGDMapCell> Find(char ch) const;
    // Soldier cells in digit order.
    std::vector<SGDMapCell> Soldiers() const;
    // Each horizontal run of wall cells, rows top to bottom, runs left to right.
    std::vector<SGDWallRun> WallRuns() const;
};

// Parses a map text; errors name where ("<file>:<line>: ...").
bool GD_ParseMap(const std::string& text, const std::string& where, SGDMap& out, std::string& error);
// The rules a map breaks (empty when it keeps them all): closed border, one player with two free floor cells below
// it, 6 to 8 soldiers numbered 1..n, the first two at least 6 cells from the player, every floor cell reachable,
// passages at least 2 cells wide, no walls touching only at a corner.
std::vector<std::string> GD_CheckMap(const SGDMap& map);
