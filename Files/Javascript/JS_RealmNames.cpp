/*
 * Fills script objects with names the game already knows: `ov` with built-in functions, global
 * variables and global built-in variables, an instance with the remaining built-in variables, and
 * `resource` with asset names. JS_MakeOvObject runs inside JS_InitGlobal, before `ov` is recorded
 * in g_JSPrototypes; the other two entry points read that table and so belong after the realm
 * set-up. JS_IsGlobalBuiltinVariable splits the built-in variables, so each goes either to `ov` or
 * to the instances.
 */
#include "Files/Background/BackgroundTable.h"
#include "Files/Base/ObjectBase.h"
#include "Files/Code/Builtins.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/Shader.h"
#include "Files/Javascript/JS_GlobalVariables.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_Realm.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Path/PathTable.h"
#include "Files/Room/RoomTable.h"
#include "Files/Script/Script.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/TimeLine/TimeLineTable.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/VariableNames.h"

#include <cstring>

TKObjectBase* JS_MakeOvObject()
{
    // ov is the last object of the global scope chain. Like every plain object it declares at least two members, so
    // the chain's lookups (which pass over objects declaring none) reach its map.
    TKObjectBase* ov = JS_NewObjectWithPrototype(nullptr, "Object");
    for (int index = 0; index < g_BuiltinCount; index++)
    {
        const SBuiltinFunction& entry = g_pBuiltins[index];
        // A name registered twice keeps its first entry, the one calls by name reach.
        if (ov->HasOwnVar(entry.name)) continue;
        JS_SetMemberObject(ov, entry.name, JS_NewBuiltinFunction(entry.function, entry.argCount), JS_ENUMERABLE);
    }
    TKObjectBase* global = JS_GlobalObject();
    for (int slot = 0; slot < Code_Variable_GlobalNameCount(); slot++)
    {
        const char* name = Code_Variable_GetGlobalName(slot);
        // A lookup of `global` is answered by the global object, which comes before `ov` in the
        // scope chain.
        if (name == nullptr || std::strcmp(name, "global") == 0) continue;
        // A declared name that has no cell yet is stored as undefined, so it still resolves
        // through `ov`. The value is taken once, here; a later assignment to the game's variable
        // is not carried over.
        RValue* cell = global != nullptr ? global->FindVar(name) : nullptr;
        RValue undefinedValue;
        undefinedValue.kind = KIND_UNDEFINED;
        JS_SetMember(ov, name, cell != nullptr ? cell : &undefinedValue, JS_ENUMERABLE);
    }
    for (int index = 0; index < BuiltinVariableCount; index++)
    {
        const SBuiltinVariable& variable = BuiltinVariables[index];
        if (!JS_IsGlobalBuiltinVariable(variable.name)) continue;
        // Unlike the variables above, these stay live, since the pair holds a getter and setter
        // rather than a value.
        JS_SetMemberObject(ov, variable.name, JS_MakeAccessorPair(variable.getter, variable.setter), JS_ENUMERABLE);
    }
    return ov;
}

void JS_AddInstanceAccessors(TKObjectBase* instance)
{
    // Without `ov` there is no realm, and the instance is left as it is.
    if (g_JSPrototypes.ov == nullptr) return;
    for (int index = 0; index < BuiltinVariableCount; index++)
    {
        const SBuiltinVariable& variable = BuiltinVariables[index];
        if (JS_IsGlobalBuiltinVariable(variable.name)) continue;
        JS_SetMemberObject(instance, variable.name, JS_MakeAccessorPair(variable.getter, variable.setter),
                           JS_ENUMERABLE);
    }
}

namespace
{
// One kind of resource as three functions. An index below count() is asked for its name only when
// exists() accepts it, which allows for gaps in a table.
struct SResourceKind
{
    int (*count)();
    bool (*exists)(int index);
    const char* (*name)(int index);
};

bool AudioAssetExists(int index)
{
    return Audio_Asset(index) != nullptr;
}

// Gives null for a missing shader, and JS_InitResources skips null names.
const char* ShaderName(int index)
{
    const SShader* shader = Shader_Get(index);
    return shader != nullptr ? shader->name : nullptr;
}
} // namespace

void JS_InitResources()
{
    // The row order decides name clashes: a sprite `door` at index 3 and a room `door` at index 1
    // leave resource.door at 1, as rooms come later.
    static const SResourceKind kKinds[] = {
        {Object_SlotCount, Object_Exists, Object_GetName},
        {Sprite_Count, Sprite_Exists, Sprite_GetName},
        {Sound_Count, Sound_Exists, Sound_GetName},
        {Audio_AssetCount, AudioAssetExists, Audio_GetName},
        {Background_Count, Background_Exists, Background_GetName},
        {Path_Count, Path_Exists, Path_GetName},
        {Font_Count, Font_Exists, Font_GetName},
        {TimeLine_Number, TimeLine_Exists, TimeLine_GetName},
        {Script_GetCount, Script_Exists, Script_GetName},
        {Room_Count, Room_Exists, Room_GetName},
        {Shader_Count, Shader_Exists, ShaderName},
    };
    TKObjectBase* resources = JS_NewObjectWithPrototype(g_JSPrototypes.object, "Object");
    JS_SetMemberObject(JS_GlobalObject(), "resource", resources, JS_ENUMERABLE);
    for (const SResourceKind& kind : kKinds)
    {
        const int count = kind.count();
        for (int index = 0; index < count; index++)
        {
            if (!kind.exists(index)) continue;
            const char* name = kind.name(index);
            // Only the index is stored, not its kind, so the number alone does not tell sprite 0
            // from room 0.
            if (name != nullptr) JS_SetMemberReal(resources, name, index, JS_ENUMERABLE);
        }
    }
}
