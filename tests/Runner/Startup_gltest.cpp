#include "tests/Runner/StartupFixture.h"

#include "Files/Variable/WorkingDirectory.h"
#include "Files/Code/Builtins.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/FFShaders.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Object/Object.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Startup.h"
#include "Files/Runner/StartupState.h"
#include "Files/Instance/Instance.h"
#include "MacCompat/MCOpenGLContext.h"
#include "gamedata/ShaderWriter.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs the runner's entry points on a writer-made game with a hidden GL context, capturing the trace console.
class RunnerStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MCOpenGL_CreateHiddenSurface(64, 48, m_surface));
        ASSERT_TRUE(GD_SaveImage(m_dir.File("game.ios"), ParentChildGame()));
        const std::string line = "-game \"" + m_dir.File("game.ios") + "\"";
        Runner_SetStringOption(&g_pszCommandLine, line.c_str());
        // The runner as the program starts it: its first phase pending and no run, whatever an earlier test's run
        // left behind.
        g_StartupState.firstPhasePending = true;
        g_StartupState.runEnded = false;
        g_bRunning = false;
        m_savedTrace = TraceConsole;
        TraceConsole = &m_trace;
    }
    void TearDown() override
    {
        TraceConsole = m_savedTrace;
        m_surface = {};
    }

    // The positions of the lines in the log, in order; fails when one is missing or out of order.
    void ExpectInOrder(const std::vector<std::string>& lines, size_t from = 0)
    {
        size_t at = from;
        for (const std::string& line : lines)
        {
            const size_t found = m_trace.m_Text.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
            at = found + line.size();
        }
    }

    // What the shell does when it starts the game after the splash.
    static void ShellStart()
    {
        g_bRestartPending = false;
        Runner_InitGame();
    }
    // What the shell does when the run ends.
    static void ShellEnd()
    {
        g_bRunning = false;
        Runner_EndGame();
    }

    // The names in the built-in registry, in registration order.
    static std::vector<std::string> RegisteredBuiltins()
    {
        std::vector<std::string> names;
        for (int i = 0; i < g_BuiltinCount; ++i)
            names.emplace_back(g_pBuiltins[i].name);
        return names;
    }
    static int CameraBuiltinCount(const std::vector<std::string>& names)
    {
        int count = 0;
        for (const std::string& name : names)
            if (name.rfind("camera_", 0) == 0 || name.rfind("view_", 0) == 0) ++count;
        return count;
    }

    CTempGameDir m_dir;
    MCHiddenGLSurface m_surface;
    CConsoleText m_trace;
    tagIConsole* m_savedTrace = nullptr;
};
} // namespace

