// CStream: the runner's growable in-memory byte stream with little-endian typed fields, file load and save, and
// zlib-compressed blocks. Reads never go past the stream's size; running out of data returns 0, false or empty.
#pragma once

#include <cstdint>

class CStream
{
public:
    explicit CStream(int capacity = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;
    static void Delete(CStream* stream);

    // Uses the given bytes (not copied) from position 0.
    void Attach(uint8_t* data, int64_t size);
    uint8_t* GetMemory() const { return m_pData; }
    int32_t GetSize() const { return static_cast<int32_t>(m_size); }
    int32_t GetPosition() const { return static_cast<int32_t>(m_position); }
    void SetPosition(int64_t position) { m_position = position; }
    // origin 0 from the start, 1 from the position, 2 from the size; any other origin changes nothing.
    int64_t Seek(int64_t offset, int origin);

    int64_t Write(const void* source, int64_t n);
    int64_t Reserve(int64_t n);
    int64_t Read(void* destination, int64_t n);
    // Takes bytes from the source's position: with share a view of them, else a copy; length 0 copies the source's
    // whole buffer.
    int64_t CopyFrom(CStream* source, int64_t length, bool share);

    int32_t ReadInteger();
    int64_t ReadInteger64();
    double ReadReal();
    bool ReadBoolean();
    // A new tracked text, null for length 0, "" when the length itself cannot be read.
    char* ReadString();
    void ReadStringTo(char** out);
    CStream* ReadStream();
    int64_t SkipBlock();
    void WriteInteger(int32_t value);
    void WriteInteger64(int64_t value);
    void WriteReal(double value);
    void WriteBoolean(bool value);
    void WriteString(const char* text);

    void ReadFile(const char* path, int skip);
    void SaveFile(const char* path);

    // zlib: 0 on success, zlib's error codes, -3 when the source ended first, -1 when the destination cannot grow.
    static int Inflate(CStream* source, CStream* destination);
    static int Deflate(CStream* source, CStream* destination, int level);
    // Writes the whole source as a compressed block {length, zlib bytes}.
    void WriteCompressed(CStream* source);

    // Reads a block that carries its own substitution table and returns its unscrambled bytes (position 0).
    CStream* ReadScrambledBlock();
    // The bytes before the position as upper-case hex text (a new tracked text), or null when the position is 0.
    void ToHexString(char** out);
    // Replaces the content by the bytes that the hex text's leading valid digit pairs encode.
    void FromHexString(const char* text);

    uint8_t m_external = 0;
    int64_t m_size = 0;
    int64_t m_position = 0;
    uint8_t* m_pData = nullptr;

private:
    bool MakeRoom(int64_t n);
};

// Reads a compressed block and returns its expanded bytes as a new stream at position 0, or null on failure.
CStream* ZDecompressStream(CStream* stream);
