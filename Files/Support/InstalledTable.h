// A table of entry points that a layer above fills at start-up: the layer below calls up only through it. Reading
// it before the install stops the process with a message, so a start path that forgot the install fails loudly.
#pragma once

#include <cstdio>
#include <cstdlib>

template <typename TTable> class CInstalledTable
{
public:
    explicit constexpr CInstalledTable(const char* missingMessage) : m_missingMessage(missingMessage) {}

    // Kept by pointer; null removes the table.
    void Install(const TTable* table) { m_pTable = table; }

    const TTable& Get() const
    {
        if (m_pTable == nullptr)
        {
            std::fputs(m_missingMessage, stderr);
            std::abort();
        }
        return *m_pTable;
    }

private:
    const TTable* m_pTable = nullptr;
    const char* m_missingMessage;
};
