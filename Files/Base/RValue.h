#pragma once

#include <cstdint>

class TKObjectBase;
struct CValueString;
struct CValueArray;

// Kinds of a script value; the low 24 bits of the kind word.
enum RValueKind : uint32_t
{
    KIND_REAL = 0,
    KIND_STRING = 1,
    KIND_ARRAY = 2,
    KIND_PTR = 3,
    KIND_VEC3 = 4,
    KIND_UNDEFINED = 5,
    KIND_OBJECT = 6,
    KIND_INT32 = 7,
    KIND_VEC4 = 8,
    KIND_MATRIX = 9,
    KIND_INT64 = 10,
    KIND_ACCESSOR = 11,
    KIND_NULL = 12,
    KIND_BOOL = 13,
    KIND_ITERATOR = 14,
    KIND_UNSET = 0x00ffffff,
};

constexpr uint32_t KIND_MASK = 0x00ffffff;

// Property flags of a value stored as an object property, and the ownership bit of a pointer value.
constexpr uint32_t RVALUE_FLAG_ENUMERABLE = 1u << 0;
constexpr uint32_t RVALUE_FLAG_CONFIGURABLE = 1u << 1;
constexpr uint32_t RVALUE_FLAG_WRITABLE = 1u << 2;
constexpr uint32_t RVALUE_FLAGS_ALL = 7u;
constexpr uint32_t RVALUE_FLAG_OWNS_POINTER = 1u << 3;

// Base of what an owned KIND_PTR value points at: releasing the value deletes the pointee through this destructor.
class CValuePointee
{
public:
    virtual ~CValuePointee() = default;
};

// A script value: every variable, argument, result, stack slot, array element, object property and ds container cell
// is one of these 16-byte cells. Strings and arrays are reference counted; objects are kept alive by the collector.
// Cells have no destructor: whoever discards a cell of a counted kind releases it first (RValue_Free / RValue_Release).
struct RValue
{
    union
    {
        double val;  // KIND_REAL, KIND_BOOL
        int32_t v32; // KIND_INT32 (low 4 bytes)
        int64_t v64; // KIND_INT64, KIND_ITERATOR token
        void* ptr;   // KIND_PTR
        CValueString* pString;
        CValueArray* pArray;
        TKObjectBase* pObj; // KIND_OBJECT, KIND_ACCESSOR
    };
    uint32_t flags;
    uint32_t kind; // the RValueKind in the low 24 bits; the top 8 bits are zero

    // A cell that was never given a value.
    RValue() : v64(0), flags(0), kind(KIND_UNSET) {}
    // The counted copy: strings and arrays gain a reference, an array without owner takes this cell as owner, an
    // object passes the collector's write barrier.
    RValue(const RValue& src);
    // Assigning a cell to itself does nothing; otherwise the old content is released and src copied in as above. Safe
    // when src lives inside what the target held (X = X[0]).
    RValue& operator=(const RValue& src);
    // Releases the old content and makes the cell a new string value (RValue_SetString).
    RValue& operator=(const char* text);

    // Element (index / 32000, index % 32000) of the array this cell holds (RValueOperators.cpp).
    RValue& operator[](int index);

    RValueKind Kind() const { return static_cast<RValueKind>(kind & KIND_MASK); }
};
static_assert(sizeof(RValue) == 16, "script values are 16-byte cells");

// True for the reference-counted kinds (string, array, ptr, vec3): the cells that must be released before being
// overwritten or discarded. The unset kind is not counted: the test subtracts within 24 bits.
inline bool RValue_IsCountedKind(uint32_t kindWord)
{
    return (((kindWord & KIND_MASK) - 1u) & KIND_MASK) < 4u;
}

// Releases what a counted cell holds (the payload may stay set; see RValue_Release for the full reset).
void RValue_Free(RValue* v);

// The standard release: RValue_Free when the cell is counted, then the cell becomes undefined, flags 0, payload 0.
void RValue_Release(RValue* v);

// Hooks around every reference-count change of a release. Values are used on the main thread only, so they do nothing.
inline void RefCount_Lock() {}
inline void RefCount_Unlock() {}
