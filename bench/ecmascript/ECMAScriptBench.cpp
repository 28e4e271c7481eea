// The ECMAScript runtime on the workloads of ECMAScriptWorkloads.h, driven as compiled code drives it: the property
// loop, the string building and the comparison function are bytecode made by the assembler, in a game image whose
// header has the ECMAScript bit (the loader builds the realm); push, sort, split and JSON are direct calls of the
// built-in routines with this and the arguments as compiled calls pass them. The reference (Duktape evaluating the
// same workloads as source) runs in this process after ours; its results must match ours. Prints a TKROW line per
// workload that has a goal, then per workload milliseconds per run of ours and the reference and ours / reference.
// A timed run ends with dropping its result and a collection, so the collector's time counts.
#include "ECMAScriptWorkloads.h"
#include "VM/VMProgram.h"

#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Code.h"
#include "Files/Javascript/JS_ArrayMethods.h"
#include "Files/Javascript/JS_ForIn.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExpBuiltins.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Javascript/JS_TextObject.h"
#include "Files/Script/Script.h"
#include "Files/Support/MemoryManager.h"
#include "Mac_Runner/ShellInstall.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kECMAScriptHeaderFlag = 0x8000;

// Whether each workload is a row of the table (its goal is in bench/table.list), in kWorkloads order.
constexpr bool kRows[] = {true, false, false, false, true, true, true, true};

// A loop of count turns around body, counting in local.i; label names its two labels.
std::string CountedLoop(const std::string& label, int count, const std::string& body)
{
    return "    push.i 0\n    pop.v.i local.i\n" + label + "_top:\n    push.v local.i\n    push.i " +
           std::to_string(count) + "\n    cmp.i.v lt\n    bf " + label + "_done\n" + body +
           "    push.v local.i\n    push.i 1\n    add.i.v\n    pop.v.v local.i\n    b " + label + "_top\n" + label +
           "_done:\n";
}

// Code 0: var o = {x: 0, y: 0}; for (i ...) { o.x = o.x + 1; o.y = o.x + o.y; } return o.y. Code 1: the string
// building loop. Code 2: function (a, b) { return a - b; }.
std::string Program()
{
    return R"(
.code props
    push.i 0
    conv.i.v
    push.s "y"
    conv.s.v
    push.i 0
    conv.i.v
    push.s "x"
    conv.s.v
    call @@NewObject@@ 4
    pop.v.v local.o
)" + CountedLoop("props", ecmabench::kPropertyLoops, R"(    push.v local.o
    push.v -9.x
    push.i 1
    add.i.v bits=0x100
    push.v local.o
    pop.v.v -9.x
    push.v local.o
    push.v -9.x
    push.v local.o
    push.v -9.y
    add.v.v bits=0x100
    push.v local.o
    pop.v.v -9.y
)") + R"(    push.v local.o
    push.v -9.y
    ret.v
.code build
    push.s ""
    conv.s.v
    pop.v.v local.s
)" + CountedLoop("build", ecmabench::kBuildPieces, R"(    push.v local.s
    push.s "item"
    add.s.v bits=0x100
    push.v local.i
    add.v.v bits=0x100
    push.s ","
    add.s.v bits=0x100
    pop.v.v local.s
)") + R"(    push.v local.s
    ret.v
.code compare args=2
    push.v argument.0
    push.v argument.1
    sub.v.v bits=0x100
    ret.v
)";
}

RValue Number(double number)
{
    RValue value;
    value.kind = KIND_REAL;
    value.val = number;
    return value;
}

RValue Text(const char* text)
{
    RValue value;
    value.kind = KIND_UNDEFINED;
    RValue_SetString(&value, text);
    return value;
}

RValue Object(TKObjectBase* object)
{
    RValue value;
    value.kind = KIND_UNDEFINED;
    JS_SetObjectValue(&value, object);
    return value;
}

CInstance* This(TKObjectBase* object)
{
    return reinterpret_cast<CInstance*>(object);
}

// Calls a built-in routine on this with the arguments, as a compiled method call does; the result is returned.
RValue CallBuiltin(JSBuiltin routine, TKObjectBase* self, int argc = 0, RValue* args = nullptr)
{
    RValue result;
    result.kind = KIND_UNDEFINED;
    routine(result, This(self), This(self), argc, args);
    return result;
}

// The fingerprint of a value's ToString text; "" while an exception is pending.
std::string Check(const RValue& value)
{
    if (JS_ExceptionThrown) return "";
    RValue text;
    if (F_JS_ToString(&text, &value) != JS_OK) return "";
    std::string fingerprint = ecmabench::Fingerprint(JS_StringText(&text));
    RValue_Release(&text);
    return fingerprint;
}

