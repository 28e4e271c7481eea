/*
 * Reads a map text into a grid of cells, answers queries on that grid and checks it against the
 * placement rules. GD_ParseMap verifies the shape and the characters, and stops at the first
 * error. The SGDMap queries and GD_CheckMap index the rows without testing their size, so they
 * need a map that GD_ParseMap accepted. GD_CheckMap gathers the broken rules in one list, so a map
 * can be corrected in one go.
 */
#include "gamedata/GameMap.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>
#include <sstream>

namespace
{
const char* const kThemes[] = {"building", "lab",   "snow",   "forest", "desert",
                               "yard",     "ruins", "arctic", "town",   "cave"};
// The soldier message in GD_CheckMap spells these limits out, so change both together.
constexpr int kMinSoldiers = 6, kMaxSoldiers = 8;
// The first two soldiers are the ones early levels keep; they start at least this many cells from the player.
constexpr int kFirstSoldiersMinDistance = 6;

// Strips spaces and tabs at both ends. Text of nothing else returns early, as there is no first
// character to cut from.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}
} // namespace

// Cells outside the grid count as wall, which lets callers probe neighbours at the edge. The
// bounds tests come first and keep the index valid.
bool SGDMap::Wall(int column, int row) const
{
    return column < 0 || column >= kColumns || row < 0 || row >= kRows ||
           rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == '#';
}

std::vector<SGDMapCell> SGDMap::Find(char ch) const
{
    std::vector<SGDMapCell> cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == ch) cells.push_back({c, r});
    return cells;
}

// Goes digit by digit, so soldier 1 comes first wherever it stands. Cells sharing a digit follow
// in row order.
std::vector<SGDMapCell> SGDMap::Soldiers() const
{
    std::vector<SGDMapCell> cells;
    for (char digit = '1'; digit <= '9'; ++digit)
        for (const SGDMapCell& cell : Find(digit))
            cells.push_back(cell);
    return cells;
}

// A run ends with its row and never continues into the next. A row with walls only at both ends
// gives {0, r, 1} and {19, r, 1}; a solid row gives {0, r, 20}.
std::vector<SGDWallRun> SGDMap::WallRuns() const
{
    std::vector<SGDWallRun> runs;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns;)
        {
            if (!Wall(c, r))
            {
                ++c;
                continue;
            }
            const int start = c;
            // The column test is needed because Wall() reports true past the last column, so the
            // run would not end by itself.
            while (c < kColumns && Wall(c, r))
                ++c;
            runs.push_back({start, r, c - start});
        }
    return runs;
}

bool GD_ParseMap(const std::string& text, const std::string& where, SGDMap& out, std::string& error)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        // getline leaves the '\r' of a CRLF line ending, which would make each row one cell too
        // long.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // Blank lines at the end of the text are ignored; blank lines elsewhere count and fail the
    // checks below.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() != SGDMap::kRows + 1)
    {
        error = where + ": expected a title line and 15 rows, found " + std::to_string(lines.size()) + " lines";
        return false;
    }
    const size_t bar = lines[0].find('|');
    // Without a bar, substr takes the whole line; the test below then rejects it. Fields of out
    // may already be set when parsing fails.
    out.name = Trim(lines[0].substr(0, bar));
    out.theme = bar == std::string::npos ? "" : Trim(lines[0].substr(bar + 1));
    if (bar == std::string::npos || out.name.empty())
    {
        error = where + ":1: the first line must be '<name> | <theme>'";
        return false;
    }
    if (std::find(std::begin(kThemes), std::end(kThemes), out.theme) == std::end(kThemes))
    {
        error = where + ":1: unknown theme '" + out.theme + "'";
        return false;
    }
    out.rows.assign(lines.begin() + 1, lines.end());
    for (size_t r = 0; r < out.rows.size(); ++r)
    {
        const std::string& row = out.rows[r];
        const std::string at = where + ":" + std::to_string(r + 2) + ": ";
        if (row.size() != SGDMap::kColumns)
        {
            error = at + "row of " + std::to_string(row.size()) + " cells, expected 20";
            return false;
        }
        if (row.find_first_not_of("#.P123456789") != std::string::npos)
        {
            error = at + "unknown cell '" + row[row.find_first_not_of("#.P123456789")] + "'";
            return false;
        }
    }
    return true;
}

