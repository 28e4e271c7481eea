/*
 * Maps script values to script values with a fixed number of hash buckets, each a doubly linked
 * chain of nodes. Find hashes the key, picks a bucket with m_mask and compares the nodes in it;
 * Add, Set and Replace build on Find and finish with Append when the key is new. First, Last, Next
 * and Previous walk the buckets by index, which is neither key order nor insertion order. Clear
 * destroys the containers that marked values name before FreeNodes drops the entries. Read accepts
 * two text forms and tells them apart by the second character.
 */
#include "Files/Support/Support_DSMap.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/Stream.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Crc32.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSList.h"
#include "Files/Support/Support_DSText.h"
#include "Files/Support/Support_DSValues.h"
#include "Platform/Mutex.h"

#include <atomic>
#include <cstring>
#include <string>

namespace
{

SDSMapBucket* NewBuckets(int count)
{
    // Zeroed memory gives every bucket null first and last pointers, which is an empty chain.
    return static_cast<SDSMapBucket*>(TK_ALLOC_CLEAR(sizeof(SDSMapBucket) * static_cast<size_t>(count)));
}

void FreeNode(SDSMapNode* node)
{
    RValue_Release(&node->key);
    RValue_Release(&node->value);
    delete node;
}

int UpperHexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One field of the older map text: upper-case hex digits up to the next ',', ':' or the end.
bool OlderField(const char** cursor, std::string* bytes)
{
    bytes->clear();
    const char* p = *cursor;
    while (*p != 0 && *p != ',' && *p != ':')
    {
        int high = UpperHexValue(p[0]);
        // The second digit is looked at only after a valid first one, so a lone digit at the end
        // meets the terminator and fails, and nothing past it is read. "4A" gives 4 * 16 + 10 =
        // 74.
        int low = high < 0 ? -1 : UpperHexValue(p[1]);
        if (low < 0) return false;
        bytes->push_back(static_cast<char>(high * 16 + low));
        p += 2;
    }
    *cursor = p;
    return true;
}

// A field read as a key or value: a text, or a real from 8 bytes most significant first.
bool OlderValue(const std::string& bytes, bool isText, RValue* out)
{
    if (isText)
    {
        RValue_CreateString(out, bytes.c_str());
        return true;
    }
    if (bytes.size() != 8) return false;
    // Shifting builds the number the same way on any byte order: 3F F0 followed by six 00 bytes
    // gives 0x3FF0000000000000, which is 1.0.
    uint64_t bits = 0;
    for (char c : bytes)
        bits = (bits << 8) | static_cast<uint8_t>(c);
    double real;
    std::memcpy(&real, &bits, sizeof(real));
    out->val = real;
    out->flags = 0;
    out->kind = KIND_REAL;
    return true;
}

uint32_t NextSerial()
{
    static std::atomic<uint32_t> s_last{0};
    return ++s_last;
}

} // namespace

CDS_Map::CDS_Map(int buckets) : m_serial(NextSerial())
{
    if (buckets < 1) buckets = DEFAULT_BUCKETS;
    m_pBuckets = NewBuckets(buckets);
    if (m_pBuckets == nullptr)
    {
        buckets = DEFAULT_BUCKETS;
        m_pBuckets = NewBuckets(buckets);
    }
    // Works as a mask only when the count is a power of two: 64 buckets give 63, which reaches all
    // of them, while 48 would give 47 and leave 16 to 31 unused.
    m_mask = buckets - 1;
}

CDS_Map::~CDS_Map()
{
    Clear();
    FreeNodes();
    TK_FREE(m_pBuckets);
}

uint32_t CDS_Map::Hash(const RValue* key)
{
    switch (key->Kind())
    {
        case KIND_STRING:
            return key->pString != nullptr ? CRC32_String(key->pString->m_pText) : 0xFFFFFFFFu;
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_VEC3:
        case KIND_OBJECT:
        case KIND_VEC4:
        case KIND_MATRIX:
        case KIND_ACCESSOR:
            return CRC32_Buffer(&key->v64, 8);
        case KIND_UNDEFINED:
        case KIND_UNSET:
            return 0;
        default:
        {
            // Numeric kinds are hashed as doubles so that an integer 5 and a real 5.0 share a
            // bucket. The mark bits are removed from a copy, so the caller's key stays as it is.
            RValue number = *key;
            number.kind &= ~DS_MARKS;
            double real = number.Kind() == KIND_REAL ? number.val : RValue_ToReal(&number);
            return CRC32_Buffer(&real, 8);
        }
    }
}

