/*
 * Supplies the shader program for each draw and builds the built-in ones on first use.
 * GR_Batch_SelectProgram turns a vertex format into attribute flags, takes the current custom
 * program or a built-in one chosen from those flags and g_GLShaderSide, uploads the uniforms and
 * enables the attribute arrays. Built-in programs sit in tables indexed by family and variant,
 * where -1 means not built and s_Failed marks those that did not build. The arrays enabled by the
 * last selection are kept in parallel lists that the Shader_Enabled functions read out.
 */
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaderSources.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics/Lights.h"
#include "Files/Graphics/VertexFormat.h"
#include "Files/Support/Console.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Bit 0 of a variant is fog and bit 1 the alpha test, which makes four. The lit family adds two
// bits for its light array size, so 4 * 4 = 16.
constexpr int kFamilySlots[4] = {4, 4, 16, 4};
int s_Textured[4] = {-1, -1, -1, -1};
int s_TexturedNormals[4] = {-1, -1, -1, -1};
int s_Lit[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int s_Untextured[4] = {-1, -1, -1, -1};
// Indexed by the FF_FAMILY_ constants, so the order here, in kFamilySlots and in kSources must
// stay the same.
int* const kFamilies[4] = {s_Textured, s_TexturedNormals, s_Lit, s_Untextured};

// Enabled attribute arrays: the built-in slot (or -1) and, for custom formats, the element bound to the location.
constexpr int kMaxEnabled = 64;
// Three parallel lists: entry i of each describes the same enabled array, and s_EnabledCount is
// their common length.
int s_Enabled[kMaxEnabled];
int s_EnabledLocation[kMaxEnabled];
int s_EnabledElement[kMaxEnabled];
int s_EnabledCount = 0;

constexpr int kFlagPosition = 1, kFlagColour = 2, kFlagTexCoord = 4, kFlagNormal = 8;
// Both tables are indexed by the light count, 0 to 8, and round it up to an array size of 1, 2, 4
// or 8. Three lights give slot 2 and count 4. kLitCount must equal 1 << kLitSlot, the size
// Shader_BuildFFSource compiles in, or the upload and the shader arrays would differ.
constexpr int kLitSlot[9] = {0, 0, 1, 2, 2, 3, 3, 3, 3};
constexpr int kLitCount[9] = {1, 1, 2, 4, 4, 8, 8, 8, 8};

// Reduces a format to the set of attributes it carries; repeated usages set the same bit, and
// usages outside the four add nothing. A custom format that is not found gives 0, which makes the
// selection return null. Other unlisted formats count as having all four attributes.
int AttributeFlags(int format)
{
    if (format == 16) return kFlagPosition | kFlagColour;
    if (format == 24) return kFlagPosition | kFlagColour | kFlagTexCoord;
    if (format & CUSTOM_FORMAT_BIT)
    {
        const SVertexFormat* f = VertexFormat_Get(format);
        if (f == nullptr) return 0;
        int flags = 0;
        for (int i = 0; i < f->elementCount; ++i)
        {
            const int usage = f->elements[i].usage;
            flags |= usage == VU_POSITION   ? kFlagPosition
                     : usage == VU_COLOUR   ? kFlagColour
                     : usage == VU_NORMAL   ? kFlagNormal
                     : usage == VU_TEXCOORD ? kFlagTexCoord
                                            : 0;
        }
        return flags;
    }
    return kFlagPosition | kFlagColour | kFlagTexCoord | kFlagNormal;
}

struct SFamilySource
{
    const char* vertexBody;
    const char* fragmentBody;
    bool lit;
};

// Families whose build failed, a bit per variant: a broken program is reported once, not at every draw.
uint32_t s_Failed[4] = {};

// Compiles and links one built-in program into its slot; false when it does not build (the shader manager has
// written the compiler's or linker's log to the debug console).
bool BuildVariant(int family, int v)
{
    static const SFamilySource kSources[4] = {{g_FFVertexTextured, g_FFFragmentTextured, false},
                                              {g_FFVertexTextured, g_FFFragmentTextured, false},
                                              {g_FFVertexLit, g_FFFragmentTextured, true},
                                              {g_FFVertexUntextured, g_FFFragmentUntextured, false}};
    const SFamilySource& source = kSources[family];
    // Both stages get the same variant, so they agree on whether fog is compiled in.
    char* vs = Shader_BuildFFSource(v, g_FFPreamble, g_FFVertexCommon, source.vertexBody, source.lit);
    char* fs = Shader_BuildFFSource(v, g_FFPreamble, g_FFFragmentCommon, source.fragmentBody, source.lit);
    const int index = ShaderManager_AddProgram(vs, fs, nullptr, nullptr, 0, nullptr);
    std::free(vs);
    std::free(fs);
    // A failed build stores -1 as well; the s_Failed bit is what tells it from a slot not yet
    // tried.
    kFamilies[family][v] = index;
    if (index != -1) return true;
    s_Failed[family] |= 1u << v;
    DebugConsole->Output("Built-in program %d of family %d does not build\n", v, family);
    return false;
}

// The program of a slot, built when first asked for on a device.
SShaderProgram* SlotProgram(int family, int v)
{
    // The failure bit keeps a broken program from being compiled again at each draw. The result
    // can be null, so callers must check it.
    const int index = kFamilies[family][v];
    if (index == -1 && (s_Failed[family] & (1u << v)) == 0 && GR_D3D_IsInitialised() && BuildVariant(family, v))
        return Shader_GetProgram(kFamilies[family][v]);
    return Shader_GetProgram(index);
}

// A location of -1 means that the program does not use the attribute, so it is left out of the
// lists. The count is raised in the last statement because all three writes use it as their index.
void Enable(const SShaderProgram* p, int slot)
{
    if (p->attribs[slot] == -1) return;
    glEnableVertexAttribArray(static_cast<GLuint>(p->attribs[slot]));
    s_EnabledLocation[s_EnabledCount] = p->attribs[slot];
    s_EnabledElement[s_EnabledCount] = -1;
    s_Enabled[s_EnabledCount++] = slot;
}

// Custom formats can have many elements, so the list length is checked here; elements beyond
// kMaxEnabled are left out.
void EnableElement(int location, int element)
{
    if (location == -1 || s_EnabledCount >= kMaxEnabled) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    s_EnabledLocation[s_EnabledCount] = location;
    s_EnabledElement[s_EnabledCount] = element;
    s_Enabled[s_EnabledCount++] = -1;
}

// Binds a custom format's elements: by usage to the built-in attributes when the program has no attribute list;
// each listed attribute to the first element of the same usage and usage index when the list knows usages; else
// element i to listed attribute i.
void EnableCustom(const SShaderProgram* p, const SVertexFormat* f)
{
    if (p->attribCount <= 0 || p->attribLocations == nullptr)
    {
        // Indexed by usage value, so its order must match the VU_ constants 1 to 4; entry 0 only
        // fills the gap.
        static const int kSlotOfUsage[5] = {-1, SA_Position, SA_Colour, SA_Normal, SA_TextureCoord};
        for (int e = 0; e < f->elementCount; ++e)
        {
            const int usage = f->elements[e].usage;
            if (usage >= 1 && usage <= 4) EnableElement(p->attribs[kSlotOfUsage[usage]], e);
        }
        return;
    }
    if (p->attribUsages != nullptr && p->attribUsageIndices != nullptr)
    {
        for (int a = 0; a < p->attribCount; ++a)
        {
            if (p->attribLocations[a] == -1) continue;
            // The usage index separates elements of the same usage, such as two sets of texture
            // coordinates. The first match wins. An attribute without a match gets no array and
            // reads GL's constant value for that location.
            for (int e = 0; e < f->elementCount; ++e)
                if (f->elements[e].usage == p->attribUsages[a] && f->attribs[e].usageIndex == p->attribUsageIndices[a])
                {
                    EnableElement(p->attribLocations[a], e);
                    break;
                }
        }
        return;
    }
    // Stops at the shorter list: three attributes and two elements enable two arrays.
    for (int i = 0; i < p->attribCount && i < f->elementCount; ++i)
        EnableElement(p->attribLocations[i], i);
}

} // namespace

