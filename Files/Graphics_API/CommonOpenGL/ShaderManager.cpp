/*
 * Builds GLSL programs, keeps them in a table whose indices serve as handles, and switches between
 * them. A new record copies its sources, then takes a program from the on-disk cache or compiles
 * and links one, and finally looks up its attributes and uniforms. Switching takes two steps: a
 * pending index is recorded first, and glUseProgram runs only when it is applied. Records outlive
 * their GL objects: after ShaderManager_ReleaseGLObjects the kept sources let
 * ShaderManager_RestorePrograms rebuild each program under the same index.
 */
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"

#include "Files/Support/Console.h"
#include "Files/Graphics_API/CommonOpenGL/ProgramCache.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace
{
// Owned array of owned records. A freed program leaves a null entry, so the indices of the others
// stay valid and code walking the table must expect nulls.
SShaderProgram** s_Programs = nullptr;
int s_ProgramCount = 0;
// Index last applied, or -1 for none.
int s_CurrentProgram = -1;
// Index asked for, which takes effect at ShaderManager_ApplyPendingProgram.
int s_PendingProgram = -1;
// True while the pending index still has to be applied.
bool s_ProgramDirty = false;

// The position in this list is the index into the record's attribs, so the order must follow the
// SA_ constants.
const char* const kAttribNames[SA_COUNT] = {"in_Position", "in_Normal", "in_TextureCoord", "in_Colour"};
// Ordered by the SU_ constants in the same way, for the record's uniforms. A name the program does
// not use gets location -1.
const char* const kUniformNames[SU_COUNT] = {"ov_Matrices",
                                             "ov_BaseTexture",
                                             "ov_LightingEnabled",
                                             "ov_VS_FogEnabled",
                                             "ov_FogStart",
                                             "ov_RcpFogRange",
                                             "ov_PS_FogEnabled",
                                             "ov_FogColour",
                                             "ov_AlphaTestEnabled",
                                             "ov_AlphaRefValue",
                                             "u_LightEnv.ambientcol",
                                             "u_LightEnv.m_dirLights_dir",
                                             "u_LightEnv.m_dirLights_diffusecol",
                                             "u_LightEnv.m_pointLights_posrange",
                                             "u_LightEnv.m_pointLights_diffusecol"};

// Room for a uniform name with its terminator; GL cuts longer names to 127 characters.
constexpr int kNameBuffer = 128;

// The copy comes from malloc and is released with std::free, as the tables below do.
char* CopyText(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Hands the caller a malloc'd copy to free; with a null error pointer nothing is copied.
void CopyError(char** error, const char* text)
{
    if (!error) return;
    DebugConsole->Output("Copying error %s\n", text);
    *error = CopyText(text);
}

// Reads an info log; a reported length of 1 or less still gets a 1024-byte buffer.
char* ReadLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) length = 1024;
    // Zero-filled with a spare byte, so the log is a terminated string even if the driver writes
    // nothing.
    char* log = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log);
    else
        glGetShaderInfoLog(object, length, nullptr, log);
    return log;
}

// Leaves a null table and a count of 0, so a second call is harmless and the table can be rebuilt
// straight after.
void FreeSamplers(SShaderProgram* p)
{
    for (int i = 0; i < p->samplerCount; ++i)
        std::free(p->samplers[i].name);
    std::free(p->samplers);
    p->samplers = nullptr;
    p->samplerCount = 0;
}

void FreeUniforms(SShaderProgram* p)
{
    for (int i = 0; i < p->uniformCount; ++i)
        std::free(p->uniformTable[i].name);
    std::free(p->uniformTable);
    p->uniformTable = nullptr;
    p->uniformCount = 0;
}

