// Layer built-ins called as game code calls them, in a played new-format room made by the data-file writer, with the
// debug console and the error output recorded.
#pragma once
#include "Room/RoomFixture.h"

#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Room/LayerDraw.h"
#include "Files/Support/Console.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"

#include <cstdio>
#include <string>
#include <vector>

// One argument: a number or a text.
struct SLayerArg
{
    // The constructors are implicit so that a call can mix numbers and texts in one braced list,
    // as in {"Tiles", 100001}.
    SLayerArg(double v) : real(v) {}
    // Without an int constructor a literal 0 would be ambiguous, as it converts equally well to
    // double and to a null text pointer.
    SLayerArg(int v) : real(v) {}
    SLayerArg(const char* t) : text(t) {}
    double real = 0;
    // Null means that the argument is the number. The pointer is borrowed, so the text must live
    // until the call is done.
    const char* text = nullptr;
};

// What a built-in left in its result.
struct SLayerResult
{
    // Only the field that fits the kind is filled and the others keep their defaults, so a caller
    // that cares must check the kind first.
    RValueKind kind = KIND_UNDEFINED;
    double real = 0;
    std::string text;
    std::vector<double> array;
};

// Enter writes rooms to a data-file image, loads them and plays a copy of room 0, and Call or Real
// then runs a built-in against it. SetUp points the global consoles at the fixture's own text
// buffers, and TearDown must put the old ones back before those buffers die. Debug, LastError and
// Clear read and reset what was recorded.
class LayerBuiltinTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        g_bNewFormatData = true;
        // The id counters start afresh, so the ids given out in a test do not depend on the tests
        // run before it.
        MaxLoadedLayerId = 0;
        LastLayerId = 0;
        TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
        g_bLayerForceDrawDepth = false;
        g_LayerForcedDrawDepth = 0;
        int id;
        // The family stays registered from one test to the next. Looking for one of its names
        // first keeps it from being registered twice.
        if (!Builtin_FindByName("layer_get_id", &id)) InitLayerFunctions();
        m_savedDebug = DebugConsole;
        m_savedError = ErrorConsole;
        m_savedHeadless = g_bErrorsNoMessageBox;
        DebugConsole = &m_debug;
        ErrorConsole = &m_error;
        g_bErrorsNoMessageBox = true;
        g_bErrorAbort = false;
    }
    void TearDown() override
    {
        // m_play is null when a test never entered a room or the load failed. Otherwise the layers
        // are ended first, while the room and its instances still exist.
        if (m_play != nullptr)
        {
            Layer_EndRoom(m_play);
            Instance_DeleteAll();
            delete m_play;
        }
        // The pointer would otherwise go on naming the room just deleted.
        g_CurrentRoom = nullptr;
        g_CurrentRoomIndex = -1;
        Background_FreeAll();
        DebugConsole = m_savedDebug;
        ErrorConsole = m_savedError;
        g_bErrorsNoMessageBox = m_savedHeadless;
        g_bErrorAbort = false;
        g_bErrorOccurred = false;
        // The last error may hold a string, which is released here so that the next test starts
        // without it.
        RValue_Release(&g_LastError);
        LayerTargetRoom = -1;
        TilemapGlobalMask = TILEMAP_DEFAULT_MASK;
        g_bLayerForceDrawDepth = false;
        RoomTest::TearDown();
    }

    // Loads the rooms (and tile sets, new format) and plays room 0: its copy becomes the current room.
    CRoom* Enter(const std::vector<std::optional<SGDRoom>>& rooms,
                 const std::vector<std::optional<SGDBackground>>& backgrounds = {})
    {
        CGameDataWriter writer;
        if (!backgrounds.empty()) GD_WriteBgnd(writer, backgrounds, true);
        GD_WriteRoom(writer, rooms);
        auto bytes = writer.Build();
        // The image is kept in a member because loaded names are texts inside the game data and
        // must outlive this method.
        m_image = std::make_unique<CRoomImage>(writer, std::move(bytes));
        if (!backgrounds.empty())
        {
            // A chunk's size stands in the four bytes before its data, hence the read at - 4. The
            // room chunk below is read the same way.
            const uint32_t at = writer.ChunkDataOffset("BGND");
            Background_FreeAll();
            Background_LoadChunk(m_image->Data() + at, m_image->U32(at - 4), m_image->Data(), m_image->Image().size);
        }
        if (!Room_LoadChunk(m_image->Data() + m_image->RoomAt(), m_image->U32(m_image->RoomAt() - 4), m_image->Image()))
            return nullptr;
        m_play = new CRoom();
        // The played room is a copy, so m_play and Room_Data(0) are two rooms, and a test can
        // change one and look at the other.
        m_play->CopyFrom(Room_Data(0), false, true);
        g_CurrentRoom = m_play;
        g_CurrentRoomIndex = 0;
        Layer_StartRoom(m_play);
        return m_play;
    }

    // A played room with no layers of its own.
    CRoom* EnterBlank()
    {
        SGDRoom r;
        r.name = "rm_blank";
        r.formatLevel = 2;
        return Enter({r});
    }

    // Builds a cell for each argument, invokes the built-in, copies the result into plain C++
    // values and releases every cell, so the caller owns no script values.
    SLayerResult Call(const char* name, const std::vector<SLayerArg>& arguments = {}, CInstance* self = nullptr)
    {
        SLayerResult out;
        std::vector<RValue> args(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            // The cell is made a valid real first, and a text then replaces it.
            args[i].kind = KIND_REAL;
            args[i].flags = 0;
            args[i].val = arguments[i].real;
            if (arguments[i].text != nullptr) RValue_SetString(&args[i], arguments[i].text);
        }
        RValue result;
        result.kind = KIND_REAL;
        result.flags = 0;
        // A built-in that leaves its result alone shows up as -999.
        result.val = -999;
        EXPECT_TRUE(Test_InvokeBuiltin(name, result, args.data(), static_cast<int>(args.size()), self)) << name;
        out.kind = result.Kind();
        if (out.kind == KIND_REAL || out.kind == KIND_BOOL) out.real = result.val;
        if (out.kind == KIND_STRING) out.text = result.pString->m_pText;
        // Only the first row is read, and each cell is taken as a number. An array with no rows
        // gives an empty vector, just as a result that is not an array does.
        if (out.kind == KIND_ARRAY && result.pArray->m_RowCount > 0)
            for (int i = 0; i < result.pArray->m_pRows[0].m_Length; ++i)
                out.array.push_back(result.pArray->m_pRows[0].m_pCells[i].val);
        RValue_Release(&result);
        for (RValue& a : args)
            RValue_Release(&a);
        return out;
    }
    // A result that is neither a real nor a boolean reads as 0 here, so use Call where the kind
    // matters.
    double Real(const char* name, const std::vector<SLayerArg>& arguments = {}) { return Call(name, arguments).real; }

    // Output since the last call of Clear.
    std::string Debug() const { return m_debug.m_Text; }
    // The last error shown; the layer built-ins report none as fatal, so the game goes on after it.
    std::string LastError() const
    {
        EXPECT_FALSE(g_bErrorAbort) << "an error ended the game";
        return g_LastError.Kind() == KIND_STRING ? std::string(g_LastError.pString->m_pText) : std::string();
    }
    void Clear()
    {
        m_debug.m_Text.clear();
        m_error.m_Text.clear();
        RValue_Release(&g_LastError);
        g_bErrorAbort = false;
    }

    CRoom* m_play = nullptr;
    std::unique_ptr<CRoomImage> m_image;
    CConsoleText m_debug, m_error;

private:
    tagIConsole* m_savedDebug = nullptr;
    tagIConsole* m_savedError = nullptr;
    bool m_savedHeadless = false;
};

// A null name leaves the name at the default of SGDLayer.
inline SGDLayer MakeDataLayer(int id, int type, int depth, const char* name)
{
    SGDLayer l;
    if (name != nullptr) l.name = name;
    l.id = id;
    l.type = type;
    l.depth = depth;
    return l;
}