// The defines must come before the common part, which tests them with #ifdef and #ifndef. Variant
// 11 of the lit family, binary 1011, gives USE_FOG, USE_ALPHATEST and MAX_VS_LIGHTS 4.
char* Shader_BuildFFSource(int variant, const char* preamble, const char* common, const char* body, bool withLights)
{
    std::string text = preamble;
    if (variant & 1) text += "#define USE_FOG\n";
    if (variant & 2) text += "#define USE_ALPHATEST\n";
    if (withLights)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%s%d\n", "#define MAX_VS_LIGHTS ", 1 << ((variant >> 2) & 3));
        text += line;
    }
    text += common;
    text += body;
    // Allocated with malloc because the caller releases it with free(); the extra byte is for the
    // terminating zero.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Looks at the slot index alone, so slots whose earlier build failed are tried again.
void Shader_BuildFFPrograms()
{
    for (int f = 0; f < 4; ++f)
        for (int v = 0; v < kFamilySlots[f]; ++v)
            if (kFamilies[f][v] == -1) BuildVariant(f, v);
}

// Only forgets the indices and failures and deletes no GL object. GR_FreeDefaultShaders is the one
// that releases programs.
void Shader_ResetFFPrograms()
{
    for (int f = 0; f < 4; ++f)
    {
        for (int v = 0; v < kFamilySlots[f]; ++v)
            kFamilies[f][v] = -1;
        s_Failed[f] = 0;
    }
}

