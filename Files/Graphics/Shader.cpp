/*
 * Turns shader records from a chunk into programs of the shader manager and feeds the applied one
 * its built-in uniforms. A record's position in one shared table is the handle callers use, and
 * its built-in uniform entries are looked up once, at load. Shader_SetPending only notes a choice,
 * while Shader_Set also applies it when needed; Shader_Apply then flushes the batch, switches the
 * program and uploads matrices and lights. The uniform setters address the applied shader, not the
 * selected one. Programs must be released before Shader_FreeAll, which drops the records holding
 * their numbers.
 */
#include "Files/Graphics/Shader.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Function/Function_Light.h"
#include "Files/Runner/GameImage.h"
#include "Files/Support/Console.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The table is built on first use, so it does not depend on the initialisation order of static
// objects.
std::vector<SShader*>& Table()
{
    static std::vector<SShader*> table;
    return table;
}

// The shader chosen last and the one whose program was last applied; they differ between
// Shader_SetPending and the next Shader_Apply.
SShader* s_Selected = nullptr;
SShader* s_Applied = nullptr;
bool s_Dirty = false;
int s_BaseStage = 0;
// Shared by every record without a log of its own; Destroy recognises it by address and must not
// pass it to free.
char s_InvalidText[] = "Invalid shader";

// Frees the array of attribute names but not the strings, which the record merely points to, like
// its name and sources. Any other error text must come from malloc, as it goes to free.
void Destroy(SShader* s)
{
    delete[] s->attribNames;
    if (s->error != s_InvalidText) std::free(s->error);
    delete s;
}

// Translates a name into a GL location and that into a position in the program's uniform table.
// Setters take the position: a location 7 stored in entry 2 gives 2. A uniform that GL dropped as
// unused has location -1 and gives -1.
int UniformIndex(const SShaderProgram* p, const char* name)
{
    if (!p || p->uniformCount == 0 || p->program <= 0) return -1;
    GLint location = glGetUniformLocation(static_cast<GLuint>(p->program), name);
    if (location == -1) return -1;
    for (int i = 0; i < p->uniformCount; ++i)
        if (p->uniformTable[i].location == location) return i;
    return -1;
}

// The uniform-table entry the setters address, or null when nothing may be set.
const SShaderUniform* Target(int index)
{
    // An index of -1 from a failed lookup ends here, which lets Shader_Apply send built-in
    // uniforms without checking that the shader declares them.
    if (index < 0 || !GR_D3D_ShadersSupported() || !s_Applied) return nullptr;
    SShaderProgram* p = Shader_GetProgram(s_Applied->program);
    if (!p || index >= p->uniformCount) return nullptr;
    return &p->uniformTable[index];
}

// Bounds-checked reads from the image. A failed read clears ok and nothing sets it again, so a
// caller can read many fields and test once.
struct SReader
{
    const uint8_t* base;
    size_t size;
    bool ok = true;

    // With a size of 100, offset 96 is the last that passes; 97 clears ok and yields 0.
    uint32_t U32(uint64_t offset)
    {
        if (offset + 4 > size)
        {
            ok = false;
            return 0;
        }
        // Copied bytewise because an offset need not be a multiple of four.
        uint32_t v;
        std::memcpy(&v, base + offset, 4);
        return v;
    }
    const char* String(uint32_t offset)
    {
        // Offset 0 means "no string" and is no error, so ok stays as it was.
        if (offset == 0) return nullptr;
        SGameImage image{const_cast<uint8_t*>(base), size};
        const char* s = GameImage_String(image, offset);
        if (!s) ok = false;
        return s;
    }
};
} // namespace

// Appends a record without compiling it. Name, sources, attribute strings and block data are kept
// as pointers and must outlive the record; only the array of attribute pointers is copied, so the
// caller may pass a temporary one.
SShader* Shader_Create(int32_t index, const char* name, int32_t type, const char* const* sources, int attribCount,
                       const char* const* attribNames, const SShaderBlock* blocks)
{
    auto* s = new SShader{};
    s->index = index;
    s->name = name;
    s->type = type;
    for (int i = 0; i < 8; ++i)
        s->sources[i] = sources[i];
    for (int i = 0; i < 6; ++i)
        s->blocks[i] = blocks ? blocks[i] : SShaderBlock{nullptr, 0};
    s->attribCount = attribCount;
    s->attribNames = attribCount > 0 ? new const char*[static_cast<size_t>(attribCount)] : nullptr;
    for (int i = 0; i < attribCount; ++i)
        s->attribNames[i] = attribNames[i];
    // -1 marks "no program" and "not found" until Shader_Load fills these in.
    s->program = -1;
    s->baseTextureStage = -1;
    s->uMatrices = s->uLightsDirection = s->uLightsPosRange = s->uLightsColour = s->uAmbientColour =
        s->uLightingEnabled = -1;
    Table().push_back(s);
    return s;
}

