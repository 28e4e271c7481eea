// The current room's eight legacy background slots and eight views, addressed by the array index of the variable
// (background_x[2], view_xview[1]); an index outside 0..7 addresses slot 0. Every field is one kind of value (a flag,
// a rounded integer or a single-precision number), so each kind has one getter and one setter over a field pointer.
#include "Files/Variable/GlobalVariables.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Base/RValue.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Variable/BuiltinVariables.h"

#include <type_traits>

namespace
{
// Background and View both clamp through here, so the room's view array must have at least
// ROOM_BACKGROUND_COUNT entries. With eight slots, index 7 stays 7, while 8 and -1 both become 0.
int Slot(int arrayIndex)
{
    return arrayIndex >= 0 && arrayIndex < ROOM_BACKGROUND_COUNT ? arrayIndex : 0;
}

// The addressed background or view of the current room; null while no room plays (reads give 0, writes do nothing).
SRoomBackground* Background(int arrayIndex)
{
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_pBackgrounds[Slot(arrayIndex)] : nullptr;
}

// Follows the same rule as Background. The stored slot pointer is returned as it is, so callers
// test the result instead of testing g_CurrentRoom, which covers an empty slot as well.
SRoomView* View(int arrayIndex)
{
    return g_CurrentRoom != nullptr ? g_CurrentRoom->m_pViews[Slot(arrayIndex)] : nullptr;
}

// Lets the field templates find their record from its type alone. The choice is made at compile
// time, so the branch with the wrong pointer type is dropped and does not have to compile. Every
// type other than SRoomBackground goes to View, so a further kind of record needs its own branch
// here.
template <typename TRecord> TRecord* Record(int arrayIndex)
{
    if constexpr (std::is_same_v<TRecord, SRoomBackground>)
        return Background(arrayIndex);
    else
        return View(arrayIndex);
}

// The record and field types of a field pointer.
template <typename T> struct SFieldOf;
// Splits a member pointer type into its two halves: for float SRoomBackground::* Record is
// SRoomBackground and Field is float. The primary template has no definition, so using GetField or
// SetField with something that is not a member pointer fails to compile.
template <typename TRecord, typename TField> struct SFieldOf<TField TRecord::*>
{
    using Record = TRecord;
    using Field = TField;
};

// Getters: the field widened to a real.
template <auto Field> bool GetField(CInstance*, int arrayIndex, RValue* out)
{
    using TRecord = typename SFieldOf<decltype(Field)>::Record;
    // The field is a template argument, so every field gets its own function with the plain getter
    // signature the variable table expects, and no field id has to be passed at run time.
    const TRecord* record = Record<TRecord>(arrayIndex);
    // A flag reads as 0 or 1 through the same cast.
    Variable_SetReal(out, record != nullptr ? static_cast<double>(record->*Field) : 0.0);
    return true;
}

// Setters by the kind of the field: flag (rounded > 0), rounded, single. The view rectangle, port and angle also make
// the graphics layer compute its culling rectangle again.
template <auto Field, bool InvalidatesCulling = false> bool SetField(CInstance*, int arrayIndex, RValue* value)
{
    using TRecord = typename SFieldOf<decltype(Field)>::Record;
    using TField = typename SFieldOf<decltype(Field)>::Field;
    // The value is converted before the record is looked up, so the conversion takes place even
    // when no room plays and the result is then dropped.
    TField stored;
    // The exact field type selects the conversion. Assigning 2.6 stores true in a bool field, 2.6
    // in single precision in a float field and 3 in an integer field. A field of some other type,
    // such as double, would fall into the last branch and be rounded.
    if constexpr (std::is_same_v<TField, bool>)
        stored = Variable_Flag(value);
    else if constexpr (std::is_same_v<TField, float>)
        stored = static_cast<float>(Variable_Number(value));
    else
        stored = Variable_Rounded(value);
    if (TRecord* record = Record<TRecord>(arrayIndex)) record->*Field = stored;
    // Runs on every write through such a setter, even when the value is unchanged or no record was
    // found.
    if constexpr (InvalidatesCulling) GR_D3D_InvalidateCullRect();
    return true;
}

// The size of the background resource the slot shows; 0 when the slot shows none.
bool GV_BackgroundWidth(CInstance*, int arrayIndex, RValue* out)
{
    const SRoomBackground* slot = Background(arrayIndex);
    // The order of the tests matters: the slot is checked before its index is read, and the
    // resource is checked before Background_Data is dereferenced below.
    const bool exists = slot != nullptr && Background_Exists(slot->index);
    Variable_SetReal(out, exists ? Background_Data(slot->index)->GetWidth() : 0);
    return true;
}

bool GV_BackgroundHeight(CInstance*, int arrayIndex, RValue* out)
{
    const SRoomBackground* slot = Background(arrayIndex);
    // Guards the lookup in the same order as GV_BackgroundWidth.
    const bool exists = slot != nullptr && Background_Exists(slot->index);
    Variable_SetReal(out, exists ? Background_Data(slot->index)->GetHeight() : 0);
    return true;
}

bool GV_ViewEnabled(CInstance*, int, RValue* out)
{
    // One switch for the whole room, so the array index is ignored; without a room it reads 0.
    Variable_SetReal(out, g_CurrentRoom != nullptr && g_CurrentRoom->m_enableViews ? 1 : 0);
    return true;
}

bool SV_ViewEnabled(CInstance*, int, RValue* value)
{
    const bool enabled = Variable_Flag(value);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->m_enableViews = enabled;
    return true;
}

bool GV_ViewCurrent(CInstance*, int, RValue* out)
{
    // A global rather than a room field, so it can be read while no room plays;
    // Variable_ResetGameState sets it back to 0.
    Variable_SetReal(out, view_current);
    return true;
}
} // namespace