// The load state runs the subsystems and the first phase only; the start state runs the second phase in its fixed
// order, registers the families in theirs, prepares the game and enters the main loop.
TEST_F(RunnerStartup, StartsInOrderAndReachesTheMainLoop)
{
    EmbeddedResources_Init(nullptr);
    {
        CDebugConsoleCapture console;
        Runner_Main();
        // The console starts with the program's banner, the memory in use and the command line it was given.
        EXPECT_EQ(console.m_Text.find("**********************************\n"
                                      "*   Mac Runner version 0.1       *\n"
                                      "**********************************\n"
                                      "MemoryManager allocated: "),
                  0u)
            << console.m_Text.substr(0, 400);
        EXPECT_TRUE(console.Contains("Processing command line -game \"" + m_dir.File("game.ios") + "\"\n"));
        // Then the runner's own banner.
        EXPECT_NE(console.m_Text.find("***************************************\n"
                                      "*    Runner version 1.0 build 9999    *\n"
                                      "*    revision 45024                   *\n"
                                      "***************************************\n"),
                  std::string::npos)
            << console.m_Text.substr(0, 400);
    }
    // The program's own images (the debug font, the particle shapes) are found from the start.
    EXPECT_NE(EmbeddedResources_GetData(0), nullptr);
    EXPECT_GT(EmbeddedResources_GetSize(0), 0);
    EXPECT_NE(InstanceIdHash, nullptr);
    // The window is created with the header's size.
    EXPECT_TRUE(Window_RecordExists());
    EXPECT_EQ(g_WindowRecord.requestedWidth, g_GameHeader.windowWidth);
    EXPECT_EQ(g_WindowRecord.requestedHeight, g_GameHeader.windowHeight);
    g_bWindowRecreate = false;
    EXPECT_FALSE(g_bRunning);
    EXPECT_EQ(m_trace.m_Text.find("Init Graphics\n"), std::string::npos);
    ExpectInOrder({"Create Error Form\n",
                   "Get Resolution\n",
                   "HighScore..",
                   "Game..",
                   "Math..",
                   "Graphic..",
                   "Action..",
                   "File..",
                   "Resource..",
                   "Interaction..",
                   "3D..",
                   "Particle..",
                   "Misc..",
                   "DS..",
                   "Sound..",
                   "Physics..",
                   "Gamepad..",
                   "Buffers..",
                   "Networking..",
                   "Shaders..",
                   "Tamrik..",
                   "Fini\n",
                   "Create Window\n"});

    // The first phase finds the game file, looks for the options beside it, reads the file and its header chunks.
    const std::string game = m_dir.File("game.ios");
    ExpectInOrder({"RunnerLoadGame: " + game + "\n", "RunnerLoadGame() - " + game + "\n",
                   "TKG Game launching. Game file: " + game + "\n",
                   "Checking if INIFile exists at " + m_dir.File("options.ini") + "\n", "Reading File " + game + "\n",
                   "IFF wad found\n", "Get Resolution\n", "Get Header Information\n", "ID_STRG\n", "Create Window\n"});
    EXPECT_EQ(m_trace.m_Text.find("INIFile " + m_dir.File("options.ini") + " Exists"), std::string::npos);

    const size_t secondPhase = m_trace.m_Text.size();
    ShellStart();
    ExpectInOrder({"Create Error Form\n",
                   "Init Graphics\n",
                   "GR_D3D_Init()\n",
                   "Background_InitTextures()\n",
                   "Sprite_InitTextures()\n",
                   "Font_InitTextures()\n",
                   "IO Init\n",
                   "Process Messages\n",
                   "Splash!\n",
                   "Start Frame\n",
                   "Part Create Textures\n",
                   "Debug Init Remote Interface\n",
                   "VM Init\n",
                   "Create Score Form\n",
                   "Create Load Form\n",
                   "Do The Work\n",
                   "LoadGameData()\n",
                   "PrepareGame()\n",
                   "Extension_Prepare() \n",
                   "Code_Constant_Prepare() \n",
                   "Script_Prepare() \n",
                   "TimeLine_Prepare() \n",
                   "Object_Prepare() \n",
                   "Preparing 2 objects:\n",
                   "\tObjects 0: obj_parent\n",
                   "\tObjects 1: obj_child\n",
                   "Room_Prepare() \n",
                   "Sound_Prepare() \n",
                   "InitGraphics() \n",
                   "Finished PrepareGame() \n",
                   "Run_Start\n"},
                  secondPhase);
    // The second phase reads every chunk of the file.
    ExpectInOrder({"LoadGameData()\n", "initialise everything!\n", "Process Chunk: GEN8   ", "PrepareGame()\n"},
                  secondPhase);
    // The second phase does not read the header again.
    EXPECT_EQ(m_trace.m_Text.find("Get Resolution\n", secondPhase), std::string::npos);
    EXPECT_TRUE(g_bRunning);
    EXPECT_EQ(Object_Data(1)->m_pParent, Object_Data(0));

    EXPECT_NE(WorkingDirectory, nullptr);
    ASSERT_GT(Room_Count(), 0);
    ShellEnd();
    EXPECT_FALSE(Object_Exists(0));
    // The rooms were read from the game image the end frees: none is left, nor a room being played.
    EXPECT_EQ(Room_Count(), 0);
    EXPECT_EQ(g_CurrentRoom, nullptr);
    EXPECT_EQ(g_GameFile.image, nullptr);
    EXPECT_FALSE(Window_RecordExists());
    EXPECT_TRUE(g_bWindowRecreate);
    EXPECT_EQ(WorkingDirectory, nullptr) << "the next game load takes its own game's folder";
}

// After a run ends with a restart pending, the next start reads the game again and runs it as cleanly as the first,
// with the same built-ins (the cameras' among them) in the same places.
TEST_F(RunnerStartup, SecondRunAfterARestart)
{
    Runner_Main();
    ShellStart();
    ASSERT_TRUE(g_bRunning);
    const std::vector<std::string> firstRegistry = RegisteredBuiltins();
    EXPECT_EQ(CameraBuiltinCount(firstRegistry), 47);
    g_bRestartPending = true; // as the restart request leaves it
    ShellEnd();
    ASSERT_FALSE(Object_Exists(1));

    const size_t second = m_trace.m_Text.size();
    ShellStart();
    EXPECT_TRUE(g_bRunning);
    const std::vector<std::string> secondRegistry = RegisteredBuiltins();
    EXPECT_EQ(CameraBuiltinCount(secondRegistry), 47);
    EXPECT_EQ(secondRegistry, firstRegistry);
    EXPECT_EQ(Object_Find("obj_child"), 1);
    EXPECT_EQ(Object_Data(1)->m_pParent, Object_Data(0));
    EXPECT_NE(Object_Data(1)->FindEvent(EV_STEP, 0), nullptr);
    ExpectInOrder({"Get Resolution\n", "Fini\n", "Init Graphics\n", "Finished PrepareGame() \n", "Run_Start\n"},
                  second);
    ShellEnd();
}

