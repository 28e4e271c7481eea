// Typed writes and reads of 16 MiB through grow and fixed buffers (u8, f32, f64, string), and the release-mode vertex
// builder appending position-and-colour vertices; reported as bytes per second.
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Base/StringValue.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/VertexFormat.h"
#include "Files/Support/MemoryManager.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kBytes = 16 * 1024 * 1024;
const char kText[] = "sixteen byte txt"; // 16 bytes with its NUL: 17

int BytesOf(int type)
{
    return type == BUFFER_STRING ? static_cast<int>(sizeof kText) : Buffer_SizeOf(type);
}

void SetValue(RValue* v, int type)
{
    if (type == BUFFER_STRING)
        RValue_SetString(v, kText);
    else
    {
        v->kind = KIND_REAL;
        v->val = 1.25;
    }
}

// Arguments: data type, kind.
void BM_TypedWrite(benchmark::State& state)
{
    MemoryManager::Init();
    const int type = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const int count = kBytes / BytesOf(type);
    RValue value;
    SetValue(&value, type);
    for (auto _ : state)
    {
        // A grow buffer starts small and doubles; a fixed one is made to size.
        Buffer_Standard buffer(kind == BUFFER_GROW ? 64 : kBytes, kind, 1);
        for (int i = 0; i < count; ++i)
            buffer.Write(type, &value);
        benchmark::DoNotOptimize(buffer.m_pData);
    }
    RValue_Release(&value);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count) * BytesOf(type));
}

void BM_TypedRead(benchmark::State& state)
{
    MemoryManager::Init();
    const int type = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const int count = kBytes / BytesOf(type);
    RValue value;
    SetValue(&value, type);
    Buffer_Standard buffer(kBytes, kind, 1);
    for (int i = 0; i < count; ++i)
        buffer.Write(type, &value);
    RValue result;
    for (auto _ : state)
    {
        buffer.Seek(0, 0);
        for (int i = 0; i < count; ++i)
            buffer.Read(type, &result);
        benchmark::DoNotOptimize(result.val);
    }
    RValue_Release(&result);
    RValue_Release(&value);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(count) * BytesOf(type));
}

void TypeAndKindArgs(benchmark::internal::Benchmark* b)
{
    for (int kind : {BUFFER_GROW, BUFFER_FIXED})
        for (int type : {BUFFER_U8, BUFFER_F32, BUFFER_F64, BUFFER_STRING})
            b->Args({type, kind});
}

// 16 MiB of 12-byte vertices (float2 position, colour) through the release-mode typed entry points.
void BM_ReleaseVertexBuilder(benchmark::State& state)
{
    MemoryManager::Init();
    VertexFormat_Begin();
    VertexFormat_Add(2, 1); // float2 position
    VertexFormat_Add(5, 2); // colour
    const int format = VertexFormat_End();
    const int id = VertexBuffer_Create(32768);
    const int vertices = kBytes / 12;
    for (auto _ : state)
    {
        F_VertexBegin_Direct(id, format);
        for (int i = 0; i < vertices; ++i)
        {
            F_VertexPosition_Direct(id, static_cast<float>(i), 1.0f);
            F_VertexColour_Direct(id, 0xFFFFFF, 1.0f);
        }
        F_VertexEnd_Direct(id);
    }
    VertexBuffer_Delete(id);
    VertexFormat_Delete(format);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(vertices) * 12);
}
} // namespace

BENCHMARK(BM_TypedWrite)->Apply(TypeAndKindArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedRead)->Apply(TypeAndKindArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseVertexBuilder)->Unit(benchmark::kMillisecond);
