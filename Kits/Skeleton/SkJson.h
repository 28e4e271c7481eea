// A small JSON reader for the skeleton kit: numbers, strings, booleans, null, arrays and objects whose members keep
// their written order (skins and animations are listed in data order).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SkJson
{
    enum EType
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    EType type = Null;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<SkJson> items;                          // array elements
    std::vector<std::pair<std::string, SkJson>> fields; // object members in written order

    // The member of that name, or null.
    const SkJson* Get(const char* name) const;
    float Float(const char* name, float fallback) const;
    int Int(const char* name, int fallback) const;
    bool Flag(const char* name, bool fallback) const;
    // The member's text, or fallback when it is missing or not a string.
    const char* Text(const char* name, const char* fallback) const;
};

// A JSON number as a float, held within the float range (NaN gives 0).
float SkJson_ToFloat(double number);

// Parses the whole text; false with an error message (position and reason) when it is not valid JSON or nests
// deeper than 64 levels.
bool SkJson_Parse(const char* text, size_t length, SkJson* out, std::string* error);
