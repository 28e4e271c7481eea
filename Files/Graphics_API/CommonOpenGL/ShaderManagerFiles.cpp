// A program whose two sources are files of the save area or the game's folder, each put after the preamble and the
// common part of the built-in programs.
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"

#include "Files/Graphics_API/CommonOpenGL/FFShaderSources.h"
#include "Files/Support/FileBytes.h"

#include <string>
#include <vector>

namespace
{
// The source text of the file after the two leading parts; false when the file is missing or empty.
bool ReadSource(const char* name, const char* common, std::string* text)
{
    std::vector<uint8_t> bytes;
    if (!File_ReadSaveOrBundle(name, &bytes) || bytes.empty()) return false;
    *text = std::string(g_FFPreamble) + common + std::string(bytes.begin(), bytes.end());
    return true;
}
} // namespace

int ShaderManager_AddProgramFromFiles(const char* vertexFile, const char* fragmentFile)
{
    if (vertexFile == nullptr || fragmentFile == nullptr) return -1;
    std::string vertex, fragment;
    if (!ReadSource(vertexFile, g_FFVertexCommon, &vertex)) return -1;
    if (!ReadSource(fragmentFile, g_FFFragmentCommon, &fragment)) return -1;
    return ShaderManager_AddProgram(vertex.c_str(), fragment.c_str(), nullptr, nullptr, 0, nullptr);
}
