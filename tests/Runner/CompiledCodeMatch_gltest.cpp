// Loads of writer-made files with the game's own compiled code installed: a file with a code chunk runs only when each
// entry names the unit at its index and each piece of code the file binds reaches a unit of its calling convention
// (scripts to script units, events, moments, creation and global code to the others). A refused file ends the load
// with the reason on the error console.
#include "support/ConsoleCapture.h"
#include "support/LoaderRun.h"
#include "support/SmallGame.h"

#include "Files/Runner/CompiledGameInfo.h"
#include "game/CompiledGame.h"
#include "gamedata/Assembler.h"
#include "gamedata/GlobWriter.h"
#include "gamedata/ScriptWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct SMatchFile
{
    std::vector<std::string> codes; // the code chunk's entry names, in order
    std::vector<SGDObjectEvent> events;
    std::vector<std::optional<SGDScript>> scripts;
    std::vector<int32_t> glob;
};

// The file: its code entries (each only ends), an object with the events (never placed: nothing runs), the scripts
// and the global code, and an empty room.
std::vector<uint8_t> MatchImage(const SMatchFile& file)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.version = 15;
    GD_WriteHeader(writer, header);
    std::string text;
    for (const std::string& name : file.codes)
        text += ".code " + name + "\n    exit\n";
    SGDAssembly assembly;
    std::string error;
    EXPECT_TRUE(GD_Assemble(writer, text, &assembly, &error)) << error;
    GD_WriteAssembly(writer, assembly);
    if (!file.scripts.empty()) GD_WriteScripts(writer, file.scripts);
    if (!file.glob.empty()) GD_WriteGlob(writer, file.glob);
    GD_WriteObjt(writer, {Test_Object("obj_probe", file.events)}, header.version);
    SGDRoom room;
    room.name = "rm_empty";
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// The names of the program's first n units.
std::vector<std::string> Units(size_t n)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i)
        names.push_back(CompiledGame_Codes()[i].name);
    return names;
}

// The first unit of an object event.
int32_t FirstEventUnit()
{
    for (uint32_t i = 0; i < GAME_CODE_COUNT; ++i)
        if (std::strncmp(CompiledGame_Codes()[i].name, "ovl_Object_", 11) == 0) return static_cast<int32_t>(i);
    return -1;
}

// Loads the file with the game's compiled code, up to the first room's start; true when the game started.
bool LoadWithGameCode(const std::vector<uint8_t>& image)
{
    SLoaderRunSteps steps;
    steps.fill = &CompiledGame_FillWithData;
    steps.loadOnly = true;
    return LoaderRun_With(image.data(), image.size(), steps);
}
} // namespace

TEST(CompiledCodeMatch, FilesWhoseCodeIsNotTheProgramsAreRefused)
{
    const int32_t event = FirstEventUnit();
    ASSERT_GT(event, 0);
    const std::string eventName = CompiledGame_Codes()[event].name;
    std::vector<std::string> tooMany = Units(GAME_CODE_COUNT);
    tooMany.push_back("ovl_Script_scr_extra");
    const struct
    {
        const char* what;
        SMatchFile file;
        std::string reason;
    } cases[] = {
        {"an entry named otherwise",
         {{"ovl_Object_obj_probe_Step_0"}, {{3, 0, 0}}, {}, {}},
         "code entry 0 is \"ovl_Object_obj_probe_Step_0\", the program's unit 0 is \"ovl_Script_scr_os\""},
        {"more entries than units",
         {tooMany, {}, {}, {}},
         "the file has " + std::to_string(GAME_CODE_COUNT + 1) + " code entries, the program " +
             std::to_string(GAME_CODE_COUNT) + " compiled units"},
        {"an event on a script unit",
         {Units(1), {{3, 0, 0}}, {}, {}},
         "an event, a moment or creation code names code 0 (ovl_Script_scr_os), which is a script"},
        {"a script on an event unit",
         {Units(event + 1), {}, {SGDScript{"scr_probe", event}}, {}},
         "script 0 names code " + std::to_string(event) + " (" + eventName + "), which is no script"},
        {"global code on a script unit",
         {Units(1), {}, {}, {0}},
         "global initialisation code names code 0 (ovl_Script_scr_os), which is a script"},
        {"an event beyond the file's code",
         {Units(1), {{3, 0, 5}}, {}, {}},
         "an event, a moment or creation code names code 5, which the file's code chunk lacks"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDebugConsoleCapture errors(ErrorConsole);
        EXPECT_FALSE(LoadWithGameCode(MatchImage(c.file)));
        EXPECT_TRUE(errors.Contains("The game file's code is not this program's: " + c.reason + "\n")) << errors.m_Text;
    }
}

// Entries named as the units they stand for, each bound by its own kind, and global code that names none: the game
// starts on the compiled code.
TEST(CompiledCodeMatch, AFileOfTheProgramsOwnCodeLoads)
{
    const int32_t event = FirstEventUnit();
    ASSERT_GT(event, 0);
    CDebugConsoleCapture errors(ErrorConsole);
    EXPECT_TRUE(LoadWithGameCode(MatchImage({Units(event + 1), {{3, 0, event}}, {SGDScript{"scr_os", 0}}, {-1}})))
        << errors.m_Text;
    EXPECT_FALSE(errors.Contains("not this program's")) << errors.m_Text;
    EXPECT_TRUE(g_bCompiledCodeLinked);
}
