#include "Files/Debug/Debug_Watch.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Code/VMDebug.h"
#include "Files/Code/VMFormat.h"
#include "Files/Code/VMFrame.h"
#include "Files/Debug/Debug_Encode.h"
#include "Files/Debug/Debug_Reader.h"
#include "Files/Instance/Instance.h"
#include "Files/Base/ObjectTable.h"
#include "Files/Variable/VariableNames.h"

#include <string>
#include <vector>

extern const char* const* g_VMExpressionStrings;
extern uint32_t g_VMExpressionStringCount;

namespace
{
constexpr uint32_t kEndMarkerWord = 0xC0070000u;
constexpr uint32_t kIdBits = 0x0FFFFFFFu;
const char kUnable[] = "Unable to evaluate";

// Stands for self and other when a watch runs with no code running (between frames, or while paused outside code).
// It leaves the object table at once, so that no collection or end-of-game sweep frees it; Debug_FreeWatchInstance
// does.
CInstance* g_pWatchInstance = nullptr;

CInstance* WatchInstance()
{
    if (g_pWatchInstance == nullptr)
    {
        g_pWatchInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
        ObjectTable_Unregister(g_pWatchInstance);
    }
    return g_pWatchInstance;
}

// An expression read from a request and patched with the runner's ids, ready to run.
struct SExpression
{
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
};

void PutWord(std::vector<uint8_t>& code, uint32_t offset, uint32_t word)
{
    std::memcpy(code.data() + offset, &word, 4);
}

uint32_t GetWord(const std::vector<uint8_t>& code, uint32_t offset)
{
    uint32_t word;
    std::memcpy(&word, code.data() + offset, 4);
    return word;
}

// Every instruction, operand included, lies inside the code.
bool CodeIsWhole(const std::vector<uint8_t>& code)
{
    const size_t size = code.size();
    if (size == 0 || size % 4 != 0) return false;
    for (size_t at = 0; at < size;)
    {
        const size_t length = static_cast<size_t>(VM_InstructionSize(GetWord(code, static_cast<uint32_t>(at))));
        if (at + length > size) return false;
        at += length;
    }
    return true;
}

// The callable id of a name: a script, an extension function or a built-in (the ids compiled code calls by).
int FunctionId(const std::string& name)
{
    int id = -1;
    return Builtin_FindByName(name.c_str(), &id) ? id : -1;
}

// Reads and patches an expression; false when any count, length or offset falls outside the packet or the code, or a
// name cannot be resolved.
bool ReadExpression(CDebugReader& in, SExpression* out)
{
    in.String(); // the expression's text, only for the user
    const uint32_t length = in.U32();
    const uint8_t* bytes = in.Bytes(length);
    if (bytes == nullptr) return false;
    out->code.assign(bytes, bytes + length);
    bool ok = true;

    const uint32_t variables = in.U32();
    for (uint32_t g = 0; g < variables && !in.Overrun(); ++g)
    {
        const std::string name = in.String();
        const uint32_t references = in.U32();
        for (uint32_t r = 0; r < references && !in.Overrun(); ++r)
        {
            const uint32_t scope = in.U32();
            const uint32_t offset = in.U32();
            const int id = Code_Variable_Lookup(name.c_str(), static_cast<int>(scope));
            if (id < 0 || static_cast<uint64_t>(offset) + 8 > length)
            {
                ok = false;
                continue;
            }
            PutWord(out->code, offset + 4, (GetWord(out->code, offset + 4) & ~kIdBits) | (id & kIdBits));
        }
    }

    const uint32_t functions = in.U32();
    for (uint32_t g = 0; g < functions && !in.Overrun(); ++g)
    {
        const std::string name = in.String();
        const int id = FunctionId(name);
        const uint32_t references = in.U32();
        for (uint32_t r = 0; r < references && !in.Overrun(); ++r)
        {
            const uint32_t offset = in.U32();
            if (id < 0 || static_cast<uint64_t>(offset) + 8 > length)
            {
                ok = false;
                continue;
            }
            PutWord(out->code, offset + 4, static_cast<uint32_t>(id));
        }
    }

    const uint32_t strings = in.U32();
    for (uint32_t i = 0; i < strings && !in.Overrun(); ++i)
        out->strings.push_back(in.String());

    const uint32_t markers = in.U32();
    for (uint32_t i = 0; i < markers && !in.Overrun(); ++i)
    {
        const uint32_t offset = in.U32();
        if (offset < 4 || offset > length)
        {
            ok = false;
            continue;
        }
        PutWord(out->code, offset - 4, kEndMarkerWord);
    }
    return ok && !in.Overrun() && CodeIsWhole(out->code);
}

// Runs the expression in a frame named "watch" for the current frame's self, other and locals (the placeholder
// instance and new locals without a frame), with stepping suspended and errors quiet; false when the run raised an
// error.
bool RunExpression(SExpression& expression, RValue* result)
{
    std::vector<const char*> table;
    for (const std::string& text : expression.strings)
        table.push_back(text.c_str());
    const char* const* savedStrings = g_VMExpressionStrings;
    const uint32_t savedStringCount = g_VMExpressionStringCount;
    g_VMExpressionStrings = table.data();
    g_VMExpressionStringCount = static_cast<uint32_t>(table.size());
    const int savedStepMode = DebugStepMode;
    const bool savedSuppressed = g_bErrorsSuppressed;
    const bool savedErrorFlag = g_bVMErrorFlag;
    DebugStepMode = -1;
    g_bErrorsSuppressed = true;
    g_bVMErrorFlag = false;

    VMBuffer buffer(expression.code.data(), static_cast<int32_t>(expression.code.size()), 0, 0);
    SVMCode code;
    code.buffer = &buffer;
    code.name = "watch";
    SVMFrame* current = CurrentFrame;
    TKObjectBase* self = current != nullptr ? current->self : WatchInstance();
    TKObjectBase* other = current != nullptr ? current->other : self;
    RValue value;
    VM_Execute(&code, self, other, &value, current != nullptr ? current->locals : nullptr, 0, nullptr, nullptr);
    const bool failed = g_bVMErrorFlag;

    g_bVMErrorFlag = savedErrorFlag;
    g_bErrorsSuppressed = savedSuppressed;
    DebugStepMode = savedStepMode;
    g_VMExpressionStrings = savedStrings;
    g_VMExpressionStringCount = savedStringCount;
    if (failed)
    {
        RValue_Release(&value);
        return false;
    }
    *result = value;
    RValue_Release(&value);
    return true;
}
} // namespace

bool Debug_EvaluateExpression(CDebugReader& request, RValue* result)
{
    SExpression expression;
    if (ReadExpression(request, &expression) && RunExpression(expression, result)) return true;
    RValue_SetString(result, kUnable);
    return false;
}

double Debug_EvaluateCondition(const uint8_t* bytes, uint32_t length, bool* failed)
{
    CDebugReader reader(bytes, static_cast<int>(length), 0);
    RValue result;
    *failed = !Debug_EvaluateExpression(reader, &result);
    const double number = Debug_RealOf(&result);
    RValue_Release(&result);
    return number;
}

void Debug_FreeWatchInstance()
{
    delete g_pWatchInstance;
    g_pWatchInstance = nullptr;
}
