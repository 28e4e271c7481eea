/*
 * Collects the keys and values of an event in a vector and later replays them, in order, into a
 * ds_map. The adding methods return the object itself, so calls can be chained. An entry sets the
 * one value its kind names and leaves the others zero or empty; WriteTo chooses the ds_map call by
 * that kind.
 */
#include "Files/Steam/SteamEventFields.h"

#include "Files/Support/Support_DS.h"

#include <utility>

CSteamEventFields& CSteamEventFields::Real(const char* key, double value)
{
    // Only the pointer to the key is stored, so the key's text must outlive this object.
    m_fields.push_back({key, ESteamFieldKind::Real, value, std::string(), 0});
    return *this;
}

CSteamEventFields& CSteamEventFields::Text(const char* key, std::string value)
{
    m_fields.push_back({key, ESteamFieldKind::Text, 0.0, std::move(value), 0});
    return *this;
}

CSteamEventFields& CSteamEventFields::Int64(const char* key, int64_t value)
{
    m_fields.push_back({key, ESteamFieldKind::Int64, 0.0, std::string(), value});
    return *this;
}

CSteamEventFields& CSteamEventFields::Append(const CSteamEventFields& more)
{
    m_fields.insert(m_fields.end(), more.m_fields.begin(), more.m_fields.end());
    return *this;
}

void CSteamEventFields::WriteTo(int32_t map) const
{
    for (const SSteamEventField& field : m_fields)
    {
        switch (field.kind)
        {
            case ESteamFieldKind::Real:
                DS_MapAddReal(map, field.key, field.real);
                break;
            case ESteamFieldKind::Text:
                DS_MapAddString(map, field.key, field.text.c_str());
                break;
            case ESteamFieldKind::Int64:
                DS_MapAddInt64(map, field.key, field.int64);
                break;
        }
    }
}

int32_t CSteamEventFields::MakeMap() const
{
    const int32_t map = DS_MapCreate();
    WriteTo(map);
    return map;
}
