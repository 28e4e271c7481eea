// The debug drawing built-ins: the whole world through the engine's callbacks, or the calling instance's body.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Physics/PhysicsDebugRender.h"
#include "Files/Physics/PhysicsWorld_Class.h"

namespace
{
constexpr const char* kNoWorld = "The current room does not have a physics world representation";

CPhysicsWorld* WorldOrReport()
{
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) Error_ReportWithContext(kNoWorld, false);
    return world;
}
} // namespace

TK_BUILTIN(F_PhysicsWorldDrawDebug)
{
    if (CPhysicsWorld* world = WorldOrReport()) world->DrawDebug(TKGU32(args, 0));
}

TK_BUILTIN(F_PhysicsDrawDebug)
{
    if (WorldOrReport() == nullptr) return;
    if (const CPhysicsObject* body = Physics_BodyOf(self)) PhysicsDebug_DrawBody(body);
}