std::string JoinCheck(const RValue& array, const char* separator, std::string prefix = "")
{
    if (array.Kind() != KIND_OBJECT || JS_ExceptionThrown) return "";
    RValue argument = Text(separator);
    RValue joined = CallBuiltin(F_JS_Array_prototype_join, array.pObj, 1, &argument);
    RValue_Release(&argument);
    std::string fingerprint;
    if (joined.Kind() == KIND_STRING) fingerprint = ecmabench::Fingerprint(prefix + JS_StringText(&joined));
    RValue_Release(&joined);
    return fingerprint;
}

// The summary of a parsed value that the reference's summary function gives: members, arrays, texts (member names
// included), their length, numbers (booleans included) and the numbers' sum.
struct SSummary
{
    double counts[6] = {};
};

void Walk(const RValue& value, SSummary* summary)
{
    double* s = summary->counts;
    if (value.Kind() == KIND_STRING)
    {
        s[2] += 1;
        s[3] += static_cast<double>(std::strlen(JS_StringText(&value)));
    }
    else if (value.Kind() == KIND_REAL || value.Kind() == KIND_BOOL)
    {
        s[4] += 1;
        s[5] += value.val;
    }
    else if (value.Kind() == KIND_OBJECT && JS_IsArrayObject(value.pObj))
    {
        s[1] += 1;
        const TKObjectBase* store = JS_ElementStore(value.pObj);
        for (uint32_t i = 0; i < store->m_slotCount; ++i)
            Walk(store->m_slots[i], summary);
    }
    else if (value.Kind() == KIND_OBJECT)
    {
        TKObjectBase* object = value.pObj;
        JS_ForEachOwnProperty(object, true,
                              [&](const RValue& name)
                              {
                                  s[0] += 1;
                                  Walk(name, summary);
                                  RValue member;
                                  JS_GetPropertyValue(object, &member, JS_StringText(&name));
                                  Walk(member, summary);
                                  RValue_Release(&member);
                              });
    }
}

std::string SummaryCheck(const RValue& value)
{
    if (JS_ExceptionThrown) return "";
    SSummary summary;
    Walk(value, &summary);
    std::string text;
    for (const double count : summary.counts)
    {
        if (!text.empty()) text += ' ';
        text += ecmabench::NumberText(count);
    }
    return ecmabench::Fingerprint(text);
}

// The workloads' inputs and the objects the collector must keep, held by a member of the global object.
class CBenchRealm
{
public:
    CBenchRealm() : m_program(Program(), kECMAScriptHeaderFlag)
    {
        if (!m_program.Ok()) return;
        m_keep = JS_NewPlainObject();
        JS_SetMemberObject(JS_GlobalObject(), "bench_keep", m_keep, JS_ATTR_ALL);
        m_data = JS_NewArray(ecmabench::kNumbers);
        for (const double number : ecmabench::Numbers())
        {
            RValue value = Number(number);
            JS_ArrayWriteElement(m_data, JS_ArrayLength(m_data), &value);
        }
        JS_SetMemberObject(m_keep, "data", m_data, JS_ATTR_ALL);
        m_compareScript.m_pCode = new CCode(2, 1);
        m_compareScript.m_pName = String_Dup("compare");
        m_compare = JS_NewScriptFunction(&m_compareScript);
        JS_SetMemberObject(m_keep, "compare", m_compare, JS_ATTR_ALL);
        const std::string doc = ecmabench::Document();
        m_doc = Text(doc.c_str());
        JS_SetMember(m_keep, "doc", &m_doc, JS_ATTR_ALL);
        m_built = m_program.Run(1);
        JS_SetMember(m_keep, "built", &m_built, JS_ATTR_ALL);
        m_parsed = CallBuiltin(F_JS_JSON_parse, nullptr, 1, &m_doc);
        JS_SetMember(m_keep, "parsed", &m_parsed, JS_ATTR_ALL);
        m_ok = !JS_ExceptionThrown && m_built.Kind() == KIND_STRING && m_parsed.Kind() == KIND_OBJECT;
    }
    ~CBenchRealm()
    {
        RValue_Release(&m_doc);
        RValue_Release(&m_built);
        RValue_Release(&m_parsed);
    }
    CBenchRealm(const CBenchRealm&) = delete;
    CBenchRealm& operator=(const CBenchRealm&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_program.Error(); }

    // Runs workload w, keeping its result for Check.
    void Work(size_t w)
    {
        RValue_Release(&m_result);
        switch (w)
        {
            case 0:
                m_result = m_program.Run(0);
                break;
            case 1:
            {
                TKObjectBase* array = JS_NewArray(0);
                m_result = Object(array);
                const RValue* elements = JS_ElementStore(m_data)->m_slots;
                for (int i = 0; i < ecmabench::kNumbers; ++i)
                {
                    RValue element = elements[i];
                    RValue length = CallBuiltin(F_JS_Array_prototype_push, array, 1, &element);
                    RValue_Release(&length);
                }
                break;
            }
            case 2:
            case 3:
            {
                m_result = CallBuiltin(F_JS_Array_prototype_slice, m_data);
                RValue compare = Object(m_compare);
                RValue sorted = CallBuiltin(F_JS_Array_prototype_sort, m_result.pObj, w == 3 ? 1 : 0, &compare);
                RValue_Release(&sorted);
                RValue_Release(&compare);
                break;
            }
            case 4:
                m_result = m_program.Run(1);
                break;
            case 5:
            {
                RValue separator = Text(",");
                m_result = CallBuiltin(F_JS_String_prototype_split, JS_NewStringObject(&m_built), 1, &separator);
                RValue_Release(&separator);
                break;
            }
            case 6:
                m_result = CallBuiltin(F_JS_JSON_parse, nullptr, 1, &m_doc);
                break;
            default:
                m_result = CallBuiltin(F_JS_JSON_stringify, nullptr, 1, &m_parsed);
                break;
        }
    }

