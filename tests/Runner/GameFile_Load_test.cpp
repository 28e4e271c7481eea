// Finding and reading the game file, the options file and the debug file; the compiled-code descriptor.
#include "Runner/GameFileFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Files/Runner/DebugFile.h"
#include "Files/Runner/StringChunk.h"
#include "gamedata/GlobWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A fresh folder per test under the system's temporary directory.
class CTempDir
{
public:
    CTempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "tkgamefileXXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~CTempDir() { fs::remove_all(m_path); }
    std::string File(const char* name) const { return (fs::path(m_path) / name).string(); }

private:
    std::string m_path;
};

std::vector<uint8_t> SmallGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 14;
    header.projectName = "Kestrova";
    header.roomOrder = {0, 1};
    GD_WriteHeader(writer, header);
    std::vector<SGDCode> codes(1);
    codes[0].name = "ovl_Script_x";
    codes[0].code.RefVar(0xC0050000, "lives");
    codes[0].code.Op(0x9E000000);
    const SGDCodeRefs refs = GD_WriteCode(writer, codes, false);
    GD_WriteVari(writer, {}, {GD_VariEntry(refs, "lives", 0, 0)}, false);
    GD_WriteGlob(writer, {0});
    writer.StringIndex("Hello");
    writer.AddStringChunk();
    return writer.Build();
}

void StartWithGame(const std::string& path)
{
    ResetLoaderState();
    Runner_SetStringOption(&g_pszGamePath, path.c_str());
}

// Writes the small game as "game.ios" in the folder and lets the runner find and read it; its bytes.
std::vector<uint8_t> LoadSmallGame(const CTempDir& dir)
{
    const auto bytes = SmallGame();
    EXPECT_TRUE(GD_SaveImage(dir.File("game.ios"), bytes));
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    return bytes;
}
} // namespace

// A file made by the writer loads through the start-up path: read, header pre-pass, main pass.
TEST(GameFileLoad, WriterImageLoadsThroughBothPasses)
{
    CTempDir dir;
    const auto bytes = LoadSmallGame(dir);
    ASSERT_NE(g_GameFile.image, nullptr);
    EXPECT_EQ(g_GameFile.size, bytes.size());
    EXPECT_EQ(g_GameFile.memoryDisplaySize, bytes.size() + 128);
    EXPECT_EQ(g_GameFile.gamePath, dir.File("game.ios"));
    EXPECT_EQ(g_GameFile.firstGamePath, g_GameFile.gamePath);
    ReadHeaderChunks(g_GameFile.image, g_GameFile.size);
    EXPECT_EQ(g_GameHeader.projectName, "Kestrova");
    EXPECT_EQ(g_CodeChunk.count, 1);
    ASSERT_GE(g_StringCount, 1u);
    bool found = false;
    for (uint32_t i = 0; i < g_StringCount; ++i)
        found = found || std::string(String_GetByIndex(i)) == "Hello";
    EXPECT_TRUE(found);
    EXPECT_EQ(String_GetByIndex(g_StringCount), nullptr);
    EXPECT_TRUE(LoadGameData());
    EXPECT_EQ(g_GameFile.globCount, 1u);
    GameFile_Free();
    EXPECT_EQ(g_GameFile.image, nullptr);
}

// The loader writes ids into the image: writes to the image stay in memory and never reach the game file. An empty file
// still gives an image (of length 0) that the start-up refuses as a game.
TEST(GameFileLoad, ImageWritesStayOutOfTheFile)
{
    CTempDir dir;
    const auto bytes = LoadSmallGame(dir);
    ASSERT_EQ(g_GameFile.size, bytes.size());
    std::memset(g_GameFile.image, 0xEE, g_GameFile.size);
    GameFile_Free();
    std::ifstream in(dir.File("game.ios"), std::ios::binary);
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, bytes);

    ASSERT_TRUE(std::ofstream(dir.File("empty.ios")).good());
    StartWithGame(dir.File("empty.ios"));
    RunnerLoadGame();
    EXPECT_NE(g_GameFile.image, nullptr);
    EXPECT_EQ(g_GameFile.size, 0u);
    EXPECT_NE(GameFile_UnusableReason(g_GameFile.image, g_GameFile.size), nullptr);
    GameFile_Free();
    EXPECT_EQ(g_GameFile.image, nullptr);
}

TEST(GameFileLoad, MissingGameEndsTheProcess)
{
    CTempDir dir;
    StartWithGame(dir.File("absent.ios"));
    EXPECT_EXIT(RunnerLoadGame(), testing::ExitedWithCode(1), "Unable to find game!!: .*absent.ios");
}