// With no program built, this makes no GL call at all. Clearing the failure bits lets a later
// device try those programs afresh.
void GR_FreeDefaultShaders()
{
    bool unbound = false;
    for (int f = 0; f < 4; ++f)
    {
        s_Failed[f] = 0;
        for (int v = 0; v < kFamilySlots[f]; ++v)
        {
            int& slot = kFamilies[f][v];
            if (slot == -1) continue;
            // A program still in use is only deleted once it is unbound.
            if (!unbound) glUseProgram(0);
            unbound = true;
            ShaderManager_FreeProgram(slot);
            slot = -1;
        }
    }
}

int Shader_GetFFProgram(int family, int variant)
{
    if (family < 0 || family > 3 || variant < 0 || variant >= kFamilySlots[family]) return -1;
    return kFamilies[family][variant];
}

int Shader_EnabledAttribCount()
{
    return s_EnabledCount;
}
int Shader_EnabledAttrib(int i)
{
    return s_Enabled[i];
}
int Shader_EnabledLocation(int i)
{
    return s_EnabledLocation[i];
}
int Shader_EnabledElement(int i)
{
    return s_EnabledElement[i];
}

// Uniform calls act on the program in use, so binding comes before every upload. A custom program
// is expected to be bound already, since only built-in ones are bound here and given their
// matrices.
SShaderProgram* GR_Batch_SelectProgram(int format)
{
    // Empties only the list and disables nothing in GL, so arrays of the previous draw have to be
    // switched off while the list still names them.
    s_EnabledCount = 0;
    int flags = AttributeFlags(format);
    const SGLShaderSideState& side = g_GLShaderSide;
    SShaderProgram* program = nullptr;
    int lightCount = 0;
    if (ShaderManager_GetCurrentProgram() != -1)
    {
        program = Shader_GetProgram(ShaderManager_GetCurrentProgram());
        if (!program) return nullptr;
    }
    else
    {
        int d = (side.fog ? 1 : 0) + (side.alphaTest ? 2 : 0);
        if (flags == (kFlagPosition | kFlagColour | kFlagTexCoord | kFlagNormal))
        {
            if (side.lighting)
            {
                // The count indexes nine-entry tables, so it must lie within 0 to 8. With fog,
                // alpha test and three lights the variant is 3 + 4 * 2 = 11.
                int n = GR_D3D_GetLightState().lightCount;
                program = SlotProgram(FF_FAMILY_LIT, d + 4 * kLitSlot[n]);
                lightCount = kLitCount[n];
            }
            else
            {
                program = SlotProgram(FF_FAMILY_TEXTURED_NORMALS, d);
            }
        }
        else if (flags == (kFlagPosition | kFlagColour | kFlagTexCoord))
            program = SlotProgram(FF_FAMILY_TEXTURED, d);
        else if (flags == (kFlagPosition | kFlagColour))
            program = SlotProgram(FF_FAMILY_UNTEXTURED, d);
        // Also reached when no family fits the flags, for example position and texture coordinate
        // without colour.
        if (!program) return nullptr;
        glUseProgram(static_cast<GLuint>(program->program));
        if (program->uniforms[SU_Matrices] != -1)
            glUniformMatrix4fv(program->uniforms[SU_Matrices], MATRIX_COUNT, GL_FALSE, GR_D3D_GetMatrices());
    }
    // Matters for custom programs, as built-in selection has already returned by now. It also
    // ensures that the VertexFormat_Get result used below is not null.
    if (flags == 0) return nullptr;
    if (side.fog) Shader_UploadFog(program);
    if (side.alphaTest)
    {
        if (program->uniforms[SU_AlphaTestEnabled] != -1) glUniform1i(program->uniforms[SU_AlphaTestEnabled], 1);
        if (program->uniforms[SU_AlphaRefValue] != -1) glUniform1f(program->uniforms[SU_AlphaRefValue], side.alphaRef);
    }
    if (lightCount > 0) Shader_UploadLights(program, lightCount);
    if (format & CUSTOM_FORMAT_BIT)
    {
        EnableCustom(program, VertexFormat_Get(format));
        return program;
    }
    if (flags & kFlagPosition) Enable(program, SA_Position);
    if (flags & kFlagNormal) Enable(program, SA_Normal);
    if (flags & kFlagColour) Enable(program, SA_Colour);
    if (flags & kFlagTexCoord) Enable(program, SA_TextureCoord);
    return program;
}

