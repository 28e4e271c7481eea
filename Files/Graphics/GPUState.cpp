/*
 * Shadows the GPU's render and sampler states so that changes reach OpenGL only when they are
 * applied. Setters store the requested value, compare it with the last applied one and keep dirty
 * bits; GR_D3D_ApplyDirtyStates then sends the marked states and records them as applied. Push and
 * pop save and restore requested values through the same mechanism. GR_D3D_InitStates must run
 * before the rest, as it fills both copies and empties the stack.
 */
#include "Files/Graphics/GPUState.h"

#include "Files/Support/Console.h"

#include <cstring>

SGPUState g_GPUState;

namespace
{
struct SStateDefault
{
    int state;
    int32_t value;
};

constexpr SStateDefault kRenderDefaults[] = {
    {1, 0},  {2, 3},  {3, 2},  {4, 1},  {5, 0},  {6, 5},  {7, 6},   {8, 0},   {9, 4},  {10, 0}, {11, 5}, {12, 1},
    {13, 0}, {14, 0}, {15, 0}, {16, 1}, {17, 0}, {18, 0}, {19, 0},  {20, 0},  {21, 0}, {22, 0}, {23, 3}, {24, 15},
    {25, 0}, {26, 1}, {27, 1}, {28, 1}, {29, 8}, {30, 0}, {31, -1}, {32, -1}, {33, 0}, {34, 5}, {35, 6},
};

int32_t SamplerDefault(int state)
{
    switch (state)
    {
        case SS_MagFilter:
        case SS_MinFilter:
        case SS_MipFilter:
            return 1;
        case SS_MaxMip:
            // Mip levels are float states, so the int32 slot holds the bit pattern of 16.0f and
            // not the integer 16.
            return GR_FloatBits(16.0f);
        case SS_MaxAniso:
            return 16;
        case SS_MipEnable:
            return 2;
        default:
            return 0;
    }
}

void UpdateAnyDirty()
{
    // The two masks number different states, so only whether the result is zero has a meaning.
    g_GPUState.anyDirty = g_GPUState.renderDirty | g_GPUState.samplerDirty;
}

void SetSamplerEntry(int entry, int32_t value)
{
    SGPUState& s = g_GPUState;
    if (s.sampler[entry] == value) return;
    uint64_t bit = uint64_t(1) << (entry % 64);
    if (value == s.appliedSampler[entry])
        s.samplerDirty &= ~bit;
    else
        s.samplerDirty |= bit;
    s.sampler[entry] = value;
    UpdateAnyDirty();
}
} // namespace