// The names may be null while the other arrays are not, because ShaderManager_RecompileProgram
// takes the names out of the record first.
void FreeAttribTable(SShaderProgram* p)
{
    for (int i = 0; p->attribNames && i < p->attribCount; ++i)
        std::free(p->attribNames[i]);
    std::free(p->attribNames);
    p->attribNames = nullptr;
    std::free(p->attribLocations);
    std::free(p->attribUsages);
    std::free(p->attribUsageIndices);
    p->attribLocations = p->attribUsages = p->attribUsageIndices = nullptr;
    p->attribCount = 0;
}

// Splits a GL type into rows and columns: a vec3 gives 3 and 1, a mat3 gives 3 and 3. The default,
// 4 and 1, covers four-part vectors and the types not listed.
void Classify(GLenum type, int* components, int* dimension)
{
    *dimension = 1;
    switch (type)
    {
        case GL_INT:
        case GL_FLOAT:
        case GL_BOOL:
            *components = 1;
            break;
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            *components = 2;
            break;
        case GL_FLOAT_MAT2:
            *components = *dimension = 2;
            break;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            *components = 3;
            break;
        case GL_FLOAT_MAT3:
            *components = *dimension = 3;
            break;
        case GL_FLOAT_MAT4:
            *components = *dimension = 4;
            break;
        default:
            *components = 4;
            break;
    }
}

// Clears handles and locations only; sources and tables stay. Old GL objects are not deleted, so
// they must be gone already or their handles are lost.
void ResetRecord(SShaderProgram* p)
{
    p->vertexShader = p->fragmentShader = p->program = 0;
    for (int32_t& a : p->attribs)
        a = -1;
    for (int32_t& u : p->uniforms)
        u = -1;
}
} // namespace

// Returns 1 for position, 3 for normal, 2 for a colour and 4 for the rest. A colour may carry a
// number up to 16: "in_Colour7" gives 2, while "in_Colour17" and "in_Colour_2" give 4.
int ShaderAttributeUsage(const char* name)
{
    if (std::strcmp(name, "in_Position") == 0) return 1;
    if (std::strcmp(name, "in_Normal") == 0) return 3;
    for (const char* stem : {"in_Colour", "in_Color"})
    {
        size_t n = std::strlen(stem);
        if (std::strncmp(name, stem, n) != 0) continue;
        const char* rest = name + n;
        if (*rest == '\0') return 2;
        char* end = nullptr;
        long number = std::strtol(rest, &end, 10);
        // strtol also accepts leading blanks and a sign, so the first character is checked to be a
        // digit.
        if (*end == '\0' && rest[0] >= '0' && rest[0] <= '9' && number >= 0 && number <= 16) return 2;
    }
    return 4;
}

// Returns the shader's name, or 0 once the failed shader is deleted and its log is copied to
// *error. The source must be null-terminated, since no length is passed to GL.
int32_t ShaderManager_CompileShader(uint32_t kind, const char* source, char** error)
{
    GLuint shader = glCreateShader(kind);
    if (shader == 0)
    {
        CopyError(error, "Could not create GL shader object\n");
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return static_cast<int32_t>(shader);
    char* log = ReadLog(shader, false);
    DebugConsole->Output("Error compiling shader:\n%s\n", log);
    DebugConsole->Output("\n%s\n", source);
    CopyError(error, log);
    std::free(log);
    glDeleteShader(shader);
    return 0;
}

namespace
{
// Compiles both sources and links them into p->program; false (with the log in *error) when they do not build.
bool CompileAndLink(SShaderProgram* p, char** error, int* fragmentFailed)
{
    // Handles go into the record as soon as they exist, so after a failure at a later step
    // ShaderManager_DestroyProgram can still delete them.
    p->vertexShader = ShaderManager_CompileShader(GL_VERTEX_SHADER, p->vertexSource, error);
    if (p->vertexShader == 0)
    {
        if (fragmentFailed) *fragmentFailed = 0;
        return false;
    }
    p->fragmentShader = ShaderManager_CompileShader(GL_FRAGMENT_SHADER, p->fragmentSource, error);
    if (p->fragmentShader == 0)
    {
        // 1 is set only for the fragment shader; failures of the vertex shader, of program
        // creation and of linking give 0.
        if (fragmentFailed) *fragmentFailed = 1;
        return false;
    }
    GLuint program = glCreateProgram();
    if (program == 0)
    {
        CopyError(error, "Could not create GL program object\n");
        if (fragmentFailed) *fragmentFailed = 0;
        return false;
    }
    p->program = static_cast<int32_t>(program);
    glAttachShader(program, static_cast<GLuint>(p->vertexShader));
    glAttachShader(program, static_cast<GLuint>(p->fragmentShader));
    // The hint acts at link time, so it has to be set before glLinkProgram.
    ProgramCache_PrepareLink(program);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char* log = ReadLog(program, true);
        DebugConsole->Output("Error linking program:\n%s\n", log);
        CopyError(error, log);
        std::free(log);
        if (fragmentFailed) *fragmentFailed = 0;
        return false;
    }
    // Reached only after a successful link, so a program that fails is compiled, and its errors
    // reported, the next time too.
    ProgramCache_Store(program, p->vertexSource, p->fragmentSource);
    return true;
}
} // namespace