// Compiles and links a record, then caches what Shader_Apply needs. On failure the program stays
// -1 and the record remains in the table.
bool Shader_Load(SShader* s)
{
    if (!GR_D3D_ShadersSupported())
    {
        DebugConsole->Output("NOGL2!!! Shader_Load\n");
        return false;
    }
    int fragmentFailed = 0;
    s->program = ShaderManager_AddProgram(s->sources[2], s->sources[3], &s->error, &fragmentFailed, s->attribCount,
                                          s->attribNames);
    s->failedAtFragment = fragmentFailed != 0;
    if (s->program < 0)
    {
        s->program = -1;
        return false;
    }
    SShaderProgram* p = Shader_GetProgram(s->program);
    s->baseTextureStage = -1;
    for (int i = 0; p && i < p->samplerCount; ++i)
        if (std::strcmp(p->samplers[i].name, "ov_BaseTexture") == 0)
        {
            s->baseTextureStage = p->samplers[i].stage;
            break;
        }
    // Looked up once here, so that applying the shader needs no search by name.
    s->uMatrices = UniformIndex(p, "ov_Matrices");
    s->uLightsDirection = UniformIndex(p, "ov_Lights_Direction");
    s->uLightsPosRange = UniformIndex(p, "ov_Lights_PosRange");
    s->uLightsColour = UniformIndex(p, "ov_Lights_Colour");
    s->uAmbientColour = UniformIndex(p, "ov_AmbientColour");
    s->uLightingEnabled = UniformIndex(p, "ov_LightingEnabled");
    return true;
}

// Sets each program back to -1, so a second call finds nothing to free. The records and their
// handles stay.
void Shader_ReleasePrograms()
{
    for (SShader* s : Table())
    {
        if (s->program < 0) continue;
        ShaderManager_FreeProgram(s->program);
        s->program = -1;
    }
}

void Shader_FreeAll()
{
    for (SShader*& s : Table())
    {
        // Both globals point into the table and would dangle once the record is deleted.
        if (s == s_Selected) s_Selected = nullptr;
        if (s == s_Applied) s_Applied = nullptr;
        Destroy(s);
    }
    Table().clear();
}

// Replaces the whole table with the chunk's shaders. The chunk is a count followed by that many
// offsets into the image. A malformed record ends the load with false, while a shader that merely
// fails to compile keeps its handle and an error text.
bool Shader_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    Shader_FreeAll();
    // An empty chunk means no shaders and succeeds; one to three bytes cannot hold the count.
    if (size < 4) return size == 0;
    SReader r{base, imageSize};
    uint32_t count;
    std::memcpy(&count, data, 4);
    // Dividing the size instead of multiplying the count avoids overflow: a 12-byte chunk allows
    // at most 2 offsets.
    if (count > (size - 4) / 4) return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t at;
        std::memcpy(&at, data + 4 + 4 * i, 4);
        // A zero offset takes no handle, since handles come from the table's size: the shaders
        // after it move down by one.
        if (at == 0) continue;
        const char* name = r.String(r.U32(at));
        uint32_t type = r.U32(at + 4);
        const char* sources[8];
        for (int k = 0; k < 8; ++k)
            sources[k] = r.String(r.U32(at + 8 + 4 * k));
        int32_t attribs = static_cast<int32_t>(r.U32(at + 40));
        // Checked before the vector is allocated, as a corrupt count could ask for a huge one.
        // Each name takes 4 bytes, so more than a quarter of the image size is impossible.
        if (!r.ok || attribs < 0 || static_cast<uint64_t>(attribs) * 4 > imageSize) return false;
        std::vector<const char*> names(static_cast<size_t>(attribs));
        // Attributes are bound by name, so one without a name makes the record unreadable.
        for (int32_t k = 0; k < attribs; ++k)
        {
            const char* attrib = r.String(r.U32(at + 44 + 4ull * k));
            if (!attrib) r.ok = false;
            names[static_cast<size_t>(k)] = attrib;
        }
        SShaderBlock blocks[6] = {};
        // The top bit of the type announces extra blocks behind the attribute names and is masked
        // off before the type is stored.
        if (type & 0x80000000u)
        {
            // With 2 attributes the extension begins 52 bytes into the record.
            uint64_t ext = at + 44 + 4ull * attribs;
            int32_t version = static_cast<int32_t>(r.U32(ext));
            // Version 1 has four blocks, any higher version six, and zero or less none.
            int present = version > 0 ? (version != 1 ? 6 : 4) : 0;
            for (int b = 0; b < present; ++b)
            {
                uint32_t offset = r.U32(ext + 4 + 8 * b);
                blocks[b].data = offset ? base + offset : nullptr;
                blocks[b].size = b < 4 ? static_cast<int32_t>(r.U32(ext + 8 + 8 * b)) : 0;
                if (offset >= imageSize) r.ok = false;
            }
        }
        if (!r.ok) return false;
        SShader* s = Shader_Create(static_cast<int32_t>(Table().size()), name, static_cast<int32_t>(type & 0x7FFFFFFF),
                                   sources, attribs, names.data(), blocks);
        // The fixed text is used only if the manager left no log, so a failed shader always has a
        // non-null error.
        if (!Shader_Load(s) && !s->error)
        {
            DebugConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                 s->name ? s->name : "");
            s->error = s_InvalidText;
        }
    }
    return true;
}