// Ties each script name to the accessors generated for one record field. Adding a plain field
// takes one line here, since the field's type already decides how it is converted.
void Variable_AddBackgroundVariables()
{
    Variable_BuiltIn_Add("background_visible", GetField<&SRoomBackground::visible>,
                         SetField<&SRoomBackground::visible>);
    Variable_BuiltIn_Add("background_foreground", GetField<&SRoomBackground::foreground>,
                         SetField<&SRoomBackground::foreground>);
    Variable_BuiltIn_Add("background_index", GetField<&SRoomBackground::index>, SetField<&SRoomBackground::index>);
    Variable_BuiltIn_Add("background_x", GetField<&SRoomBackground::x>, SetField<&SRoomBackground::x>);
    Variable_BuiltIn_Add("background_y", GetField<&SRoomBackground::y>, SetField<&SRoomBackground::y>);
    // Width and height are registered with a null setter because they are taken from the resource
    // behind background_index; they change when another index is assigned.
    Variable_BuiltIn_Add("background_width", GV_BackgroundWidth, nullptr);
    Variable_BuiltIn_Add("background_height", GV_BackgroundHeight, nullptr);
    Variable_BuiltIn_Add("background_htiled", GetField<&SRoomBackground::htiled>, SetField<&SRoomBackground::htiled>);
    Variable_BuiltIn_Add("background_vtiled", GetField<&SRoomBackground::vtiled>, SetField<&SRoomBackground::vtiled>);
    Variable_BuiltIn_Add("background_xscale", GetField<&SRoomBackground::xscale>, SetField<&SRoomBackground::xscale>);
    Variable_BuiltIn_Add("background_yscale", GetField<&SRoomBackground::yscale>, SetField<&SRoomBackground::yscale>);
    Variable_BuiltIn_Add("background_hspeed", GetField<&SRoomBackground::hspeed>, SetField<&SRoomBackground::hspeed>);
    Variable_BuiltIn_Add("background_vspeed", GetField<&SRoomBackground::vspeed>, SetField<&SRoomBackground::vspeed>);
    Variable_BuiltIn_Add("background_blend", GetField<&SRoomBackground::blend>, SetField<&SRoomBackground::blend>);
    Variable_BuiltIn_Add("background_alpha", GetField<&SRoomBackground::alpha>, SetField<&SRoomBackground::alpha>);
}

void Variable_AddViewVariables()
{
    // This variable and view_current take no array index; the ones after them address one view
    // each.
    Variable_BuiltIn_Add("view_enabled", GV_ViewEnabled, SV_ViewEnabled);
    Variable_BuiltIn_Add("view_current", GV_ViewCurrent, nullptr);
    Variable_BuiltIn_Add("view_visible", GetField<&SRoomView::visible>, SetField<&SRoomView::visible>);
    // The true argument turns on InvalidatesCulling. It must stay on each field that moves, sizes
    // or turns the view or its port, or drawing could go on with a culling rectangle computed from
    // the old values.
    Variable_BuiltIn_Add("view_xview", GetField<&SRoomView::xview>, SetField<&SRoomView::xview, true>);
    Variable_BuiltIn_Add("view_yview", GetField<&SRoomView::yview>, SetField<&SRoomView::yview, true>);
    Variable_BuiltIn_Add("view_wview", GetField<&SRoomView::wview>, SetField<&SRoomView::wview, true>);
    Variable_BuiltIn_Add("view_hview", GetField<&SRoomView::hview>, SetField<&SRoomView::hview, true>);
    Variable_BuiltIn_Add("view_xport", GetField<&SRoomView::xport>, SetField<&SRoomView::xport, true>);
    Variable_BuiltIn_Add("view_yport", GetField<&SRoomView::yport>, SetField<&SRoomView::yport, true>);
    Variable_BuiltIn_Add("view_wport", GetField<&SRoomView::wport>, SetField<&SRoomView::wport, true>);
    Variable_BuiltIn_Add("view_hport", GetField<&SRoomView::hport>, SetField<&SRoomView::hport, true>);
    Variable_BuiltIn_Add("view_angle", GetField<&SRoomView::angle>, SetField<&SRoomView::angle, true>);
    // From here on the setters leave the culling rectangle alone, because borders, speeds, the
    // object, the surface and the camera are not part of the view rectangle, port or angle.
    Variable_BuiltIn_Add("view_hborder", GetField<&SRoomView::hborder>, SetField<&SRoomView::hborder>);
    Variable_BuiltIn_Add("view_vborder", GetField<&SRoomView::vborder>, SetField<&SRoomView::vborder>);
    Variable_BuiltIn_Add("view_hspeed", GetField<&SRoomView::hspeed>, SetField<&SRoomView::hspeed>);
    Variable_BuiltIn_Add("view_vspeed", GetField<&SRoomView::vspeed>, SetField<&SRoomView::vspeed>);
    Variable_BuiltIn_Add("view_object", GetField<&SRoomView::object>, SetField<&SRoomView::object>);
    Variable_BuiltIn_Add("view_surface_id", GetField<&SRoomView::surface>, SetField<&SRoomView::surface>);
    Variable_BuiltIn_Add("view_camera", GetField<&SRoomView::camera>, SetField<&SRoomView::camera>);
}
