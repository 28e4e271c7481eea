/*
 * Turns a found or missing instance into a script value and runs the registrars of the
 * game-control family.
 */
#include "Files/Function/Function_Game.h"

#include "Files/Instance/Instance.h"
#include "Files/Runner/HeaderChunk.h"

void Game_SetInstance(RValue& result, CInstance* instance, double none, bool asReference)
{
    if (!asReference)
    {
        Game_SetReal(result, instance != nullptr ? static_cast<double>(instance->m_id) : none);
        return;
    }
    // The none value plays no part in this form; a missing instance is told apart only by its null
    // pointer.
    result.pObj = instance;
    result.flags = 0;
    result.kind = KIND_OBJECT;
}

bool Game_InstanceReferenceMode()
{
    return g_GameHeader.ecmaScript;
}

void InitGameFunctions()
{
    Game_RegisterInstanceFunctions();
    Game_RegisterActivationFunctions();
    Game_RegisterMotionFunctions();
    Game_RegisterCollisionFunctions();
    Game_RegisterMotionPlanningFunctions();
    Game_RegisterRoomGameFunctions();
}