// Expects both sources in the record. On a cache hit the shader handles keep their value, and
// *error and *fragmentFailed are written only on failure, so callers go by the return value.
bool ShaderManager_LinkProgram(SShaderProgram* p, char** error, int* fragmentFailed, int attribCount,
                               const char* const* attribNames)
{
    // A program linked before on this driver is taken from its kept binary, without compiling.
    if (const GLuint kept = ProgramCache_Load(p->vertexSource, p->fragmentSource))
        p->program = static_cast<int32_t>(kept);
    else if (!CompileAndLink(p, error, fragmentFailed))
        return false;
    const GLuint program = static_cast<GLuint>(p->program);
    for (int i = 0; i < SA_COUNT; ++i)
        p->attribs[i] = glGetAttribLocation(program, kAttribNames[i]);
    for (int i = 0; i < SU_COUNT; ++i)
        p->uniforms[i] = glGetUniformLocation(program, kUniformNames[i]);
    ShaderManager_BuildUniformTables(p);
    if (attribCount > 0 && attribNames) ShaderManager_BuildAttributeTable(p, attribCount, attribNames);
    return true;
}

// Walks the active uniforms to count them, then again to fill the sampler table and once more for
// the plain uniforms. Cube samplers go into neither table. No program is in use in GL afterwards.
void ShaderManager_BuildUniformTables(SShaderProgram* p)
{
    GLuint program = static_cast<GLuint>(p->program);
    // glUniform1i below writes to the program in use, so this one must be made active first.
    glUseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    char name[kNameBuffer];
    int samplers = 0, plain = 0, baseIndex = -1;
    for (GLint i = 0; i < count; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), kNameBuffer, nullptr, &size, &type, name);
        if (type == GL_SAMPLER_2D)
            ++samplers;
        else if (type != GL_SAMPLER_CUBE)
            ++plain;
        if (std::strcmp(name, "ov_BaseTexture") == 0) baseIndex = i;
    }
    FreeSamplers(p);
    // The extra element keeps the allocation from being of size zero when there are no samplers.
    p->samplers = static_cast<SShaderSampler*>(std::calloc(static_cast<size_t>(samplers) + 1, sizeof(SShaderSampler)));
    p->samplerCount = samplers;
    // Stage 0 is kept for ov_BaseTexture when the program has it. Samplers reported as A,
    // ov_BaseTexture, B get stages 1, 0 and 2; without ov_BaseTexture they are numbered from 0 in
    // reported order.
    int nextStage = baseIndex >= 0 ? 1 : 0;
    for (GLint i = 0; i < count; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), kNameBuffer, nullptr, &size, &type, name);
        if (type != GL_SAMPLER_2D) continue;
        int stage = (i == baseIndex) ? 0 : nextStage++;
        // If ov_BaseTexture is not a 2D sampler, numbering still starts at 1 and the last stage
        // would fall outside the table.
        if (stage >= samplers) continue;
        SShaderSampler& s = p->samplers[stage];
        s.name = CopyText(name);
        s.location = glGetUniformLocation(program, name);
        s.stage = stage;
        // The stage is stored in the program itself, so it need not be set again when the program
        // is next used.
        glUniform1i(s.location, stage);
    }
    FreeUniforms(p);
    p->uniformTable = static_cast<SShaderUniform*>(std::calloc(static_cast<size_t>(plain) + 1, sizeof(SShaderUniform)));
    int filled = 0;
    for (GLint i = 0; i < count && filled < plain; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), kNameBuffer, nullptr, &size, &type, name);
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) continue;
        SShaderUniform& u = p->uniformTable[filled++];
        u.name = CopyText(name);
        u.location = glGetUniformLocation(program, name);
        u.type = static_cast<int32_t>(type);
        Classify(type, &u.components, &u.dimension);
        // Values in one array element: 3 for a vec3, 16 for a mat4.
        u.elementSize = u.dimension * u.components;
        u.arraySize = size;
    }
    p->uniformCount = filled;
    glUseProgram(0);
}

