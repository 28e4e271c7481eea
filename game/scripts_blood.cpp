// The platform's blood permission: asked only where the platform has the restricted-profile query; when blood is
// not allowed every blood splat is removed, obj_blood ones first.
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
constexpr int kOsAndroid = 4;
} // namespace

RValue& ovl_Script_scr_check_restricted_profile(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    if (Unit_Equals(Unit_Get(self, BuiltinVar::os_type), kOsAndroid) &&
        !(Unit_Real(Unit_Get(self, BuiltinVar::os_version)) - 18 < -UNIT_EPSILON))
        Unit_Global(Slot::allow_blood) = Call_extension_stubfunc_real(self, other);
    frame.Line(2);
    if (!Unit_True(Unit_Global(Slot::allow_blood)))
    {
        for (CUnitWith w(self, other, Obj::obj_blood); w.Next();)
            Call_instance_destroy(w.Self(), w.Other());
        for (CUnitWith w(self, other, Obj::obj_zombie_blood); w.Next();)
            Call_instance_destroy(w.Self(), w.Other());
    }
    return result;
}
