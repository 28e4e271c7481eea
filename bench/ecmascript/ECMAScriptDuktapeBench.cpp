// The reference side of the ECMAScript benchmark: the workloads' source evaluated by the Duktape interpreter (an
// ECMAScript 5.1 library), each workload function compiled once and called warm. Prints one line per workload:
// name, CPU seconds of the best run and the fingerprint of its result, tab-separated; the runtime's benchmark reads
// them. Exits non-zero when the source or a workload fails.
#include "ECMAScriptWorkloads.h"

#include <duktape.h>

#include <cstdio>
#include <string>

namespace
{
// Calls the global function name with no arguments; false (with the error printed) when it throws.
bool CallGlobal(duk_context* ctx, const char* name)
{
    duk_get_global_string(ctx, name);
    const bool ok = duk_pcall(ctx, 0) == DUK_EXEC_SUCCESS;
    if (!ok) std::fprintf(stderr, "%s: %s\n", name, duk_safe_to_string(ctx, -1));
    duk_pop(ctx);
    return ok;
}

// The fingerprint of the text the check function gives ("" when it throws).
std::string CheckText(duk_context* ctx, const char* name)
{
    duk_get_global_string(ctx, name);
    if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS)
    {
        std::fprintf(stderr, "%s: %s\n", name, duk_safe_to_string(ctx, -1));
        duk_pop(ctx);
        return "";
    }
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(ctx, -1, &length);
    std::string fingerprint = ecmabench::Fingerprint(std::string_view(text, length));
    duk_pop(ctx);
    return fingerprint;
}

bool SetUp(duk_context* ctx)
{
    const std::string source = ecmabench::Source();
    if (duk_peval_lstring(ctx, source.data(), source.size()) != 0)
    {
        std::fprintf(stderr, "source: %s\n", duk_safe_to_string(ctx, -1));
        return false;
    }
    duk_pop(ctx);
    duk_push_array(ctx);
    const std::vector<double> numbers = ecmabench::Numbers();
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        duk_push_number(ctx, numbers[i]);
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    }
    duk_put_global_string(ctx, "data");
    const std::string doc = ecmabench::Document();
    duk_push_lstring(ctx, doc.data(), doc.size());
    duk_put_global_string(ctx, "doc");
    // The inputs of split and stringify: the built text and the parsed document.
    constexpr const char* kInputs = "w_build(); built = result; w_parse(); parsed = result; clear();";
    if (duk_peval_string(ctx, kInputs) != 0)
    {
        std::fprintf(stderr, "inputs: %s\n", duk_safe_to_string(ctx, -1));
        return false;
    }
    duk_pop(ctx);
    return true;
}
} // namespace

int main()
{
    duk_context* ctx = duk_create_heap_default();
    if (ctx == nullptr || !SetUp(ctx)) return 1;
    int failures = 0;
    for (size_t w = 0; w < std::size(ecmabench::kWorkloads); ++w)
    {
        const ecmabench::SSourceNames& names = ecmabench::kSourceNames[w];
        bool ok = true;
        const double seconds = ecmabench::Best([&] { ok = CallGlobal(ctx, names.work) && ok; },
                                               [&]
                                               {
                                                   CallGlobal(ctx, "clear");
                                                   duk_gc(ctx, 0);
                                               });
        // One more run leaves the result for its check.
        ok = CallGlobal(ctx, names.work) && ok;
        const std::string check = CheckText(ctx, names.check);
        CallGlobal(ctx, "clear");
        if (!ok || check.empty())
        {
            ++failures;
            continue;
        }
        std::printf("%s\t%.9f\t%s\n", ecmabench::kWorkloads[w], seconds, check.c_str());
    }
    duk_destroy_heap(ctx);
    return failures == 0 ? 0 : 1;
}