TEST(GameFileLoad, NoGamePathEndsTheProcess)
{
    ResetLoaderState();
    Runner_SetStringOption(&g_pszGamePath, nullptr);
    EXPECT_EXIT(RunnerLoadGame(), testing::ExitedWithCode(1), "");
}

TEST(GameFileLoad, OptionsFileBesideTheGame)
{
    CTempDir dir;
    ASSERT_TRUE(GD_SaveImage(dir.File("game.ios"), SmallGame()));
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    EXPECT_EQ(g_GameFile.optionsFileName, dir.File("options.ini"));
    EXPECT_EQ(g_GameFile.optionsIni, nullptr);
    GameFile_Free();

    ASSERT_TRUE(GD_SaveImage(dir.File("options.ini"), {'[', 'M', 'a', 'c', ']', '\n'}));
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    EXPECT_NE(g_GameFile.optionsIni, nullptr);
    GameFile_Free();
}

// A game file named relative to the process's folder finds the options file beside it there, by its absolute path.
TEST(GameFileLoad, OptionsFileBesideARelativelyNamedGame)
{
    CTempDir dir;
    fs::create_directory(dir.File("sub"));
    ASSERT_TRUE(GD_SaveImage(dir.File("sub/game.ios"), SmallGame()));
    ASSERT_TRUE(GD_SaveImage(dir.File("sub/options.ini"), {'[', 'M', 'a', 'c', ']', '\n'}));
    const auto previous = fs::current_path();
    fs::current_path(dir.File(""));
    StartWithGame("sub/game.ios");
    RunnerLoadGame();
    fs::current_path(previous);
    EXPECT_EQ(g_GameFile.gamePath, "sub/game.ios");
    EXPECT_EQ(g_GameFile.optionsFileName, "sub/options.ini");
    EXPECT_NE(g_GameFile.optionsIni, nullptr);
    EXPECT_NE(g_GameFile.image, nullptr);
    GameFile_Free();
}

// A game file named without any separator has no options file.
TEST(GameFileLoad, NameWithoutSeparatorSkipsTheOptionsFile)
{
    CTempDir dir;
    ASSERT_TRUE(GD_SaveImage(dir.File("game.ios"), SmallGame()));
    ASSERT_TRUE(GD_SaveImage(dir.File("options.ini"), {'\n'}));
    const auto previous = fs::current_path();
    fs::current_path(dir.File(""));
    StartWithGame("game.ios");
    RunnerLoadGame();
    fs::current_path(previous);
    EXPECT_NE(g_GameFile.image, nullptr);
    EXPECT_TRUE(g_GameFile.optionsFileName.empty());
    GameFile_Free();
}

TEST(GameFileLoad, DebugFileChunksAreRecorded)
{
    CTempDir dir;
    ASSERT_TRUE(GD_SaveImage(dir.File("game.ios"), SmallGame()));
    CGameDataWriter debug;
    debug.AddChunk("DBGI").U32(11);
    CGDChunk& inst = debug.AddChunk("INST");
    inst.U32(3);
    inst.U32(0xAA);
    debug.AddChunk("SCPT").U32(12);
    debug.AddChunk("XXXX").U32(13);
    auto bytes = debug.Build();
    ASSERT_TRUE(GD_SaveImage(dir.File("game.tkdebug"), bytes));
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    ASSERT_NE(g_DebugFile.image, nullptr);
    EXPECT_EQ(g_DebugFile.lineTables, g_DebugFile.image + 16 + 4);
    EXPECT_EQ(g_DebugFile.instanceCount, 3u);
    EXPECT_EQ(GameImage_U32(g_DebugFile.instances), 0xAAu);
    EXPECT_NE(g_DebugFile.sources, nullptr);
    GameFile_Free();

    // A wrong size field keeps the file in memory but records none of its chunks.
    Test_PutU32(bytes, 4, 1);
    ASSERT_TRUE(GD_SaveImage(dir.File("game.tkdebug"), bytes));
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    EXPECT_NE(g_DebugFile.image, nullptr);
    EXPECT_EQ(g_DebugFile.lineTables, nullptr);
    EXPECT_EQ(g_DebugFile.instances, nullptr);
    GameFile_Free();

    // A last chunk that runs past the end drops what the chunks before it recorded: the file gives no debug
    // information rather than pointers past its end.
    Test_PutU32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    const std::string text(bytes.begin(), bytes.end());
    const size_t last = text.find("XXXX");
    ASSERT_NE(last, std::string::npos);
    Test_PutU32(bytes, last + 4, 100);
    ASSERT_TRUE(GD_SaveImage(dir.File("game.tkdebug"), bytes));
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    EXPECT_NE(g_DebugFile.image, nullptr);
    EXPECT_EQ(g_DebugFile.lineTables, nullptr);
    EXPECT_EQ(g_DebugFile.instances, nullptr);
    EXPECT_EQ(g_DebugFile.sources, nullptr);
    EXPECT_EQ(g_DebugFile.instanceCount, 0u);
    GameFile_Free();
}