// The view and GUI settings a run changed are back to their defaults when the game is read again.
TEST_F(RunnerStartup, ViewAndGUISettingsDoNotOutliveARun)
{
    Runner_Main();
    ShellStart();
    ASSERT_TRUE(g_bRunning);
    GUI_SetSize(320, 200);
    GUI_SetMaximise(true, 2.0f, 3.0f, 4.0f, 5.0f);
    GR_View_SetPortScale(0.5f, 0.25f);
    g_bDrawingGUI = true;
    g_bRestartPending = true;
    ShellEnd();

    ShellStart();
    ASSERT_TRUE(g_bRunning);
    int w = 0, h = 0;
    GUI_GetSize(&w, &h);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    float sx = 0, sy = 0;
    GR_View_GetPortScale(&sx, &sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_FALSE(g_bDrawingGUI);
    // Maximise is off: the GUI transform is the one of the default settings.
    float m[16], inverse[16], scale[2], offset[2];
    GUI_ComputeTransform(m, inverse, &scale[0], &scale[1], &offset[0], &offset[1]);
    GUI_ResetSettings();
    float expected[16], expectedScale[2], expectedOffset[2];
    GUI_ComputeTransform(expected, inverse, &expectedScale[0], &expectedScale[1], &expectedOffset[0],
                         &expectedOffset[1]);
    EXPECT_EQ(std::vector<float>(m, m + 16), std::vector<float>(expected, expected + 16));
    EXPECT_EQ(std::vector<float>(scale, scale + 2), std::vector<float>(expectedScale, expectedScale + 2));
    EXPECT_EQ(std::vector<float>(offset, offset + 2), std::vector<float>(expectedOffset, expectedOffset + 2));
    ShellEnd();
}

// The game's own shader programs are deleted at the end of a run too, so runs in one context do not pile them up, and
// their records go with the game file their names point into.
TEST_F(RunnerStartup, GameShaderProgramsAreFreedAtTheEnd)
{
    CGameDataWriter writer;
    WriteStartupHeader(writer);
    SGDShader white;
    white.name = "white";
    white.sources[2] = "attribute vec3 in_Position;\nvoid main() { gl_Position = vec4(in_Position, 1.0); }\n";
    white.sources[3] = "void main() { gl_FragColor = vec4(1.0); }\n";
    white.attributes = {"in_Position"};
    GD_WriteShdr(writer, {white});
    ASSERT_TRUE(GD_SaveImage(m_dir.File("game.ios"), writer.Build()));

    Runner_Main();
    ShellStart();
    ASSERT_TRUE(g_bRunning);
    ASSERT_NE(Shader_Get(0), nullptr);
    const int entry = Shader_Get(0)->program;
    ASSERT_NE(Shader_GetProgram(entry), nullptr);
    const GLuint program = static_cast<GLuint>(Shader_GetProgram(entry)->program);
    EXPECT_TRUE(glIsProgram(program));
    const int count = ShaderManager_ProgramCount();
    g_bRestartPending = true;
    ShellEnd();
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_EQ(Shader_GetProgram(entry), nullptr);
    EXPECT_EQ(Shader_Count(), 0);

    ShellStart();
    ASSERT_TRUE(g_bRunning);
    EXPECT_EQ(ShaderManager_ProgramCount(), count);
    ShellEnd();
}

// The end of a run frees the built-in programs; a run in the same context builds each again when it first draws with
// it, in the entries of the program table the last run freed, and draws with it.
TEST_F(RunnerStartup, BuiltInProgramsAreFreedAtTheEndAndBuiltAgain)
{
    constexpr int kFamilySlots[4] = {4, 4, 16, 4};
    // A red rectangle over the window, drawn with the textured program (on the white texture); true when it reached the
    // window.
    const auto drawRed = []
    {
        if (!Start_Frame()) return false;
        GR_D3D_SetViewport(0, 0, 64, 48);
        GR_D3D_SetView2D(0, 0, 64, 48, 0);
        float identity[16];
        Matrix_BuildIdentity(identity);
        GR_D3D_SetMatrix(MATRIX_WORLD, identity);
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        GR_Draw_SetAlpha(1.0);
        GR_Draw_SetColour(0x0000FF);
        GR_Draw_Rectangle(false, 0, 0, 64, 48);
        GR_Batch_Flush();
        uint8_t px[4] = {};
        glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        End_Frame(false);
        return px[0] == 0xFF && px[1] == 0 && px[2] == 0;
    };
    Runner_Main();
    ShellStart();
    ASSERT_TRUE(g_bRunning);
    EXPECT_TRUE(drawRed());
    const int count = ShaderManager_ProgramCount();
    const int textured = Shader_GetFFProgram(FF_FAMILY_TEXTURED, 0);
    ASSERT_NE(Shader_GetProgram(textured), nullptr);
    const GLuint first = static_cast<GLuint>(Shader_GetProgram(textured)->program);
    g_bRestartPending = true;
    ShellEnd();
    for (int family = 0; family < 4; ++family)
        for (int v = 0; v < kFamilySlots[family]; ++v)
            EXPECT_EQ(Shader_GetFFProgram(family, v), -1) << family << " " << v;
    EXPECT_EQ(Shader_GetProgram(textured), nullptr);
    EXPECT_FALSE(glIsProgram(first));

    ShellStart();
    ASSERT_TRUE(g_bRunning);
    EXPECT_TRUE(drawRed());
    EXPECT_EQ(ShaderManager_ProgramCount(), count);
    EXPECT_EQ(Shader_GetFFProgram(FF_FAMILY_TEXTURED, 0), textured);
    ShellEnd();
}
