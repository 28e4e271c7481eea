// Growable text that grows by half its capacity; error messages of the value operators are built in it.
#pragma once

struct RValue;

struct CStringBuilder
{
    char* m_pBuffer = nullptr; // tracked block, null while empty
    int m_Capacity = 0;
    int m_Length = 0; // bytes of text without the terminating NUL

    CStringBuilder() = default;
    ~CStringBuilder();
    CStringBuilder(const CStringBuilder&) = delete;
    CStringBuilder& operator=(const CStringBuilder&) = delete;

    // Makes room for n more bytes and returns the write position.
    char* Reserve(int n);
    void Append(const char* text);
    // The text form of the value.
    void AppendValue(const RValue& value);
    // The decimal text of n.
    void AppendInt(int n);
    // The text so far; the empty string while nothing was appended.
    const char* Text() const { return m_Length > 0 ? m_pBuffer : ""; }
    void Free();
};