// Needs a linked program in the record. Names are copied before the old table is freed, so the
// caller may even pass the record's own names.
void ShaderManager_BuildAttributeTable(SShaderProgram* p, int count, const char* const* names)
{
    char** copies = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
    for (int i = 0; i < count; ++i)
        copies[i] = CopyText(names[i]);
    FreeAttribTable(p);
    p->attribNames = copies;
    p->attribLocations = static_cast<int32_t*>(std::calloc(static_cast<size_t>(count), sizeof(int32_t)));
    p->attribUsages = static_cast<int32_t*>(std::calloc(static_cast<size_t>(count), sizeof(int32_t)));
    p->attribUsageIndices = static_cast<int32_t*>(std::calloc(static_cast<size_t>(count), sizeof(int32_t)));
    p->attribCount = count;
    for (int i = 0; i < count; ++i)
    {
        p->attribLocations[i] = glGetAttribLocation(static_cast<GLuint>(p->program), copies[i]);
        p->attribUsages[i] = ShaderAttributeUsage(copies[i]);
        int index = 0;
        // Numbers attributes of equal usage in list order: in_Position, in_Colour,
        // in_TextureCoord, in_Colour1 have usages 1, 2, 4, 2 and so indices 0, 0, 0, 1.
        for (int j = 0; j < i; ++j)
            if (p->attribUsages[j] == p->attribUsages[i]) ++index;
        p->attribUsageIndices[i] = index;
    }
}

// Accepts null, which ShaderManager_Shutdown relies on for freed entries. Handles of 0 or -1 mean
// no GL object and are skipped. The table is not touched, so a caller holding an index must clear
// its entry.
void ShaderManager_DestroyProgram(SShaderProgram* p)
{
    if (!p) return;
    if (p->program > 0) glDeleteProgram(static_cast<GLuint>(p->program));
    if (p->vertexShader > 0) glDeleteShader(static_cast<GLuint>(p->vertexShader));
    if (p->fragmentShader > 0) glDeleteShader(static_cast<GLuint>(p->fragmentShader));
    std::free(p->vertexSource);
    std::free(p->fragmentSource);
    FreeSamplers(p);
    FreeUniforms(p);
    FreeAttribTable(p);
    std::free(p);
}

// The record returned belongs to the caller and is not in the table. A missing source gives null
// without setting *error.
SShaderProgram* ShaderManager_NewProgram(const char* vertexSource, const char* fragmentSource, char** error,
                                         int* fragmentFailed, int attribCount, const char* const* attribNames)
{
    if (!vertexSource || !fragmentSource) return nullptr;
    // Zeroed so that the tables are null when linking first frees and rebuilds them.
    SShaderProgram* p = static_cast<SShaderProgram*>(std::calloc(1, sizeof(SShaderProgram)));
    ResetRecord(p);
    p->vertexSource = CopyText(vertexSource);
    p->fragmentSource = CopyText(fragmentSource);
    if (!ShaderManager_LinkProgram(p, error, fragmentFailed, attribCount, attribNames))
    {
        ShaderManager_DestroyProgram(p);
        return nullptr;
    }
    return p;
}

