#pragma once
// Tables of expected values kept beside a test: one row a line, fields separated by tabs, '#' lines and empty lines
// skipped.
#include <string>
#include <vector>

struct STabRow
{
    int line = 0;
    std::vector<std::string> fields;
    std::string text;
};

// The rows of the file at path (relative to the source folder). A file that cannot be read adds a line to problems.
std::vector<STabRow> TabTable_Read(const std::string& path, std::string* problems);

// The "when" field of the tables of what the runner registers: any; old / new: only for game data of the older or the
// newer format; nosteam: only while Steam support is off.
bool TabTable_IsWhen(const std::string& when);
bool TabTable_WhenHolds(const std::string& when, bool newFormat, bool steam);
