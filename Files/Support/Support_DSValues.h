// Value services of the ds containers: the ordering and equality test of script values, the value records of the
// container text forms, the cell operations of the grids, and the nesting marks a value carries inside a container.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

class CStream;

// Top-byte marks of a container slot's kind word: the real is the id of a ds_map (bit 31) or ds_list (bit 30) that
// belongs to the container. Bit 31 wins when both are set.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// The containers' comparison tolerance (ds_set_precision); 1e-8 at start.
extern double g_DsEpsilon;

// -1, 0 or 1 in one order of all kinds; 0 means equal. Numbers compare with the tolerance; reals sort before every
// value that is not a number; objects never compare equal.
int RValue_Compare(const RValue* first, const RValue* second, double epsilon);

// Stores a counted copy of value into a container slot, releasing what the slot held. The whole kind word travels.
void DS_StoreValue(RValue* slot, const RValue* value);
// A copy of a stored value for script code with the nesting marks cleared.
void DS_CopyOut(RValue* result, const RValue* stored);

// Record modes of ReadValue.
enum EDSRecordMode
{
    DS_RECORD_CURRENT = 0,
    DS_RECORD_LEGACY = 1,
    DS_RECORD_V1 = 2,
};

// Appends one value record (int32 kind word, then the payload by kind).
void WriteValue(CStream* stream, const RValue* value);
// Reads one value record into the slot, releasing what it held.
void ReadValue(RValue* slot, CStream* stream, int mode);

// Grid cell operations: 1 set, 2 add, 3 multiply.
enum EDSCellOp
{
    DS_CELL_SET = 1,
    DS_CELL_ADD = 2,
    DS_CELL_MULTIPLY = 3,
};
void DS_GridCellOp(int operation, RValue* cell, RValue* value);