// Compares names case-sensitively; among duplicates the lowest handle wins.
int Shader_Find(const char* name)
{
    if (!name) return -1;
    for (SShader* s : Table())
        if (s->name && std::strcmp(s->name, name) == 0) return s->index;
    return -1;
}

SShader* Shader_Get(int index)
{
    return Shader_Exists(index) ? Table()[static_cast<size_t>(index)] : nullptr;
}

bool Shader_Exists(int index)
{
    return index >= 0 && static_cast<size_t>(index) < Table().size();
}

int Shader_Count()
{
    return static_cast<int>(Table().size());
}

// Selects by handle, with -1 for no shader, and applies at once unless that shader is already the
// applied one.
void Shader_Set(int index)
{
    if (index != -1 && !Shader_Exists(index))
    {
        Error_ReportWithContext("Illegal shader handle", false);
        return;
    }
    SShader* target = Shader_Get(index);
    if (target != s_Selected)
    {
        // Going back to the applied shader cancels a pending change without GL work: with A
        // applied and B pending, setting A only clears the flag.
        s_Dirty = target != s_Applied;
        s_Selected = target;
        if (target == s_Applied) return;
    }
    else if (!s_Dirty)
        return;
    Shader_Apply();
}

void Shader_Reset()
{
    // Flushed here as well because Shader_Set may return before it reaches Shader_Apply.
    GR_Batch_Flush();
    Shader_Set(-1);
}

// Leaves the GL state alone; the old program stays in use until Shader_Apply runs.
void Shader_SetPending(SShader* shader)
{
    if (shader == s_Selected) return;
    s_Dirty = shader != s_Applied;
    s_Selected = shader;
}

void Shader_SelectProgram(SShader* shader)
{
    ShaderManager_SetPendingProgram(shader ? shader->program : -1);
}

void Shader_Apply()
{
    // Vertices already queued belong to the previous shader and must be drawn before the program
    // changes.
    GR_Batch_Flush();
    s_Dirty = false;
    // Must precede the setters below, which find their uniforms through s_Applied.
    s_Applied = s_Selected;
    Shader_SelectProgram(s_Applied);
    if (!s_Applied)
    {
        s_BaseStage = 0;
        return;
    }
    Shader_SetUniformMatrix(s_Applied->uMatrices, MATRIX_COUNT, GR_D3D_GetMatrices());
    s_BaseStage = s_Applied->baseTextureStage;
    const SLightTable& lights = Light_GetTable();
    float colour[32], ambient[4];
    // A light whose enabled value is 0 is sent as black, so it adds nothing without the shader
    // testing a flag.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            colour[4 * i + k] = lights.colour[i][k] * lights.enabled[i];
    // Unpacks the lowest byte first: 0x00804020 becomes about 0.125, 0.251, 0.502 and 0.
    for (int k = 0; k < 4; ++k)
        ambient[k] = static_cast<float>((lights.ambient >> (8 * k)) & 0xFF) / 255.0f;
    Shader_SetUniformFArray(s_Applied->uAmbientColour, 4, ambient);
    Shader_SetUniformFArray(s_Applied->uLightsDirection, 32, &lights.direction[0][0]);
    Shader_SetUniformFArray(s_Applied->uLightsColour, 32, colour);
    Shader_SetUniformFArray(s_Applied->uLightsPosRange, 32, &lights.positionRange[0][0]);
    Shader_SetUniformI(s_Applied->uLightingEnabled, 1, lights.lighting ? 1 : 0, 0, 0, 0);
}