SDSMapNode* CDS_Map::Find(const RValue* key) const
{
    const uint32_t hash = Hash(key);
    // Both tests must pass: numbers within epsilon of each other but with different bits normally
    // hash differently and are not matched here.
    for (SDSMapNode* node = m_pBuckets[hash & static_cast<uint32_t>(m_mask)].first; node != nullptr; node = node->next)
        if (node->hash == hash && RValue_Compare(&node->key, key, g_DsEpsilon) == 0) return node;
    return nullptr;
}

// Does not look for an existing key, so callers must know that it is new. The node goes to the end
// of its chain, which keeps insertion order within a bucket.
void CDS_Map::Append(uint32_t hash, const RValue* key, const RValue* value)
{
    auto* node = new SDSMapNode{nullptr, nullptr, hash, *key, *value};
    SDSMapBucket& bucket = m_pBuckets[hash & static_cast<uint32_t>(m_mask)];
    node->prev = bucket.last;
    if (bucket.last != nullptr)
        bucket.last->next = node;
    else
        bucket.first = node;
    bucket.last = node;
    ++m_count;
    ++m_changes;
}

void CDS_Map::Unlink(SDSMapNode* node)
{
    SDSMapBucket& bucket = m_pBuckets[node->hash & static_cast<uint32_t>(m_mask)];
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        bucket.first = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        bucket.last = node->prev;
    --m_count;
    ++m_changes;
}

