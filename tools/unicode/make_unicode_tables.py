#!/usr/bin/env python3
"""Writes the Unicode tables of the ECMAScript runtime as a C++ source file.

White space: the basic multilingual plane code points whose general category is one the runtime's number reader
skips (Mc, Zs, Zl, Zp, Cc, Cf, Cs, Co), as sorted inclusive ranges.
"""
import sys
import unicodedata

WHITE_SPACE_CATEGORIES = {"Mc", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"}


def ranges(predicate, limit=0x10000):
    out = []
    start = None
    for cp in range(limit):
        if predicate(cp):
            if start is None:
                start = cp
        elif start is not None:
            out.append((start, cp - 1))
            start = None
    if start is not None:
        out.append((start, limit - 1))
    return out


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_unicode_tables.py OUTPUT.cpp\n")
        return 2
    spaces = ranges(lambda cp: unicodedata.category(chr(cp)) in WHITE_SPACE_CATEGORIES)
    lines = [
        "// Made by tools/unicode/make_unicode_tables.py from Python's Unicode database " + unicodedata.unidata_version
        + "; do not edit.",
        '#include "Files/Javascript/JS_UnicodeTables.h"',
        "",
        "const SJSCodeRange g_JSWhiteSpaceCategoryRanges[] = {",
    ]
    lines += ["    {0x%04X, 0x%04X}," % r for r in spaces]
    lines += ["};", "const int g_JSWhiteSpaceCategoryRangeCount = %d;" % len(spaces), ""]
    with open(sys.argv[1], "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
