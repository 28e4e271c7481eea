// A function made inside a function captures the running locals as its scope: the scope lives as long as the
// function does, whatever nothing else holds it, and the function reads the captured variables through it. The game
// makes the function in its create event; the frame's collection runs before the step event calls it.
#include "tests/support/GameHarness.h"

#include "Code/ValueFixture.h"
#include "Files/Base/GarbageCollector.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Base/ScriptRef.h"
#include "Files/Instance/Instance.h"
#include "gamedata/Assembler.h"
#include "gamedata/ScriptWriter.h"
#include "support/SmallGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Slot 0 of a call's locals holds its arguments object: the create event keeps x in slot 1, and the function reads
// slot 1 of its scopes (its first name, x, comes second among the instance names, after f).
constexpr const char* kProgram = R"(
; var x = 42; self.f = function () { return x; }
.code ovl_Object_obj_closure_Create_0 locals=2
    push.d 0
    conv.d.v
    pop.v.v local.arguments
    push.d 42
    conv.d.v
    pop.v.v local.x
    push.i 100000
    conv.i.v
    call @@script_ref@@ 1
    pop.v.v self.f
    exit
; function () { return x; } of the create event
.code ovl_Script_scr_closure entry=body
    exit
body:
    push.v -12.x
    ret.v
; self.r = self.f()
.code ovl_Object_obj_closure_Step_0
    push.v self.f
    push.v self.f
    callv 0
    pop.v.v self.r
    exit
)";

std::vector<uint8_t> ClosureGame(std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.version = 15;
    header.flags |= 0x8000;
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, kProgram, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    GD_WriteObjt(writer, {Test_Object("obj_closure", {{0, 0, 0}, {3, 0, 2}})}, header.version);
    GD_WriteScripts(writer, {SGDScript{"scr_closure", 1}});
    GD_WriteRoom(writer, {Test_LoneInstanceRoom("rm_closure")});
    return writer.Build();
}
} // namespace

TEST(VMClosureScope, TheCapturedScopeOutlivesItsCallAndCollectionsAndIsReadThroughIt)
{
    std::string error;
    std::vector<uint8_t> image = ClosureGame(&error);
    ASSERT_FALSE(image.empty()) << error;
    ErrorCapture errors;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(image, {})) << errors.Text();
    CInstance* self = Instance_Find(100001);
    ASSERT_NE(self, nullptr);
    RValue* f = self->FindVar("f");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Kind(), KIND_OBJECT);
    ASSERT_EQ(f->pObj->m_objectKind, OBJECT_KIND_SCRIPTREF);
    const RValue& scope = static_cast<CScriptRef*>(f->pObj)->m_scope;
    ASSERT_EQ(scope.Kind(), KIND_OBJECT) << "the function lost the locals it was made in";
    TKObjectBase* captured = scope.pObj;

    // Each frame collects before the step event calls the function, and the call makes and frees locals of its own.
    EXPECT_EQ(game.RunFrames(3), 3);
    EXPECT_FALSE(errors.Contains("ERROR")) << errors.Text();
    EXPECT_GE(captured->m_objectTableIndex, 0) << "the captured scope was freed";
    EXPECT_EQ(static_cast<CScriptRef*>(self->FindVar("f")->pObj)->m_scope.pObj, captured);
    const RValue* r = self->FindVar("r");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Kind(), KIND_REAL);
    EXPECT_EQ(r->val, 42);

    // The function holds the scope: without it, nothing does.
    EXPECT_FALSE(GC_Collect(captured));
    RValue held = *f;
    f->kind = KIND_UNDEFINED;
    EXPECT_TRUE(GC_Collect(captured));
    *f = held;
    game.Shutdown();
}