namespace
{
SNameId s_score{"score", 0}, s_lives{"lives", 1}, s_speed{"speed", 2}, s_builtin{"room_speed", -1};
SNameId* s_varNames[] = {&s_score, &s_lives, &s_speed, &s_builtin, nullptr};
SNameId s_draw{"draw_text", -1}, s_missing{"no_such_builtin", -1};
SNameId* s_funcNames[] = {&s_draw, &s_missing, nullptr};

void FillDescriptor(SCompiledGameInfo* info)
{
    info->globalCount = 1;
    info->instanceCount = 3;
    info->codeCount = 583;
    info->variableNames = s_varNames;
    info->functionNames = s_funcNames;
}
} // namespace

// The descriptor gives the code count until a CODE chunk replaces it, prepares the registry and the global
// instance, and has its names resolved after the main pass.
TEST(GameFileLoad, CompiledCodeDescriptor)
{
    CTempDir dir;
    ASSERT_TRUE(GD_SaveImage(dir.File("game.ios"), SmallGame()));
    // The descriptor sizes the global instance only when no earlier load made one.
    if (g_pGlobalObject != nullptr) TKObjectBase::Free(g_pGlobalObject);
    g_pGlobalObject = nullptr;
    Builtin_Free();
    Builtin_Register("draw_text", nullptr, 3, false);
    CompiledGameInfo_SetFill(FillDescriptor);
    StartWithGame(dir.File("game.ios"));
    RunnerLoadGame();
    EXPECT_EQ(g_CodeChunk.count, 583);
    ReadHeaderChunks(g_GameFile.image, g_GameFile.size);
    EXPECT_EQ(g_CodeChunk.count, 1);
    EXPECT_TRUE(LoadGameData());
    EXPECT_EQ(g_CodeVariables.globals, 1);
    EXPECT_EQ(g_CodeVariables.instances, 3);
    ASSERT_NE(g_pGlobalObject, nullptr);
    EXPECT_EQ(g_pGlobalObject->m_slotCount, 3u);
    EXPECT_EQ(Code_Variable_GlobalNameCount(), 1);
    EXPECT_EQ(s_lives.id, Code_Variable_FindOrAdd("lives"));
    int drawId = -1;
    Builtin_FindByName("draw_text", &drawId);
    EXPECT_EQ(s_draw.id, drawId);
    EXPECT_EQ(s_missing.id, -1);
    CompiledGameInfo_SetFill(nullptr);
    GameFile_Free();
    // Freed, the record names nothing: a second free gives nothing back again.
    EXPECT_EQ(g_GameFile.compiled, nullptr);
    EXPECT_EQ(g_GameFile.image, nullptr);
    EXPECT_EQ(g_GameFile.size, 0u);
    GameFile_Free();
}

namespace
{
void NoCodeUnit() {}
SCodeEntry s_codes[] = {{"ovl_Script_x", &NoCodeUnit}};

void FillWithCodeTable(SCompiledGameInfo* info)
{
    info->codeCount = 1;
    info->codes = s_codes;
}
} // namespace

// Loading decides whether the game runs compiled code: only then does script_execute resolve as a plain built-in.
TEST(GameFileLoad, ScriptExecuteFollowsWhetherCompiledCodeIsLinked)
{
    CTempDir dir;
    ASSERT_TRUE(GD_SaveImage(dir.File("game.ios"), SmallGame()));
    Builtin_Free();
    Builtin_Register("script_execute", nullptr, -1, false);
    const int registered = g_BuiltinCount - 1;
    struct SCase
    {
        TCompiledGameInfoFill fill;
        bool linked;
    };
    for (const SCase& c : {SCase{nullptr, false}, SCase{FillDescriptor, false}, SCase{FillWithCodeTable, true}})
    {
        CompiledGameInfo_SetFill(c.fill);
        StartWithGame(dir.File("game.ios"));
        RunnerLoadGame();
        EXPECT_EQ(g_bCompiledCodeLinked, c.linked);
        int id = -1;
        EXPECT_TRUE(Builtin_FindByName("script_execute", &id));
        if (c.linked)
            EXPECT_EQ(id, registered);
        else
            EXPECT_EQ(id, CALLABLE_SCRIPT_EXECUTE);
        CompiledGameInfo_SetFill(nullptr);
        GameFile_Free();
    }
    Builtin_Free();
}
