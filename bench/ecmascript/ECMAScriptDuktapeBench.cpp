// The reference side of the ECMAScript benchmark: the workloads' source evaluated by the Duktape interpreter (an
// ECMAScript 5.1 library) in this process, each workload function compiled once and called warm. A timed run ends
// with dropping its result, which Duktape's reference counts free at once; its full collection runs untimed after.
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

std::vector<ecmabench::SReference> ecmabench::RunDuktape()
{
    std::vector<SReference> results(std::size(kWorkloads));
    duk_context* ctx = duk_create_heap_default();
    if (ctx == nullptr) return results;
    if (!SetUp(ctx))
    {
        duk_destroy_heap(ctx);
        return results;
    }
    for (size_t w = 0; w < std::size(kWorkloads); ++w)
    {
        const SSourceNames& names = kSourceNames[w];
        bool ok = true;
        const double seconds = Best([&] { ok = CallGlobal(ctx, names.work) && ok; }, [&] { CallGlobal(ctx, "clear"); },
                                    [&] { duk_gc(ctx, 0); });
        // One more run leaves the result for its check.
        ok = CallGlobal(ctx, names.work) && ok;
        const std::string check = CheckText(ctx, names.check);
        CallGlobal(ctx, "clear");
        if (ok && !check.empty()) results[w] = {seconds, check};
    }
    duk_destroy_heap(ctx);
    return results;
}
