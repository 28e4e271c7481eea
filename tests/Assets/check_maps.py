#!/usr/bin/env python3
"""Checks map texts against the rules the game's code needs (tools/assets/maps.py). Prints "<file>: <problem>" for
each violation and exits 1 when there is any.

    check_maps.py assets/maps/*.txt
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "assets"))

from maps import MapError, check_map, read_map  # noqa: E402


def main(paths):
    bad = 0
    for path in paths:
        try:
            problems = check_map(read_map(path))
        except (OSError, MapError) as e:
            problems = [str(e)]
        for p in problems:
            print(f"{path}: {p}")
        bad += bool(problems)
    return 1 if bad or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
