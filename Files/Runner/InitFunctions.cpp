#include "Files/Function/Function_Shader.h"
#include "Files/Runner/Startup.h"

#include "Files/Code/Builtins.h"
#include "Files/Runner/HeaderChunk.h"

#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Gamepad.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_3D.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Collision.h"
#include "Files/Function/Function_Debug.h"
#include "Files/Function/Function_Families.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Tamrik.h"
#include "Files/IO/PushEvents.h"
#include "Files/Command/Command.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Steam/Steam_Functions.h"
#include "Files/Run/HighScore.h"
#include "Files/Networking/Network.h"
#include "Files/Function/Function_Particle.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Room/RoomTable.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Function/Function_VertexFormat.h"
#include "Files/Support/Console.h"

namespace
{
// Room for every family's built-ins (about 2,700 in either format), made before they register.
constexpr int kRegistryRoom = 3000;

struct SFamily
{
    const char* label;
    void (*registrars[5])();
};

// The built-in families in registration order; a later registration of a name is resolved by the registry.
const SFamily kFamilies[] = {
    {"HighScore..", {HighScore_Load}},
    {"Game..", {InitGameFunctions}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {InitGraphicFunctions}},
    {"Action..", {InitActionFunctions}},
    {"File..", {InitFileFunctions}},
    {"Resource..", {InitResourceFunctions}},
    {"Interaction..", {InitInteractionFunctions}},
    {"3D..", {Init3DFunctions}},
    {"Particle..", {InitParticleFunctions}},
    {"Misc..", {InitMiscFunctions}},
    {"DS..", {InitDSFunctions}},
    {"Sound..", {InitSoundFunctions}},
    {"Physics..", {Physics_RegisterBuiltins}},
    {"Gamepad..", {InitGamepadFunctions}},
    {"Buffers..", {Buffer_InitBuiltins, VertexBuffer_InitBuiltins}},
    {"Networking..", {InitNetworkingFunctions}},
    {"Shaders..",
     {Camera_AddBuiltins, InitShaderFunctions, VertexFormat_RegisterBuiltins, InitSteamFunctions,
      InitPushNotificationFunctions}},
    {"Tamrik..", {InitTamrikFunctions, InitWin8Functions, InitLayerFunctions}},
};
// The table and data format the built-ins were last registered for.
int g_RegisteredTable = -1;
bool g_RegisteredNewFormat = false;
} // namespace

void InitOVLFunctions()
{
    // Every load of a game file comes here. A table that already holds this format's built-ins (it is emptied when a
    // game ends) keeps them: registering again would add every name a second time and, load after load, push the
    // ids into the scripts' range.
    if (g_RegisteredTable == Builtin_TableId() && g_RegisteredNewFormat == g_bNewFormatData) return;
    Builtin_Reserve(g_BuiltinCount + kRegistryRoom);
    for (const SFamily& family : kFamilies)
    {
        TraceConsole->Output("%s", family.label);
        for (auto registrar : family.registrars)
            if (registrar != nullptr) registrar();
    }
    TraceConsole->Output("Fini\n");
    g_RegisteredTable = Builtin_TableId();
    g_RegisteredNewFormat = g_bNewFormatData;
}