    // Drops the result and collects, as between frames.
    void Clear()
    {
        RValue_Release(&m_result);
        m_result.kind = KIND_UNDEFINED;
        GC_Collect(nullptr);
    }

    // The fingerprint of the last result, taken as the reference's check function takes it.
    std::string Check(size_t w)
    {
        switch (w)
        {
            case 1:
            case 2:
            case 3:
                return JoinCheck(m_result, ",");
            case 5:
                if (m_result.Kind() != KIND_OBJECT) return "";
                return JoinCheck(m_result, ";", ecmabench::NumberText(JS_ArrayLength(m_result.pObj)) + "|");
            case 6:
                return SummaryCheck(m_result);
            case 7:
            {
                RValue parsed = CallBuiltin(F_JS_JSON_parse, nullptr, 1, &m_result);
                std::string fingerprint = SummaryCheck(parsed);
                RValue_Release(&parsed);
                return fingerprint;
            }
            default:
                return ::Check(m_result);
        }
    }

private:
    CVMProgram m_program;
    CScript m_compareScript;
    TKObjectBase* m_keep = nullptr;
    TKObjectBase* m_data = nullptr;
    CScriptRef* m_compare = nullptr;
    RValue m_doc, m_built, m_parsed, m_result;
    bool m_ok = false;
};

} // namespace

int main(int argc, char** argv)
{
    MacRunner_InstallShell();
    Runner_InstallCoreHooks();
    // The allocator as the runner sets it up at start-up.
    MemoryManager::Init();
    CBenchRealm realm;
    if (!realm.Ok())
    {
        std::fprintf(stderr, "set-up failed: %s\n", realm.Error().c_str());
        return 1;
    }
    // For a profiler: "--only NAME COUNT" runs our side of the workloads whose name starts with NAME, COUNT times.
    if (argc == 4 && std::strcmp(argv[1], "--only") == 0)
    {
        for (size_t w = 0; w < std::size(ecmabench::kWorkloads); ++w)
            if (std::strncmp(ecmabench::kWorkloads[w], argv[2], std::strlen(argv[2])) == 0)
                for (int run = std::atoi(argv[3]); run > 0; --run)
                {
                    realm.Work(w);
                    realm.Clear();
                }
        return 0;
    }
    std::string table;
    char line[160];
    std::snprintf(line, sizeof line, "%-20s %10s %10s %7s  %s\n", "ms per run", "ours", "duktape", "ratio", "results");
    table += line;
    std::vector<double> ours;
    std::vector<std::string> checks;
    for (size_t w = 0; w < std::size(ecmabench::kWorkloads); ++w)
    {
        ours.push_back(ecmabench::Best([&] { realm.Work(w); }, [&] { realm.Clear(); }, [] {}));
        realm.Work(w);
        checks.push_back(realm.Check(w));
        realm.Clear();
    }
    const std::vector<ecmabench::SReference> references = ecmabench::RunDuktape();
    std::string rows;
    int failures = 0;
    for (size_t w = 0; w < std::size(ecmabench::kWorkloads); ++w)
    {
        const char* name = ecmabench::kWorkloads[w];
        const ecmabench::SReference& reference = references[w];
        const bool have = reference.seconds > 0;
        const bool same = have && !checks[w].empty() && checks[w] == reference.check;
        if (!same) ++failures;
        if (same && kRows[w])
        {
            std::snprintf(line, sizeof line, "TKROW\tECMAScript %s vs Duktape 2.7\t%.3f\t%.3f\tms\n", name,
                          ours[w] * 1e3, reference.seconds * 1e3);
            rows += line;
        }
        if (have)
            std::snprintf(line, sizeof line, "%-20s %10.3f %10.3f %7.2f  %s\n", name, ours[w] * 1e3,
                          reference.seconds * 1e3, ours[w] / reference.seconds,
                          same ? "equal" : ("DIFFER " + checks[w] + " / " + reference.check).c_str());
        else
            std::snprintf(line, sizeof line, "%-20s %10.3f %10s %7s  %s\n", name, ours[w] * 1e3, "-", "-",
                          checks[w].empty() ? "failed" : "no reference");
        table += line;
    }
    std::fflush(stdout);
    std::fputs(rows.c_str(), stdout);
    std::fputs(table.c_str(), stdout);
    return failures == 0 ? 0 : 1;
}