SShader* Shader_GetSelected()
{
    return s_Selected;
}

SShader* Shader_GetApplied()
{
    return s_Applied;
}

bool Shader_IsDirty()
{
    return s_Dirty;
}

int Shader_GetBaseStage()
{
    return s_BaseStage;
}

// Returns a uniform-table position, valid for the setters only while this same shader is applied.
int Shader_GetUniform(SShader* shader, const char* name)
{
    if (!shader || !name || !GR_D3D_ShadersSupported()) return -1;
    return UniformIndex(Shader_GetProgram(shader->program), name);
}

// Returns the sampler's texture stage, not its position in the table.
int Shader_GetSamplerIndex(SShader* shader, const char* name)
{
    if (!shader || !name || !GR_D3D_ShadersSupported()) return -1;
    SShaderProgram* p = Shader_GetProgram(shader->program);
    if (!p || p->samplerCount == 0) return -1;
    for (int i = 0; i < p->samplerCount; ++i)
        if (std::strcmp(p->samplers[i].name, name) == 0) return p->samplers[i].stage;
    return -1;
}

// Sets up to four numbers, cut to what the uniform declares: a count of 4 on a two-component
// uniform sends 2. False means that there is no target; having nothing to send still counts as
// success.
bool Shader_SetUniformI(int index, int count, double a, double b, double c, double d)
{
    const SShaderUniform* u = Target(index);
    if (!u) return false;
    int n = std::min(count, u->components);
    if (n <= 0) return true;
    int32_t v[4] = {static_cast<int32_t>(a), n > 1 ? static_cast<int32_t>(b) : 0, n >= 3 ? static_cast<int32_t>(c) : 0,
                    n > 3 ? static_cast<int32_t>(d) : 0};
    ShaderManager_SetUniformInts(u->location, n, 1, v);
    return true;
}

bool Shader_SetUniformF(int index, int count, double a, double b, double c, double d)
{
    const SShaderUniform* u = Target(index);
    if (!u) return false;
    int n = std::min(count, u->components);
    if (n <= 0) return true;
    float v[4] = {static_cast<float>(a), n > 1 ? static_cast<float>(b) : 0.0f, n >= 3 ? static_cast<float>(c) : 0.0f,
                  n > 3 ? static_cast<float>(d) : 0.0f};
    ShaderManager_SetUniformFloats(u->location, n, 1, v);
    return true;
}

// The count is the total of numbers, not of elements: 10 values for a four-component uniform send
// 2 elements and drop the last 2.
bool Shader_SetUniformIArray(int index, int count, const int32_t* values)
{
    const SShaderUniform* u = Target(index);
    if (!u || !values || count < 0) return false;
    if (u->dimension < 2)
    {
        if (u->components > 0) ShaderManager_SetUniformInts(u->location, u->components, count / u->components, values);
        return true;
    }
    if (u->elementSize == 0 || count / u->elementSize == 0) return true;
    // GL takes these matrices as floats, so the integers are converted first.
    std::vector<float> floats(values, values + count);
    ShaderManager_SetUniformMatrices(u->location, u->dimension, count / u->elementSize, floats.data());
    return true;
}

bool Shader_SetUniformFArray(int index, int count, const float* values)
{
    const SShaderUniform* u = Target(index);
    if (!u || !values || count < 0) return false;
    if (u->dimension < 2)
    {
        if (u->components > 0)
            ShaderManager_SetUniformFloats(u->location, u->components, count / u->components, values);
        return true;
    }
    // Only whole matrices are sent: 36 values at 16 per matrix give 2.
    if (u->elementSize != 0 && count / u->elementSize != 0)
        ShaderManager_SetUniformMatrices(u->location, u->dimension, count / u->elementSize, values);
    return true;
}

// Unlike the array setters, the count here is in matrices, not in floats.
bool Shader_SetUniformMatrix(int index, int count, const float* values)
{
    const SShaderUniform* u = Target(index);
    if (!u || u->components != 4) return false;
    ShaderManager_SetUniformMatrices(u->location, 4, count, values);
    return true;
}
