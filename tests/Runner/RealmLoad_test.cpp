// A game whose header sets the ECMAScript bit gets the realm while its general chunk is read, the "resource" name map
// after the last chunk, and accessor properties on its instances; without the bit none of them exist.
#include "Runner/GameFileFixture.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Instance/Instance.h"
#include "Files/Javascript/JS_Accessors.h"
#include "Files/Javascript/JS_GCRoots.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr uint32_t kFlagECMAScript = 0x8000;

// Objects "obj_a" and "shared" and a room "shared": the room kind comes later, so its index is the one kept.
std::vector<uint8_t> RealmGame(bool ecmaScript)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.roomOrder = {0};
    if (ecmaScript) header.flags |= kFlagECMAScript;
    GD_WriteHeader(writer, header);
    SGDObject first;
    first.name = "obj_a";
    SGDObject second;
    second.name = "shared";
    GD_WriteObjt(writer, {first, second}, header.version);
    SGDRoom room;
    room.name = "shared";
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

class RealmLoad : public testing::Test
{
protected:
    void SetUp() override
    {
        if (Variable_BuiltIn_Count() == 0) Variable_BuiltIn_Init();
        // A game's end frees every object, its global object too: the load starts without one, as a game read after
        // another does, instead of finding one an earlier test sized for its own variables.
        if (g_pGlobalObject != nullptr) TKObjectBase::Free(g_pGlobalObject);
        g_pGlobalObject = nullptr;
    }
    void TearDown() override
    {
        GCRoots_ClearRuntimeReferences();
        ResetLoaderState();
    }
    void Load(bool ecmaScript)
    {
        m_image = std::make_unique<CTestImage>(RealmGame(ecmaScript));
        ResetLoaderState();
        ASSERT_TRUE(LoadBothPasses(*m_image));
    }
    std::unique_ptr<CTestImage> m_image;
};

TEST_F(RealmLoad, ResourceNamesWithTheLaterKindWinning)
{
    Load(true);
    TKObjectBase* global = JS_GlobalObject();
    ASSERT_NE(global, nullptr);
    ASSERT_NE(g_JSPrototypes.ov, nullptr);
    RValue* cell = global->FindVar("resource");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->Kind(), KIND_OBJECT);
    EXPECT_EQ(cell->flags & 7u, JS_ENUMERABLE);
    TKObjectBase* resources = cell->pObj;
    EXPECT_EQ(resources->m_pPrototype, g_JSPrototypes.object);
    ASSERT_TRUE(resources->HasOwnVar("obj_a"));
    EXPECT_EQ(resources->FindVar("obj_a")->val, 0);
    EXPECT_EQ(resources->FindVar("obj_a")->flags & 7u, JS_ENUMERABLE);
    ASSERT_TRUE(resources->HasOwnVar("shared"));
    EXPECT_EQ(resources->FindVar("shared")->val, 0); // the room's index, not the object's 1
}

TEST_F(RealmLoad, InstancesGetAccessorsForTheirOwnBuiltinVariablesOnly)
{
    Load(true);
    auto instance = std::make_unique<CInstance>(3.0f, 4.0f, 100001, 0, false);
    RValue* x = instance->FindVar("x");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(JS_IsAccessorPair(x));
    EXPECT_EQ(x->flags & 7u, JS_ENUMERABLE);
    EXPECT_FALSE(instance->HasOwnVar("room")); // a global built-in variable lives on ov
    RValue read;
    JS_CallGetter(instance.get(), &read, x);
    EXPECT_EQ(read.val, 3);
    RValue_Release(&read);
}

TEST_F(RealmLoad, WithoutTheBitNothingOfTheRealmExists)
{
    Load(false);
    EXPECT_EQ(g_JSPrototypes.ov, nullptr);
    EXPECT_EQ(g_JSPrototypes.object, nullptr);
    EXPECT_EQ(JS_GlobalEnvironment, nullptr);
    TKObjectBase* global = JS_GlobalObject(); // none at all when the image carries no compiled-code data
    EXPECT_TRUE(global == nullptr || !global->HasOwnVar("resource"));
    auto instance = std::make_unique<CInstance>(3.0f, 4.0f, 100001, 0, false);
    EXPECT_FALSE(instance->HasOwnVar("x"));
}
} // namespace
