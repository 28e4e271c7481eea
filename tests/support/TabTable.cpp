/*
 * Reads tab-separated tables of expected values into rows and decides whether a row's condition
 * applies to the game data and build at hand.
 */
#include "support/TabTable.h"

#include <fstream>
#include <sstream>

std::vector<STabRow> TabTable_Read(const std::string& path, std::string* problems)
{
    std::vector<STabRow> rows;
    std::ifstream in(std::string(TK_TEST_SOURCE_DIR) + "/" + path);
    // The message is appended, so one string can gather the problems of several tables. The loop
    // below then finds nothing and the result is empty.
    if (!in) *problems += path + " cannot be read\n";
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
    {
        if (text.empty() || text[0] == '#') continue;
        STabRow row;
        // Skipped lines are counted too, so the number matches the one an editor shows.
        row.line = line;
        row.text = text;
        std::stringstream split(text);
        // An empty field between two tabs is kept, but one after a final tab is not: "a\t\tb"
        // gives three fields, "a\t" gives one.
        for (std::string field; std::getline(split, field, '\t');)
            row.fields.push_back(field);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool TabTable_IsWhen(const std::string& when)
{
    return when == "any" || when == "old" || when == "new" || when == "nosteam";
}

// An unknown word holds like "any"; TabTable_IsWhen is what tells the two apart.
bool TabTable_WhenHolds(const std::string& when, bool newFormat, bool steam)
{
    if (when == "old") return !newFormat;
    if (when == "new") return newFormat;
    if (when == "nosteam") return !steam;
    return true;
}