std::vector<std::string> GD_CheckMap(const SGDMap& m)
{
    constexpr int C = SGDMap::kColumns, R = SGDMap::kRows;
    std::vector<std::string> problems;
    auto cell = [&](int c, int r) { return m.rows[static_cast<size_t>(r)][static_cast<size_t>(c)]; };
    for (int c = 0; c < C; ++c)
        if (cell(c, 0) != '#' || cell(c, R - 1) != '#')
            problems.push_back("border open at column " + std::to_string(c));
    for (int r = 0; r < R; ++r)
        if (cell(0, r) != '#' || cell(C - 1, r) != '#') problems.push_back("border open at row " + std::to_string(r));

    const std::vector<SGDMapCell> players = m.Find('P');
    if (players.size() != 1)
        problems.push_back(std::to_string(players.size()) + " players, expected 1");
    else
    {
        const SGDMapCell p = players[0];
        // The row test comes first so that the two reads below stay inside the grid. A soldier in
        // either cell also counts as not free.
        if (p.row + 2 >= R || cell(p.column, p.row + 1) != '.' || cell(p.column, p.row + 2) != '.')
            problems.push_back("the two cells below the player are not free floor (the second player starts 48 px "
                               "lower)");
    }

    std::string digits;
    for (const std::string& row : m.rows)
        for (char ch : row)
            if (ch >= '1' && ch <= '9') digits += ch;
    // Sorted, the digits must equal 1..n exactly, which exposes gaps and repeats together: 1223456
    // has seven digits, so it is compared with 1234567 and refused.
    std::sort(digits.begin(), digits.end());
    const int count = static_cast<int>(digits.size());
    if (count < kMinSoldiers || count > kMaxSoldiers)
        problems.push_back(std::to_string(count) + " soldiers, expected 6 to 8");
    std::string expected;
    for (int k = 1; k <= count && k <= 9; ++k)
        expected += static_cast<char>('0' + k);
    if (digits != expected) problems.push_back("soldiers must be numbered 1..n once each, found " + digits);
    if (players.size() == 1)
    {
        const std::vector<SGDMapCell> soldiers = m.Soldiers();
        // Soldiers() is in digit order, so the first two cells are soldiers 1 and 2 when the
        // numbering is right.
        for (size_t k = 0; k < soldiers.size() && k < 2; ++k)
        {
            // The distance is the larger of the column and row gaps: from (3, 3) to (9, 4) the
            // gaps are 6 and 1, so d is 6 and just passes.
            const int d =
                std::max(std::abs(soldiers[k].column - players[0].column), std::abs(soldiers[k].row - players[0].row));
            if (d < kFirstSoldiersMinDistance)
                problems.push_back("soldier " + std::to_string(k + 1) + " starts within 6 cells of the player");
        }
    }

    // Floor here means anything but wall, including the cells of the player and the soldiers.
    std::vector<SGDMapCell> floor;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            if (cell(c, r) != '#') floor.push_back({c, r});
    if (!floor.empty())
    {
        // Flood fill from the first floor cell, moving in four directions. A cell enters seen when
        // it is queued, so it is queued only once.
        std::set<std::pair<int, int>> seen = {{floor[0].column, floor[0].row}};
        std::deque<SGDMapCell> queue = {floor[0]};
        while (!queue.empty())
        {
            const SGDMapCell at = queue.front();
            queue.pop_front();
            const SGDMapCell next[] = {
                {at.column + 1, at.row}, {at.column - 1, at.row}, {at.column, at.row + 1}, {at.column, at.row - 1}};
            for (const SGDMapCell& n : next)
                if (!m.Wall(n.column, n.row) && seen.insert({n.column, n.row}).second) queue.push_back(n);
        }
        // Counts the cells cut off from the starting cell, not from the player. If the start lies
        // in a closed pocket of 3 out of 100 cells, 97 are reported.
        if (seen.size() != floor.size())
            problems.push_back(std::to_string(floor.size() - seen.size()) + " floor cells cannot be reached");
    }
    for (const SGDMapCell& f : floor)
    {
        // A passage is at least 2 cells wide when every floor cell lies in some 2 x 2 block of floor.
        bool wide = false;
        // dx and dy choose the top left corner of the four 2 x 2 blocks that contain the cell; one
        // block free of walls is enough.
        for (int dx = -1; dx <= 0 && !wide; ++dx)
            for (int dy = -1; dy <= 0 && !wide; ++dy)
                wide = !m.Wall(f.column + dx, f.row + dy) && !m.Wall(f.column + dx + 1, f.row + dy) &&
                       !m.Wall(f.column + dx, f.row + dy + 1) && !m.Wall(f.column + dx + 1, f.row + dy + 1);
        if (!wide)
            problems.push_back("passage narrower than 2 cells at column " + std::to_string(f.column) + ", row " +
                               std::to_string(f.row));
    }
    for (int r = 0; r < R - 1; ++r)
        for (int c = 0; c < C - 1; ++c)
        {
            // The 2 x 2 block is a b over d e. Walls on one diagonal with floor on the other touch
            // only at the centre, and the message gives the position of e.
            const bool a = m.Wall(c, r), b = m.Wall(c + 1, r), d = m.Wall(c, r + 1), e = m.Wall(c + 1, r + 1);
            if ((a && e && !b && !d) || (b && d && !a && !e))
                problems.push_back("walls touch only at a corner at column " + std::to_string(c + 1) + ", row " +
                                   std::to_string(r + 1));
        }
    return problems;
}