int32_t GR_FloatBits(float value)
{
    int32_t bits;
    // Copying the bytes reinterprets the value without breaking the aliasing rules; 1.0f becomes
    // 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float GR_BitsFloat(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void GR_D3D_SetRenderState(int state, int32_t value)
{
    SGPUState& s = g_GPUState;
    if (state < 0 || state >= GPU_RENDER_STATE_COUNT || s.render[state] == value) return;
    uint64_t bit = uint64_t(1) << state;
    // Going back to the applied value cancels the pending change. If 5 is applied and a caller
    // sets 2 and then 5 before the next draw, the bit is set and cleared again and no GL call is
    // made.
    if (value == s.appliedRender[state])
        s.renderDirty &= ~bit;
    else
        s.renderDirty |= bit;
    s.render[state] = value;
    UpdateAnyDirty();
}

void GR_D3D_SetSamplerState(int stage, int state, int32_t value)
{
    int entry = stage * GPU_SAMPLER_STATES_PER_STAGE + state;
    // The state needs its own range check, since stage 0 with state 12 would otherwise land on
    // entry 12, which is state 2 of stage 1. A stage of 8 gives entry 80 or more and is refused by
    // the last test.
    if (stage < 0 || state < 0 || state >= GPU_SAMPLER_STATES_PER_STAGE || entry >= GPU_SAMPLER_ENTRY_COUNT) return;
    SetSamplerEntry(entry, value);
}

int32_t GR_D3D_GetRenderState(int state)
{
    if (state < 0 || state >= GPU_RENDER_STATE_COUNT) return 0;
    return g_GPUState.render[state];
}

int32_t GR_D3D_GetSamplerState(int stage, int state)
{
    if (stage < 0 || stage >= GPU_SAMPLER_STAGE_COUNT || state < 0 || state >= GPU_SAMPLER_STATES_PER_STAGE) return 0;
    return g_GPUState.sampler[stage * GPU_SAMPLER_STATES_PER_STAGE + state];
}

int GR_D3D_PushState()
{
    SGPUState& s = g_GPUState;
    if (s.stackDepth >= GPU_STATE_STACK_DEPTH)
    {
        DebugConsole->Output("GPU state stack has run out of space\n");
        return s.stackDepth;
    }
    // An entry holds the 36 render states followed by the 80 sampler states. These are the
    // requested values, whether or not they have been applied yet.
    int32_t* entry = s.stack[s.stackDepth];
    std::memcpy(entry, s.render, sizeof s.render);
    std::memcpy(entry + GPU_RENDER_STATE_COUNT, s.sampler, sizeof s.sampler);
    return ++s.stackDepth;
}

void GR_D3D_PopState()
{
    SGPUState& s = g_GPUState;
    // An unmatched pop is ignored: re-applying the bottom entry would zero every state before the first push
    // (nothing drawn, blend factors zero).
    if (s.stackDepth == 0)
    {
        DebugConsole->Output("Attempting to drop below bottom of GPU state stack\n");
        return;
    }
    --s.stackDepth;
    const int32_t* entry = s.stack[s.stackDepth];
    // Restoring through the setters marks just the values that differ from the applied ones;
    // nothing is sent to OpenGL until the next apply.
    for (int i = 0; i < GPU_RENDER_STATE_COUNT; ++i)
        GR_D3D_SetRenderState(i, entry[i]);
    for (int i = 0; i < GPU_SAMPLER_ENTRY_COUNT; ++i)
        SetSamplerEntry(i, entry[GPU_RENDER_STATE_COUNT + i]);
}

void GR_D3D_ApplyDirtyStates()
{
    SGPUState& s = g_GPUState;
    if (s.renderDirty)
    {
        for (int i = 0; i < GPU_RENDER_STATE_COUNT; ++i)
        {
            if (s.renderDirty & (uint64_t(1) << i))
            {
                GR_GL_SetRenderState(i, s.render[i]);
                s.appliedRender[i] = s.render[i];
            }
        }
        // The whole mask is cleared, including bits 36 to 63, which have no render state but are
        // set by a forced apply.
        s.renderDirty = 0;
    }
    if (s.samplerDirty)
    {
        // Every changed state is stored first and each stage it touched is applied once: applying a stage's whole
        // table after each of its states would reach the same GL state only after many more calls.
        uint32_t stages = 0;
        for (int i = 0; i < GPU_SAMPLER_ENTRY_COUNT; ++i)
        {
            if (s.samplerDirty & (uint64_t(1) << (i % 64)))
            {
                const int stage = i / GPU_SAMPLER_STATES_PER_STAGE;
                GR_GL_StoreSamplerState(stage, i % GPU_SAMPLER_STATES_PER_STAGE, s.sampler[i]);
                s.appliedSampler[i] = s.sampler[i];
                // Collects one bit per touched stage, so entries 12 and 15 both mark stage 1 and
                // its table is applied once.
                stages |= 1u << stage;
            }
        }
        for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
            if (stages & (1u << stage)) GR_GL_ApplySamplerStage(stage);
        s.samplerDirty = 0;
    }
    s.anyDirty = 0;
}

void GR_D3D_ForceApplyStates()
{
    SGPUState& s = g_GPUState;
    // Marks every render state even where the applied copy matches, for when the GL context no
    // longer agrees with that copy.
    s.renderDirty = ~uint64_t(0);
    // The low ten bits cover the states of stage 0; the other sampler bits keep whatever was
    // pending.
    s.samplerDirty |= 0x3FF;
    s.anyDirty = ~uint64_t(0);
    GR_D3D_ApplyDirtyStates();
}

void GR_D3D_InitStates()
{
    SGPUState& s = g_GPUState;
    // The table has no row for state 0, which keeps the value it had.
    for (const SStateDefault& d : kRenderDefaults)
        s.appliedRender[d.state] = s.render[d.state] = d.value;
    // Fog start and end are float states, so the table's integers for 17 and 18 are replaced by
    // float bit patterns.
    s.render[17] = s.appliedRender[17] = GR_FloatBits(0.0f);
    s.render[18] = s.appliedRender[18] = GR_FloatBits(1.0f);
    for (int i = 0; i < GPU_SAMPLER_ENTRY_COUNT; ++i)
        s.appliedSampler[i] = s.sampler[i] = SamplerDefault(i % GPU_SAMPLER_STATES_PER_STAGE);
    // Requested and applied copies are equal here, so without these marks the defaults would count
    // as already sent.
    s.renderDirty = s.samplerDirty = s.anyDirty = ~uint64_t(0);
    s.stackDepth = 0;
    std::memset(s.stack, 0, sizeof s.stack);
    GR_D3D_ResetStateFlags();
}

int GR_D3D_WriteRenderStates(uint8_t* out)
{
    for (int i = 1; i < GPU_RENDER_STATE_COUNT; ++i)
    {
        uint32_t v = static_cast<uint32_t>(g_GPUState.render[i]);
        // Shifting out the low byte first gives the same layout on any host: 0x01020304 is written
        // as 04 03 02 01.
        for (int b = 0; b < 4; ++b)
            *out++ = static_cast<uint8_t>(v >> (8 * b));
    }
    return GPU_RENDER_STATE_COUNT - 1;
}