// Returns the program's index, or -1 when it does not build. With three entries of which 1 is
// free, the new program gets 1; with none free it gets 3 and the table grows.
int ShaderManager_AddProgram(const char* vertexSource, const char* fragmentSource, char** error, int* fragmentFailed,
                             int attribCount, const char* const* attribNames)
{
    SShaderProgram* p =
        ShaderManager_NewProgram(vertexSource, fragmentSource, error, fragmentFailed, attribCount, attribNames);
    if (!p) return -1;
    // A freed entry is used again, so programs freed and built again (a restart) do not grow the table.
    for (int i = 0; i < s_ProgramCount; ++i)
        if (!s_Programs[i])
        {
            s_Programs[i] = p;
            return i;
        }
    // Kept in a separate pointer because the old table stays valid, and still in use, if realloc
    // fails.
    auto** grown = static_cast<SShaderProgram**>(
        std::realloc(s_Programs, sizeof(SShaderProgram*) * static_cast<size_t>(s_ProgramCount + 1)));
    if (!grown)
    {
        ShaderManager_DestroyProgram(p);
        return -1;
    }
    s_Programs = grown;
    s_Programs[s_ProgramCount] = p;
    return s_ProgramCount++;
}

// Null for an index out of range, including the -1 that means no program, and for a freed entry.
SShaderProgram* Shader_GetProgram(int index)
{
    if (index < 0 || index >= s_ProgramCount) return nullptr;
    return s_Programs[index];
}

void ShaderManager_FreeProgram(int index)
{
    SShaderProgram* p = Shader_GetProgram(index);
    if (!p) return;
    // Cleared before the pending check, which reads it: freeing a program that is both current and
    // pending leaves nothing to apply, while freeing one that is only pending leaves the switch
    // away from the current one to be applied.
    if (index == s_CurrentProgram) s_CurrentProgram = -1;
    if (index == s_PendingProgram)
    {
        s_PendingProgram = -1;
        s_ProgramDirty = s_CurrentProgram != -1;
    }
    ShaderManager_DestroyProgram(p);
    s_Programs[index] = nullptr;
}

int ShaderManager_ProgramCount()
{
    return s_ProgramCount;
}

// Makes no GL call. Going from current 3 to 5 and back to 3 before applying clears the flag, so no
// switch happens.
void ShaderManager_SetPendingProgram(int index)
{
    if (index == s_PendingProgram) return;
    s_ProgramDirty = index != s_CurrentProgram;
    s_PendingProgram = index;
}

// An index without a program makes the current one -1 and issues no glUseProgram.
void ShaderManager_ApplyPendingProgram()
{
    if (!s_ProgramDirty) return;
    SShaderProgram* p = Shader_GetProgram(s_PendingProgram);
    if (p)
    {
        s_CurrentProgram = s_PendingProgram;
        glUseProgram(static_cast<GLuint>(p->program));
    }
    else
    {
        s_CurrentProgram = -1;
    }
    s_ProgramDirty = false;
}

bool ShaderManager_IsProgramDirty()
{
    return s_ProgramDirty;
}
int ShaderManager_GetCurrentProgram()
{
    return s_CurrentProgram;
}

// Needs the GL context still alive. Sources, tables and the current index are kept for
// ShaderManager_RestorePrograms.
void ShaderManager_ReleaseGLObjects()
{
    // GL puts off deleting a program while it is in use, so it is released first.
    glUseProgram(0);
    for (int i = 0; i < s_ProgramCount; ++i)
    {
        SShaderProgram* p = s_Programs[i];
        if (!p) continue;
        if (p->program > 0) glDeleteProgram(static_cast<GLuint>(p->program));
        if (p->vertexShader > 0) glDeleteShader(static_cast<GLuint>(p->vertexShader));
        if (p->fragmentShader > 0) glDeleteShader(static_cast<GLuint>(p->fragmentShader));
        // A handle of -1 is what marks the record for rebuilding.
        p->program = p->vertexShader = p->fragmentShader = -1;
    }
}