bool CDS_Map::Add(const RValue* key, const RValue* value)
{
    if (Find(key) != nullptr) return false;
    Append(Hash(key), key, value);
    return true;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* previous)
{
    SDSMapNode* node = Find(key);
    if (node != nullptr)
    {
        if (previous != nullptr) *previous = node->value;
        // Find may match a key that is equal but not identical, so the stored key is refreshed;
        // its hash is the same, so the node stays in its bucket.
        DS_StoreValue(&node->key, key);
        DS_StoreValue(&node->value, value);
        return;
    }
    // There is no old value for a new key; previous receives the new value instead.
    if (previous != nullptr) *previous = *value;
    Append(Hash(key), key, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value)
{
    SDSMapNode* node = Find(key);
    if (node == nullptr)
    {
        Append(Hash(key), key, value);
        return false;
    }
    DS_StoreValue(&node->value, value);
    return true;
}

void CDS_Map::Delete(const RValue* key)
{
    // The entry must match the key itself, not only its hash: two texts can share a CRC-32.
    SDSMapNode* node = Find(key);
    if (node == nullptr) return;
    Unlink(node);
    FreeNode(node);
}

void CDS_Map::Clear()
{
    if (m_clearing) return;
    CMutexHold lock(DS_GetMutex());
    m_clearing = true;
    for (SDSMapNode* node = First(); node != nullptr; node = Next(node))
    {
        // The nodes stay linked during this walk, and FreeNodes runs only after it. If a nested
        // container leads back here, m_clearing stops the inner Clear before it can free the node
        // in use.
        DS_DestroyMarked(&node->value);
        node->value.kind &= ~DS_MARKS;
    }
    FreeNodes();
    m_clearing = false;
}

void CDS_Map::FreeNodes()
{
    for (int b = m_mask; b >= 0; --b)
    {
        SDSMapNode* node = m_pBuckets[b].last;
        while (node != nullptr)
        {
            SDSMapNode* prev = node->prev;
            FreeNode(node);
            --m_count;
            node = prev;
        }
        m_pBuckets[b].first = nullptr;
        m_pBuckets[b].last = nullptr;
    }
    m_count = 0;
    ++m_changes;
}

void CDS_Map::Copy(const CDS_Map* source)
{
    if (source == this) return;
    FreeNodes();
    // Append files each entry by this map's own mask, so the bucket counts may differ. Source keys
    // are already distinct, which makes a search unnecessary.
    for (SDSMapNode* node = source->First(); node != nullptr; node = source->Next(node))
        Append(Hash(&node->key), &node->key, &node->value);
}

bool CDS_Map::AddKeyValue(CDS_Map* map, const char* key, const char* text, double real)
{
    RValue k;
    RValue_CreateString(&k, key);
    k.flags = 0;
    RValue v;
    v.flags = 0;
    if (text != nullptr)
    {
        RValue_CreateString(&v, text);
    }
    else
    {
        v.kind = KIND_REAL;
        v.val = real;
    }
    bool added = map->Add(&k, &v);
    RValue_Release(&k);
    RValue_Release(&v);
    return added;
}

SDSMapNode* CDS_Map::First() const
{
    for (int b = 0; b <= m_mask; ++b)
        if (m_pBuckets[b].first != nullptr) return m_pBuckets[b].first;
    return nullptr;
}

SDSMapNode* CDS_Map::Last() const
{
    for (int b = m_mask; b >= 0; --b)
        if (m_pBuckets[b].last != nullptr) return m_pBuckets[b].last;
    return nullptr;
}

SDSMapNode* CDS_Map::Next(const SDSMapNode* node) const
{
    if (node->next != nullptr) return node->next;
    // The node's stored hash tells which bucket to leave, so a walk can continue from any linked
    // node. Fetch the next node before deleting the current one.
    for (int b = static_cast<int>(node->hash & static_cast<uint32_t>(m_mask)) + 1; b <= m_mask; ++b)
        if (m_pBuckets[b].first != nullptr) return m_pBuckets[b].first;
    return nullptr;
}

SDSMapNode* CDS_Map::Previous(const SDSMapNode* node) const
{
    if (node->prev != nullptr) return node->prev;
    for (int b = static_cast<int>(node->hash & static_cast<uint32_t>(m_mask)) - 1; b >= 0; --b)
        if (m_pBuckets[b].last != nullptr) return m_pBuckets[b].last;
    return nullptr;
}

SDSMapNode* CDS_Map::FindByWalk(const RValue* key) const
{
    // Visits entries one by one without the hash, so it can match a number within epsilon that
    // Find misses.
    for (SDSMapNode* node = First(); node != nullptr; node = Next(node))
        if (RValue_Compare(key, &node->key, g_DsEpsilon) == 0) return node;
    return nullptr;
}

char* CDS_Map::Write() const
{
    CStream stream(0);
    stream.WriteInteger(DS_TEXT_MAP);
    stream.WriteInteger(m_count);
    for (SDSMapNode* node = First(); node != nullptr; node = Next(node))
    {
        WriteValue(&stream, &node->key);
        WriteValue(&stream, &node->value);
    }
    return DSText_FromStream(&stream);
}

bool CDS_Map::Read(const char* text)
{
    // Cleared before the text is checked, so a refused text leaves an empty map.
    Clear();
    if (text == nullptr || text[0] == 0 || text[1] == 0) return false;
    if (text[1] == ':') return ReadOlderText(text);
    CStream stream(0);
    if (!DSText_ToStream(text, &stream)) return false;
    if (DSText_RecordMode(&stream, DS_TEXT_MAP, false) < 0) return false;
    int32_t count = DSText_ReadCount(&stream);
    if (count < 0) return false;
    RValue key;
    RValue value;
    key.kind = KIND_UNDEFINED;
    value.kind = KIND_UNDEFINED;
    for (int i = 0; i < count; ++i)
    {
        ReadValue(&key, &stream, DS_RECORD_CURRENT);
        ReadValue(&value, &stream, DS_RECORD_CURRENT);
        Add(&key, &value);
    }
    RValue_Release(&key);
    RValue_Release(&value);
    return true;
}

bool CDS_Map::ReadOlderText(const char* text)
{
    const char* p = text;
    std::string keyBytes;
    std::string valueBytes;
    while (*p != 0)
    {
        // Bit 0 marks a text key and bit 1 a text value; the digits '0' to '3' carry these bits in
        // their character codes. "1:41:3FF0000000000000" maps the text "A" to 1.0, and "3:41:42"
        // maps "A" to "B".
        char flag = p[0];
        if (p[1] != ':') break;
        p += 2;
        if (!OlderField(&p, &keyBytes) || *p != ':') break;
        ++p;
        if (!OlderField(&p, &valueBytes)) break;
        RValue key;
        RValue value;
        key.flags = 0;
        value.flags = 0;
        key.kind = KIND_UNDEFINED;
        value.kind = KIND_UNDEFINED;
        bool ok = OlderValue(keyBytes, (flag & 1) != 0, &key) && OlderValue(valueBytes, (flag & 2) != 0, &value);
        // Repeated keys keep their first value, so that a walk over the keys always ends.
        if (ok) Add(&key, &value);
        RValue_Release(&key);
        RValue_Release(&value);
        if (!ok) break;
        if (*p == ',')
            ++p;
        else if (*p != 0)
            break;
    }
    // Also reached after a malformed entry: the entries before it are kept and the text counts as
    // read.
    return true;
}
