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
    VMC_NONE // refused or without class: no pair matches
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
