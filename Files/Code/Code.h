// Code objects: every piece of game code (an event, creation code, a script, a time-line moment) is held by a CCode
// that either points at a function of the compiled code table or holds the bytecode of the code chunk.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/VMFormat.h"

#include <cstdint>

class CInstance;
struct SCodeEntry;

// Native function shapes of compiled units: events, creation code and moments take (self, other); scripts also take
// the result and their arguments.
using TCodeUnitFunc = void (*)(CInstance* self, CInstance* other);
using TScriptUnitFunc = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);

constexpr int CODE_KIND_CONSTANT = 3;

class CCode
{
public:
    // Builds the code object of a code index (kind 0 makes code to run).
    CCode(int index, int kind);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    CCode* m_pNext = nullptr; // list of all code objects, newest first
    CCode* m_pPrev = nullptr; // the newer neighbour in that list, so that a code object leaves it at once
    int32_t m_kind = 0;       // 1 or 2: code to run; 3: a constant value
    uint8_t m_marker = 0;
    const char* m_pText = nullptr;
    RValue m_value; // the constant of a kind-3 code object
    VMBuffer* m_pVMInstructions = nullptr;
    VMBuffer* m_pVMDebugInfo = nullptr;
    const char* m_pSource = nullptr;
    const char* m_pName = nullptr;
    int32_t m_index = -1;
    SCodeEntry* m_pCompiledEntry = nullptr;
    uint8_t m_unlisted = 0;
    uint32_t m_entryOffset = 0;
    uint32_t m_locals = 0;
    uint32_t m_args = 0;
    int32_t m_flags = 0;
    // What the interpreter runs: the buffer, names and entry point of this code.
    SVMCode m_vmCode;
};

// Head and length of the list of all code objects (constructed with an index of 0 or more).
extern CCode* g_pFirstCode;
extern int g_TotalCodeBlocks;
