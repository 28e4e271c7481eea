#pragma once

// The reference-counted text of a KIND_STRING value. Records come from the general-purpose new; the text is a tracked
// block of the memory manager (or null for a string made from a null text).
struct CValueString
{
    char* m_pText = nullptr;
    int m_Refs = 1;
    int m_Length = 0;

    // A record with one reference holding a copy of text (a null text gives a null text and length 0).
    explicit CValueString(const char* text);

    CValueString(const CValueString&) = delete;
    CValueString& operator=(const CValueString&) = delete;

    void AddRef() { ++m_Refs; }
    // Drops one reference; the last one frees the text and deletes the record.
    void Release();

private:
    ~CValueString() = default;
};
