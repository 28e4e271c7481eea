// The keys and values of one Steam asynchronous event, kept in the order they are written to the event's ds_map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ESteamFieldKind
{
    Real,
    Text,
    Int64,
};

struct SSteamEventField
{
    const char* key;
    ESteamFieldKind kind;
    double real;
    std::string text;
    int64_t int64;
};

class CSteamEventFields
{
public:
    CSteamEventFields& Real(const char* key, double value);
    CSteamEventFields& Text(const char* key, std::string value);
    CSteamEventFields& Int64(const char* key, int64_t value);
    CSteamEventFields& Append(const CSteamEventFields& more);

    const std::vector<SSteamEventField>& Fields() const { return m_fields; }
    // Writes the fields into the map, first to last.
    void WriteTo(int32_t map) const;
    // A new map holding the fields.
    int32_t MakeMap() const;

private:
    std::vector<SSteamEventField> m_fields;
};
