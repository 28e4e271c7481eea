"""Map texts of the ten map rooms (assets/maps/*.txt): reading and the rules the game's code needs.

A map text is a first line "<name> | <theme>" and then 15 lines of 20 cells, each cell 32 x 32 px of the 640 x 480
room: '#' wall, '.' floor, 'P' the player, '1'-'9' soldiers in placement order (all of them stand on floor).
"""
from collections import deque
from dataclasses import dataclass

COLUMNS, ROWS, CELL = 20, 15, 32
THEMES = ("building", "lab", "snow", "forest", "desert", "yard", "ruins", "arctic", "town", "cave")
MIN_SOLDIERS, MAX_SOLDIERS = 6, 8
# The first two soldiers are the ones early levels keep; they start this many cells (Chebyshev) from the player.
FIRST_SOLDIERS_MIN_DISTANCE = 6


class MapError(Exception):
    pass


@dataclass
class Map:
    name: str
    theme: str
    rows: list  # ROWS strings of COLUMNS characters

    def wall(self, c, r):
        return not (0 <= c < COLUMNS and 0 <= r < ROWS) or self.rows[r][c] == "#"

    def find(self, ch):
        return [(c, r) for r in range(ROWS) for c in range(COLUMNS) if self.rows[r][c] == ch]

    @property
    def player(self):
        return self.find("P")[0]

    @property
    def soldiers(self):
        """Soldier cells in digit order."""
        found = sorted((self.rows[r][c], (c, r)) for r in range(ROWS) for c in range(COLUMNS)
                       if self.rows[r][c].isdigit())
        return [cell for _, cell in found]

    def wall_runs(self):
        """(column, row, length) of each horizontal run of wall cells."""
        runs = []
        for r, row in enumerate(self.rows):
            c = 0
            while c < COLUMNS:
                if row[c] == "#":
                    start = c
                    while c < COLUMNS and row[c] == "#":
                        c += 1
                    runs.append((start, r, c - start))
                else:
                    c += 1
        return runs


def parse_map(text, where="<map>"):
    lines = [line.rstrip("\r") for line in text.split("\n")]
    while lines and lines[-1] == "":
        lines.pop()
    if len(lines) != ROWS + 1:
        raise MapError(f"{where}: expected a title line and {ROWS} rows, found {len(lines)} lines")
    name, sep, theme = lines[0].partition("|")
    name, theme = name.strip(), theme.strip()
    if not sep or not name:
        raise MapError(f"{where}:1: the first line must be '<name> | <theme>'")
    if theme not in THEMES:
        raise MapError(f"{where}:1: unknown theme '{theme}'")
    for r, row in enumerate(lines[1:]):
        if len(row) != COLUMNS:
            raise MapError(f"{where}:{r + 2}: row of {len(row)} cells, expected {COLUMNS}")
        bad = set(row) - set("#.P123456789")
        if bad:
            raise MapError(f"{where}:{r + 2}: unknown cells {''.join(sorted(bad))}")
    return Map(name, theme, lines[1:])


def check_map(m):
    """Returns the list of rule violations (empty when the map is fine)."""
    problems = []
    rows = m.rows
    for c in range(COLUMNS):
        if rows[0][c] != "#" or rows[ROWS - 1][c] != "#":
            problems.append(f"border open at column {c}")
    for r in range(ROWS):
        if rows[r][0] != "#" or rows[r][COLUMNS - 1] != "#":
            problems.append(f"border open at row {r}")

    players = m.find("P")
    if len(players) != 1:
        problems.append(f"{len(players)} players, expected 1")
    else:
        c, r = players[0]
        if r + 2 >= ROWS or rows[r + 1][c] != "." or rows[r + 2][c] != ".":
            problems.append("the two cells below the player are not free floor (the second player starts 48 px lower)")

    digits = sorted(ch for row in rows for ch in row if ch.isdigit())
    if not MIN_SOLDIERS <= len(digits) <= MAX_SOLDIERS:
        problems.append(f"{len(digits)} soldiers, expected {MIN_SOLDIERS} to {MAX_SOLDIERS}")
    if digits != [str(k) for k in range(1, len(digits) + 1)]:
        problems.append(f"soldiers must be numbered 1..n once each, found {''.join(digits)}")
    if len(players) == 1:
        pc, pr = players[0]
        for k, (c, r) in enumerate(m.soldiers[:2]):
            if max(abs(c - pc), abs(r - pr)) < FIRST_SOLDIERS_MIN_DISTANCE:
                problems.append(f"soldier {k + 1} starts within {FIRST_SOLDIERS_MIN_DISTANCE} cells of the player")

    floor = [(c, r) for r in range(ROWS) for c in range(COLUMNS) if rows[r][c] != "#"]
    if floor:
        seen = {floor[0]}
        queue = deque([floor[0]])
        while queue:
            c, r = queue.popleft()
            for nc, nr in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
                if not m.wall(nc, nr) and (nc, nr) not in seen:
                    seen.add((nc, nr))
                    queue.append((nc, nr))
        cut_off = len(floor) - len(seen)
        if cut_off:
            problems.append(f"{cut_off} floor cells cannot be reached")

    for c, r in floor:
        # A passage is at least 2 cells wide when every floor cell lies in some 2 x 2 block of floor.
        if not any(all(not m.wall(c + dx + x, r + dy + y) for x in (0, 1) for y in (0, 1))
                   for dx in (-1, 0) for dy in (-1, 0)):
            problems.append(f"passage narrower than 2 cells at column {c}, row {r}")

    for r in range(ROWS - 1):
        for c in range(COLUMNS - 1):
            a, b = m.wall(c, r), m.wall(c + 1, r)
            d, e = m.wall(c, r + 1), m.wall(c + 1, r + 1)
            if (a and e and not b and not d) or (b and d and not a and not e):
                problems.append(f"walls touch only at a corner at column {c + 1}, row {r + 1}")
    return problems


def read_map(path):
    with open(path, encoding="utf-8") as f:
        return parse_map(f.read(), path)
