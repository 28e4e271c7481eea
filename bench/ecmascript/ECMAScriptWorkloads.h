// What the two ECMAScript benchmark programs share: the workloads' names and sizes, their input data (10,000 numbers
// and a 1 MB JSON document, made the same way on both sides), the timing (CPU time, one untimed run, then the best of
// several timed runs) and the fingerprint by which their results are compared.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ecmabench
{
constexpr int kRuns = 10;
constexpr int kPropertyLoops = 1000000;
constexpr int kNumbers = 10000;
constexpr int kBuildPieces = 10000;
constexpr size_t kDocumentBytes = 1 << 20;

// The workloads in the order they are printed.
constexpr const char* kWorkloads[] = {"props get/put 1M", "array push 10k", "sort 10k",       "sort 10k cmp",
                                      "string build 10k", "split 10k",      "JSON.parse 1MB", "JSON.stringify 1MB"};

// The process's CPU seconds: on a shared machine steadier than the wall clock.
inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds of the best timed run of work after one untimed run. Each timed run ends with release, which drops the
// run's result and frees what it held (the collector's time counts); settle runs untimed after it.
inline double Best(const std::function<void()>& work, const std::function<void()>& release,
                   const std::function<void()>& settle)
{
    work();
    release();
    settle();
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run)
    {
        const double start = CpuSeconds();
        work();
        release();
        best = std::min(best, CpuSeconds() - start);
        settle();
    }
    return best;
}

// A text's fingerprint: its length and 64-bit FNV-1a hash.
inline std::string Fingerprint(std::string_view text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
    {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    char line[48];
    std::snprintf(line, sizeof line, "%zu:%016llx", text.size(), static_cast<unsigned long long>(hash));
    return line;
}

// The shortest fixed-point text that reads back as the number (what ECMAScript's ToString gives below 1e21).
inline std::string NumberText(double number)
{
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// 10,000 whole numbers between -500,000 and 500,000 from a fixed generator. Whole, because the runtime's sort takes
// a comparison function's answer truncated to an integer, so that a - b orders numbers less than 1 apart as equal.
inline std::vector<double> Numbers()
{
    std::vector<double> numbers;
    uint64_t state = 12345;
    for (int i = 0; i < kNumbers; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double magnitude = static_cast<double>((state >> 33) % 500000);
        numbers.push_back((state >> 20) % 2 == 0 ? magnitude : -magnitude);
    }
    return numbers;
}

// A JSON document of at least kDocumentBytes in the form JSON.stringify writes (no white space, members in their
// written order): an array of records with numbers, texts (one with escapes), booleans, an array and an object.
inline std::string Document()
{
    std::string doc = "[";
    for (int i = 0; doc.size() < kDocumentBytes; ++i)
    {
        if (i > 0) doc += ',';
        const std::string n = std::to_string(i);
        doc += "{\"id\":" + n + ",\"name\":\"item " + n + "\",\"score\":" + NumberText((i % 1000) / 8.0) +
               ",\"active\":" + (i % 3 == 0 ? "true" : "false") + ",\"tags\":[\"red\",\"green\",\"blue\"]" +
               ",\"pos\":{\"x\":" + std::to_string(i % 640) + ",\"y\":" + std::to_string(-(i % 480)) + "}" +
               (i % 10 == 0 ? ",\"note\":\"a \\\"quoted\\\" line\\nand a tab\\t\"" : "") + "}";
    }
    doc += "]";
    return doc;
}

// The ECMAScript source of the workloads for an interpreter that evaluates source: each w_ function leaves its
// result in `result`, each c_ function gives the text its fingerprint is taken of. `data`, `doc`, `built` and
// `parsed` are set up before the runs. The two sides' JSON texts differ in form (the runtime prints numbers with six
// decimals, booleans as numbers and members in its own order), so a parsed value is compared by its summary: counts
// of members, arrays, texts (member names included), text length, numbers and booleans, and the sum of those.
inline std::string Source()
{
    return "var data, doc, built, parsed, result;\n"
           "function clear() { result = undefined; }\n"
           "function w_props() { var o = {x: 0, y: 0};\n"
           "  for (var i = 0; i < " +
           std::to_string(kPropertyLoops) +
           "; i++) { o.x = o.x + 1; o.y = o.x + o.y; }\n"
           "  result = o.y; }\n"
           "function c_value() { return String(result); }\n"
           "function w_push() { var a = []; for (var i = 0; i < data.length; i++) a.push(data[i]); result = a; }\n"
           "function c_join() { return result.join(','); }\n"
           "function w_sort() { result = data.slice(); result.sort(); }\n"
           "function w_sort_cmp() { result = data.slice(); result.sort(function (a, b) { return a - b; }); }\n"
           "function w_build() { var s = '';\n"
           "  for (var i = 0; i < " +
           std::to_string(kBuildPieces) +
           "; i++) s = s + 'item' + i + ',';\n"
           "  result = s; }\n"
           "function w_split() { result = built.split(','); }\n"
           "function c_split() { return result.length + '|' + result.join(';'); }\n"
           "function w_parse() { result = JSON.parse(doc); }\n"
           "function w_stringify() { result = JSON.stringify(parsed); }\n"
           "function summary(v) { var s = [0, 0, 0, 0, 0, 0]; walk(v, s); return s.join(' '); }\n"
           "function walk(v, s) {\n"
           "  if (typeof v === 'string') { s[2]++; s[3] += v.length; }\n"
           "  else if (typeof v === 'number' || typeof v === 'boolean') { s[4]++; s[5] += +v; }\n"
           "  else if (v instanceof Array) { s[1]++; for (var i = 0; i < v.length; i++) walk(v[i], s); }\n"
           "  else if (v !== null && typeof v === 'object')\n"
           "    for (var k in v) { s[0]++; s[2]++; s[3] += k.length; walk(v[k], s); } }\n"
           "function c_parse() { return summary(result); }\n"
           "function c_stringify() { return summary(JSON.parse(result)); }\n";
}

// What the reference measured of a workload: CPU seconds of its best run (negative when it failed) and the
// fingerprint of its result.
struct SReference
{
    double seconds = -1;
    std::string check;
};

// Runs the workloads in Duktape in this process, in kWorkloads order.
std::vector<SReference> RunDuktape();

// The workloads' w_ and c_ function names in kWorkloads order.
struct SSourceNames
{
    const char* work;
    const char* check;
};
constexpr SSourceNames kSourceNames[] = {
    {"w_props", "c_value"}, {"w_push", "c_join"},   {"w_sort", "c_join"},   {"w_sort_cmp", "c_join"},
    {"w_build", "c_value"}, {"w_split", "c_split"}, {"w_parse", "c_parse"}, {"w_stringify", "c_stringify"}};
} // namespace ecmabench
