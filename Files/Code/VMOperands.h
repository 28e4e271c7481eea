// Operand classes of the typed operators: how a stack item (or the value a variable item holds) reads as a real,
// int, long, bool or string, the result item rule, and the refusal messages of each operator.
#pragma once

#include "Files/Code/VMHandlers.h"

struct CValueString;

enum EVMClass : int
{
    VMC_REAL,
    VMC_INT,
    VMC_LONG,
    VMC_BOOL,
    VMC_STRING,
    VMC_FLOAT,
    VMC_UNDEF, // an undefined value (comparisons only)
    VMC_NONE   // refused or without class: no pair matches
};

struct SVMOperand
{
    int cls = VMC_NONE;
    double r = 0.0;
    int64_t l = 0; // int, long and bool classes
    CValueString* s = nullptr;
    bool stringValue = false; // the string came from a variable item
};

// Operators whose refusals are tabled.
enum EVMOperator : int
{
    VMO_ADD,
    VMO_SUB,
    VMO_MUL,
    VMO_DIV,
    VMO_REM,
    VMO_MOD,
    VMO_AND,
    VMO_OR,
    VMO_XOR,
    VMO_SHL,
    VMO_SHR,
    VMO_NEG,
    VMO_NOT,
    VMO_COUNT
};

// Reads a typed stack item (not a variable item) into op: a real or a float as its value, an int, a long or a bool as
// the number it holds, a string as its reference. False, with VMC_NONE, for a variable item or a type without item.
// The typed operators, the comparisons and the conversions all read their items through it.
inline bool VM_ReadTypedItem(const uint8_t* item, int type, SVMOperand* op)
{
    switch (type)
    {
        case VMT_REAL:
            op->cls = VMC_REAL;
            op->r = VM_Read<double>(item);
            return true;
        case VMT_FLOAT:
            op->cls = VMC_FLOAT;
            op->r = VM_Read<float>(item);
            return true;
        case VMT_INT:
            op->cls = VMC_INT;
            op->l = VM_Read<int32_t>(item);
            return true;
        case VMT_LONG:
            op->cls = VMC_LONG;
            op->l = VM_Read<int64_t>(item);
            return true;
        case VMT_BOOL:
            op->cls = VMC_BOOL;
            op->l = VM_Read<int32_t>(item);
            return true;
        case VMT_STRING:
            op->cls = VMC_STRING;
            op->s = VM_Read<CValueString*>(item);
            return true;
        default:
            op->cls = VMC_NONE;
            return false;
    }
}

// Reads the value of a variable item into op for the kinds all readers take alike: a real or a bool as VMC_REAL, an
// int32 as VMC_INT, an int64 as VMC_LONG, a string as VMC_STRING (stringValue set). False, with VMC_NONE, for any
// other kind, which each reader treats by its own rule.
inline bool VM_ReadValueClass(const RValue* v, SVMOperand* op)
{
    switch (v->Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            op->cls = VMC_REAL;
            op->r = v->val;
            return true;
        case KIND_INT32:
            op->cls = VMC_INT;
            op->l = v->v32;
            return true;
        case KIND_INT64:
            op->cls = VMC_LONG;
            op->l = v->v64;
            return true;
        case KIND_STRING:
            op->cls = VMC_STRING;
            op->s = v->pString;
            op->stringValue = true;
            return true;
        default:
            op->cls = VMC_NONE;
            return false;
    }
}

// Reads the item of the type at item into op. A refused kind (string where strings are refused, array, pointer,
// undefined, anything else) raises the operator's message for the side (1 right, 2 left) and gives VMC_NONE.
void VM_ClassifyOperand(const uint8_t* item, int type, EVMOperator oper, bool acceptStrings, int side, SVMOperand* op,
                        SVMFrame* frame);
// The operator's "Execution Error" for a pair without an entry.
void VM_RaiseNoPair(EVMOperator oper, SVMFrame* frame);
// Writes the result ending at end (where the deeper operand ended): a 16-byte value when withValue, else a typed
// item of the class. Returns the new stack pointer.
uint8_t* VM_WriteResult(uint8_t* end, bool withValue, int cls, double r, int64_t l, CValueString* s);
// Releases a popped string item or the counted payload of a popped variable item.
void VM_ReleaseItem(uint8_t* item, int type);
