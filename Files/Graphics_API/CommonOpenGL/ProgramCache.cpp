#include "Files/Graphics_API/CommonOpenGL/ProgramCache.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"

#include "Files/Runner/Paths.h"
#include "Files/Support/Filename.h"
#include "Files/Support/Sha1.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// "TKPB" and the layout's version, then the binary's format and the lengths of the four parts that follow.
constexpr uint32_t kMagic = 0x42504B54;
constexpr uint32_t kLayout = 1;
constexpr size_t kHeaderWords = 7;

// True when the context can hand out and take back program binaries (GL 4.1, or the extension).
bool Supported()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) return false;
    int major = 0, minor = 0;
    bool withBinaries = std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 4 || (major == 4 && minor >= 1));
    if (!withBinaries) withBinaries = GR_GL_HasExtension("GL_ARB_get_program_binary");
    if (!withBinaries) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// The driver a binary belongs to: its vendor, renderer and version.
std::string DriverIdentity()
{
    std::string identity;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION})
    {
        const char* text = reinterpret_cast<const char*>(glGetString(name));
        identity += text != nullptr ? text : "";
        identity += '\n';
    }
    return identity;
}

// The file of a program: the digest of the driver and both sources, in the cache area's programs folder; empty when
// there is no cache area.
std::string ProgramPath(const std::string& identity, const char* vertexSource, const char* fragmentSource)
{
    const std::string area = GetCacheAreaPath();
    if (area.empty()) return {};
    SSHA1Context context;
    SHA1Context_Reset(&context);
    for (const char* part : {identity.c_str(), vertexSource, fragmentSource})
        SHA1Context_Input(&context, part, static_cast<int32_t>(std::strlen(part) + 1));
    if (!SHA1Context_Result(&context)) return {};
    char name[48];
    for (int i = 0; i < 5; ++i)
        std::snprintf(name + 8 * i, 9, "%08x", context.digest[i]);
    return area + "/programs/" + name + ".bin";
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    struct stat info = {};
    bool ok = fstat(fileno(file), &info) == 0 && info.st_size > 0;
    if (ok)
    {
        bytes->resize(static_cast<size_t>(info.st_size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

// The binary part of a kept file and its format, when the file is whole and was made for exactly this driver and
// these sources.
bool Parse(const std::vector<uint8_t>& bytes, const std::string& identity, const char* vertexSource,
           const char* fragmentSource, GLenum* format, const uint8_t** binary, size_t* binaryBytes)
{
    uint32_t header[kHeaderWords];
    if (bytes.size() < sizeof header) return false;
    std::memcpy(header, bytes.data(), sizeof header);
    if (header[0] != kMagic || header[1] != kLayout) return false;
    const char* parts[3] = {identity.c_str(), vertexSource, fragmentSource};
    size_t at = sizeof header;
    for (int i = 0; i < 3; ++i)
    {
        const size_t length = std::strlen(parts[i]);
        if (header[3 + i] != length || bytes.size() - at < length || std::memcmp(bytes.data() + at, parts[i], length))
            return false;
        at += length;
    }
    if (header[6] == 0 || bytes.size() - at != header[6]) return false;
    *format = header[2];
    *binary = bytes.data() + at;
    *binaryBytes = header[6];
    return true;
}
} // namespace

uint32_t ProgramCache_Load(const char* vertexSource, const char* fragmentSource)
{
    if (vertexSource == nullptr || fragmentSource == nullptr || !Supported()) return 0;
    const std::string identity = DriverIdentity();
    const std::string path = ProgramPath(identity, vertexSource, fragmentSource);
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWhole(path, &bytes)) return 0;
    GLenum format = 0;
    const uint8_t* binary = nullptr;
    size_t binaryBytes = 0;
    if (!Parse(bytes, identity, vertexSource, fragmentSource, &format, &binary, &binaryBytes)) return 0;
    const GLuint program = glCreateProgram();
    if (program == 0) return 0;
    glProgramBinary(program, format, binary, static_cast<GLsizei>(binaryBytes));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    // The driver no longer takes it: the program is compiled, and its new binary replaces this one.
    glDeleteProgram(program);
    return 0;
}

void ProgramCache_PrepareLink(uint32_t program)
{
    if (Supported()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache_Store(uint32_t program, const char* vertexSource, const char* fragmentSource)
{
    if (vertexSource == nullptr || fragmentSource == nullptr || !Supported()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    const std::string identity = DriverIdentity();
    const std::string path = ProgramPath(identity, vertexSource, fragmentSource);
    if (path.empty()) return;
    std::string folder = path.substr(0, path.rfind('/'));
    Directory_CreateAll(folder.data());

    const uint32_t header[kHeaderWords] = {kMagic,
                                           kLayout,
                                           format,
                                           static_cast<uint32_t>(identity.size()),
                                           static_cast<uint32_t>(std::strlen(vertexSource)),
                                           static_cast<uint32_t>(std::strlen(fragmentSource)),
                                           static_cast<uint32_t>(written)};
    // Written beside the file and renamed over it, so a reader never sees half a file, whichever process writes.
    const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return;
    bool ok = std::fwrite(header, sizeof header, 1, file) == 1;
    for (const char* part : {identity.c_str(), vertexSource, fragmentSource})
    {
        const size_t size = std::strlen(part);
        ok = ok && std::fwrite(part, 1, size, file) == size;
    }
    ok = ok && std::fwrite(binary.data(), 1, static_cast<size_t>(written), file) == static_cast<size_t>(written);
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}