void Shader_UploadFog(SShaderProgram* p)
{
    const SGLShaderSideState& side = g_GLShaderSide;
    int fog = side.fog ? 1 : 0;
    if (p->uniforms[SU_VSFogEnabled] != -1) glUniform1i(p->uniforms[SU_VSFogEnabled], fog);
    if (p->uniforms[SU_PSFogEnabled] != -1) glUniform1i(p->uniforms[SU_PSFogEnabled], fog);
    if (p->uniforms[SU_FogStart] != -1) glUniform1f(p->uniforms[SU_FogStart], side.fogStart);
    if (p->uniforms[SU_RcpFogRange] != -1)
    {
        float range = side.fogEnd - side.fogStart;
        // An empty or reversed range uses 1 in place of dividing by zero or turning the fog
        // around. Start 100 and end 300 give 1 / 200 = 0.005.
        glUniform1f(p->uniforms[SU_RcpFogRange], range > 0.0f ? 1.0f / range : 1.0f);
    }
    if (p->uniforms[SU_FogColour] != -1)
    {
        // Red is in the lowest byte: 0xFF8000 gives red 0, green 128 / 255 and blue 1.
        uint32_t c = static_cast<uint32_t>(side.fogColour);
        glUniform4f(p->uniforms[SU_FogColour], static_cast<float>(c & 0xFF) / 255.0f,
                    static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>((c >> 16) & 0xFF) / 255.0f, 1.0f);
    }
}

// Packs the enabled lights to the front of separate directional and point arrays, in light order.
// If light 0 is a point light and light 2 directional, each lands in entry 0 of its own array.
// Whole arrays of count entries are sent, so unused entries go up as black and replace what an
// earlier draw left there.
void Shader_UploadLights(SShaderProgram* p, int count)
{
    // The local arrays have eight rows.
    if (count > 8) count = 8;
    const SFixedLightState& lights = GR_D3D_GetLightState();
    float dirVec[8][4] = {}, dirCol[8][4] = {}, pointVec[8][4] = {}, pointCol[8][4] = {};
    int dirs = 0, points = 0;
    for (int i = 0; i < FIXED_LIGHT_COUNT; ++i)
    {
        if ((lights.enabledMask & (1u << i)) == 0) continue;
        // Each light's vector goes up with its range as the fourth component.
        float(*vec)[4] = nullptr, (*col)[4] = nullptr;
        if (lights.kind[i] == 0 && dirs < count)
        {
            vec = &dirVec[dirs];
            col = &dirCol[dirs++];
        }
        else if (lights.kind[i] == 1 && points < count)
        {
            vec = &pointVec[points];
            col = &pointCol[points++];
        }
        // Lights of another kind, or beyond the room in their array, are dropped.
        if (!vec) continue;
        std::memcpy(*vec, lights.vector[i], sizeof(float) * 3);
        (*vec)[3] = lights.range[i];
        std::memcpy(*col, lights.colour[i], sizeof(float) * 4);
    }
    const float* ambient = lights.ambient;
    if (p->uniforms[SU_LightAmbient] != -1) glUniform4fv(p->uniforms[SU_LightAmbient], 1, ambient);
    if (p->uniforms[SU_DirLightsDir] != -1) glUniform4fv(p->uniforms[SU_DirLightsDir], count, &dirVec[0][0]);
    if (p->uniforms[SU_DirLightsColour] != -1) glUniform4fv(p->uniforms[SU_DirLightsColour], count, &dirCol[0][0]);
    if (p->uniforms[SU_PointLightsPosRange] != -1)
        glUniform4fv(p->uniforms[SU_PointLightsPosRange], count, &pointVec[0][0]);
    if (p->uniforms[SU_PointLightsColour] != -1)
        glUniform4fv(p->uniforms[SU_PointLightsColour], count, &pointCol[0][0]);
}