// Links the record again from its kept sources, with the same attribute names. The caller must
// have released the old GL objects, as their handles are overwritten; errors go to the console
// only.
bool ShaderManager_RecompileProgram(int index)
{
    SShaderProgram* p = Shader_GetProgram(index);
    if (!p) return false;
    ResetRecord(p);
    int count = p->attribCount;
    char** names = p->attribNames;
    // The names are moved out so that they outlive the rebuild of the attribute table, which makes
    // its own copies; the old ones are freed below.
    p->attribNames = nullptr;
    p->attribCount = 0;
    bool ok = ShaderManager_LinkProgram(p, nullptr, nullptr, count, names);
    for (int i = 0; names && i < count; ++i)
        std::free(names[i]);
    std::free(names);
    return ok;
}

void ShaderManager_RestorePrograms()
{
    // Only programs whose GL objects are gone are made again.
    for (int i = 0; i < s_ProgramCount; ++i)
        if (s_Programs[i] && s_Programs[i]->program <= 0) ShaderManager_RecompileProgram(i);
    // Each rebuild ends with no program in use, so the current one is bound again here.
    if (SShaderProgram* p = Shader_GetProgram(s_CurrentProgram)) glUseProgram(static_cast<GLuint>(p->program));
}

// After ShaderManager_ReleaseGLObjects the handles are -1, so this frees memory without deleting
// anything in GL.
void ShaderManager_Shutdown()
{
    for (int i = 0; i < s_ProgramCount; ++i)
        ShaderManager_DestroyProgram(s_Programs[i]);
    std::free(s_Programs);
    s_Programs = nullptr;
    s_ProgramCount = 0;
    s_CurrentProgram = s_PendingProgram = -1;
    s_ProgramDirty = false;
}

// Writes to the program in use in GL, so a pending one must be applied first. count is in vectors:
// 3 components and a count of 2 read 6 floats.
void ShaderManager_SetUniformFloats(int32_t location, int components, int count, const float* v)
{
    if (location == -1 || !v || components < 1 || components > 4) return;
    switch (components)
    {
        case 1:
            glUniform1fv(location, count, v);
            break;
        case 2:
            glUniform2fv(location, count, v);
            break;
        case 3:
            glUniform3fv(location, count, v);
            break;
        default:
            glUniform4fv(location, count, v);
            break;
    }
}

void ShaderManager_SetUniformInts(int32_t location, int components, int count, const int32_t* v)
{
    if (location == -1 || !v || components < 1 || components > 4) return;
    // Flushed so that vertices already queued are drawn with the old value.
    GR_Batch_Flush();
    switch (components)
    {
        case 1:
            glUniform1iv(location, count, v);
            break;
        case 2:
            glUniform2iv(location, count, v);
            break;
        case 3:
            glUniform3iv(location, count, v);
            break;
        default:
            glUniform4iv(location, count, v);
            break;
    }
}

// Each matrix takes dimension squared floats, so dimension 3 with a count of 2 reads 18. GL_FALSE
// means they are read column by column.
void ShaderManager_SetUniformMatrices(int32_t location, int dimension, int count, const float* v)
{
    if (location == -1 || !v || dimension < 2 || dimension > 4) return;
    GR_Batch_Flush();
    switch (dimension)
    {
        case 2:
            glUniformMatrix2fv(location, count, GL_FALSE, v);
            break;
        case 3:
            glUniformMatrix3fv(location, count, GL_FALSE, v);
            break;
        default:
            glUniformMatrix4fv(location, count, GL_FALSE, v);
            break;
    }
}
