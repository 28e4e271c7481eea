#!/usr/bin/env python3
"""Writes the Unicode tables of the ECMAScript runtime as C++ sources, from the Unicode Character Database file
UnicodeData.txt (Debian's unicode-data package), so the tables follow that file and not the Python that runs this.

Usage: make_unicode_tables.py UnicodeData.txt WHITESPACE.cpp CASEMAPS.cpp

White space: the basic multilingual plane code points whose general category is one the runtime's number reader
skips (Mc, Zs, Zl, Zp, Cc, Cf, Cs, Co), as sorted inclusive ranges.
Case maps: the simple one-to-one lower-case and upper-case mappings of the String methods; a character whose only
upper-case form is several characters (U+00DF to SS, the ligatures) has none and keeps its own.
"""
import sys

WHITE_SPACE_CATEGORIES = {"Mc", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"}


def read_database(path):
    """Returns {code point: (category, simple upper, simple lower)}, ranges written as First/Last pairs expanded."""
    chars = {}
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 15:
                continue
            cp = int(fields[0], 16)
            name, category = fields[1], fields[2]
            upper = int(fields[12], 16) if fields[12] else cp
            lower = int(fields[13], 16) if fields[13] else cp
            if name.endswith(", First>"):
                first = cp
                continue
            if name.endswith(", Last>") and first is not None:
                for c in range(first, cp + 1):
                    chars[c] = (category, c, c)
                first = None
                continue
            chars[cp] = (category, upper, lower)
    return chars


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


def case_table(name, pairs):
    lines = [f"extern const uint32_t {name}[][2] = {{"]
    for i in range(0, len(pairs), 6):
        lines.append("    " + " ".join(f"{{0x{a:X}, 0x{b:X}}}," for a, b in pairs[i:i + 6]))
    lines.append("};")
    lines.append(f"extern const int {name}Count = {len(pairs)};")
    return "\n".join(lines)


def write(path, lines):
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


def main():
    if len(sys.argv) != 4:
        sys.stderr.write("usage: make_unicode_tables.py UnicodeData.txt WHITESPACE.cpp CASEMAPS.cpp\n")
        return 2
    chars = read_database(sys.argv[1])
    banner = "// Made by cmake/make_unicode_tables.py from UnicodeData.txt; do not edit."

    spaces = ranges(lambda cp: cp in chars and chars[cp][0] in WHITE_SPACE_CATEGORIES)
    lines = [banner, '#include "Files/Javascript/JS_UnicodeTables.h"', "", "const SJSCodeRange g_JSWhiteSpaceCategoryRanges[] = {"]
    lines += ["    {0x%04X, 0x%04X}," % r for r in spaces]
    lines += ["};", "const int g_JSWhiteSpaceCategoryRangeCount = %d;" % len(spaces), ""]
    write(sys.argv[2], lines)

    ordered = sorted(c for c in chars if not 0xD800 <= c <= 0xDFFF)
    lower = [(c, chars[c][2]) for c in ordered if chars[c][2] != c]
    upper = [(c, chars[c][1]) for c in ordered if chars[c][1] != c]
    write(sys.argv[3], [banner, '#include "Files/Javascript/JS_TextCaseTable.h"', "",
                        case_table("g_JSLowerCaseMap", lower), "", case_table("g_JSUpperCaseMap", upper), ""])
    return 0


if __name__ == "__main__":
    sys.exit(main())
