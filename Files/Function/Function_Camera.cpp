// The camera built-ins: creating, destroying and applying cameras, their matrices, view rectangle, follow settings
// and scripts; and the view_get_* / view_set_* forms of the view variables.
#include "Files/Function/Function_Camera.h"

#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Camera.h"
#include "Files/Variable/BuiltinVariables.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace
{
using TCameraGetter = double (*)(const CCamera&);
using TCameraSetter = void (*)(CCamera&, RValue* args);

// Presets the result to -1 and checks the count; false (after reporting) when it is wrong.
bool CheckCount(RValue& result, const char* name, int argc, int wanted)
{
    // Written before the test, so every early exit in the callers leaves -1 behind without further
    // code.
    Graphics_SetReal(result, -1);
    if (argc == wanted) return true;
    // The script name is put in front of the message, as in "camera_apply() - wrong number of
    // arguments".
    Error_Show((std::string(name) + "() - wrong number of arguments").c_str(), false);
    return false;
}

// The camera of argument 0 after the count check; null (silently) when no camera has the id.
CCamera* CheckedCamera(RValue& result, const char* name, int argc, int wanted, RValue* args)
{
    // The count is checked before argument 0 is read; with argc 0 there would be no argument to
    // read. A wrong count is reported, an unknown id is not, yet both give null here and -1 in
    // result.
    return CheckCount(result, name, argc, wanted) ? g_CameraManager.GetCamera(TKGI32(args, 0)) : nullptr;
}

TK_BUILTIN(F_CameraCreate)
{
    Graphics_SetReal(result, -1);
    if (argc != 0)
    {
        Error_Show("camera_create() - doesn't take any arguments", false);
        return;
    }
    // The camera's id replaces the preset -1 and is what scripts hand to the other camera
    // built-ins.
    Graphics_SetReal(result, g_CameraManager.CreateCamera()->GetID());
}

// Creates a camera and sets its view from 4 required and up to 6 optional arguments. It tests argc
// itself rather than through CheckCount, which accepts only one exact count.
TK_BUILTIN(F_CameraCreateView)
{
    Graphics_SetReal(result, -1);
    if (argc < 4)
    {
        Error_Show("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    // The required values are read before the camera is created; x, y, w and h are needed again
    // below for the centre.
    const float x = TKGF(args, 0), y = TKGF(args, 1), w = TKGF(args, 2), h = TKGF(args, 3);
    CCamera* c = g_CameraManager.CreateCamera();
    c->SetViewX(x);
    c->SetViewY(y);
    c->SetViewWidth(w);
    c->SetViewHeight(h);
    // Optional arguments fill up from the left, each with its own default. With 6 arguments the
    // angle and target come from the script, while both speeds become -1 and both borders 0. To
    // give a border, a script must also give everything before it.
    c->SetViewAngle(argc > 4 ? TKGF(args, 4) : 0.0f);
    c->SetViewTarget(argc > 5 ? TKGI32(args, 5) : -1);
    c->SetViewSpeedX(argc > 6 ? TKGF(args, 6) : -1.0f);
    c->SetViewSpeedY(argc > 7 ? TKGF(args, 7) : -1.0f);
    c->SetViewBorderX(argc > 8 ? TKGF(args, 8) : 0.0f);
    c->SetViewBorderY(argc > 9 ? TKGF(args, 9) : 0.0f);
    // The matrices are built around the centre of the view, not its corner: x 100 with width 640
    // gives 420, and y 50 with height 480 gives 290. This comes after the setters so that the
    // camera already holds its size and angle.
    c->BuildOrthoView(x + w * 0.5f, y + h * 0.5f);
    Graphics_SetReal(result, c->GetID());
}

TK_BUILTIN(F_CameraDestroy)
{
    CCamera* c = CheckedCamera(result, "camera_destroy", argc, 1, args);
    // Result stays at the preset -1 on success too, so a script cannot tell from it whether a
    // camera was destroyed.
    if (c == nullptr) return;
    // The active camera is cleared first, while c is still alive; otherwise the manager could go
    // on naming a camera that is about to be destroyed.
    if (g_CameraManager.GetActiveCamera() == c) g_CameraManager.SetActiveCamera(-1);
    g_CameraManager.DestroyCamera(c->GetID());
}

TK_BUILTIN(F_CameraApply)
{
    // Nothing is written after the check, so result is -1 whether or not a camera was applied.
    if (CCamera* c = CheckedCamera(result, "camera_apply", argc, 1, args)) c->Apply();
}

TK_BUILTIN(F_CameraGetActive)
{
    // Takes no arguments and does not check the count; without an active camera the answer is -1.
    const CCamera* c = g_CameraManager.GetActiveCamera();
    Graphics_SetReal(result, c != nullptr ? c->GetID() : -1);
}

TK_BUILTIN(F_CameraGetDefault)
{
    // The stored id is looked up again at each call, so if the default camera has been destroyed
    // the script gets -1 although g_DefaultCameraId still holds the old id.
    Graphics_SetReal(result, g_CameraManager.GetCamera(g_DefaultCameraId) != nullptr ? g_DefaultCameraId : -1);
}

TK_BUILTIN(F_CameraSetDefault)
{
    const int id = TKGI32(args, 0);
    // An id that names no camera is ignored and the previous default stays. The call reports
    // nothing and does not write result.
    if (g_CameraManager.GetCamera(id) != nullptr) g_DefaultCameraId = id;
}

// The 16 entries of the matrix argument's first row; false after reporting when it is not such an array.
bool ReadMatrixArgument(const char* name, RValue* value, float* out)
{
    // Anything that is not an array becomes null here and so shares the error below with an array
    // that has no rows.
    const CValueArray* array = (value->Kind() == KIND_ARRAY) ? value->pArray : nullptr;
    if (array == nullptr || array->m_RowCount < 1 || array->m_pRows == nullptr)
    {
        Error_ReportWithContext((std::string(name) + "() - array invalid (has it been created properly?)").c_str(),
                                false);
        return false;
    }
    // Only the first row counts; further rows of a two-dimensional array are ignored.
    const SValueArrayRow& row = array->m_pRows[0];
    // The length must be exactly 16, the entries of a 4x4 matrix; 15 and 17 are both refused.
    if (row.m_Length != 16 || row.m_pCells == nullptr)
    {
        Error_ReportWithContext((std::string(name) + "() - must be 16 entries in array").c_str(), false);
        return false;
    }
    // Each cell is converted to float. As the checks come first, out is either filled completely
    // or, on failure, not touched.
    for (int k = 0; k < 16; ++k)
        out[k] = TKGF(row.m_pCells, k);
    return true;
}

TK_BUILTIN(F_CameraSetViewMat)
{
    float m[16];
    CCamera* c = CheckedCamera(result, "camera_set_view_mat", argc, 2, args);
    // The camera is tested first, so with an unknown id the array is not looked at and no array
    // error appears. The uninitialised m is used only after ReadMatrixArgument has returned true
    // and filled all 16 entries.
    if (c != nullptr && ReadMatrixArgument("camera_set_view_mat", &args[1], m)) c->SetViewMat(m);
}

TK_BUILTIN(F_CameraSetProjMat)
{
    float m[16];
    CCamera* c = CheckedCamera(result, "camera_set_proj_mat", argc, 2, args);
    if (c != nullptr && ReadMatrixArgument("camera_set_proj_mat", &args[1], m)) c->SetProjMat(m);
}

// Widens the floats to doubles, which the array builder takes, and replaces the preset -1 in
// result with a 16-entry array, the shape ReadMatrixArgument accepts. A matrix read by a getter
// can thus be passed back to a setter.
void ReturnMatrix(RValue& result, const float* m)
{
    double values[16];
    for (int k = 0; k < 16; ++k)
        values[k] = m[k];
    RValue_MakeRealArray(result, 16, values);
}

TK_BUILTIN(F_CameraGetViewMat)
{
    float m[16];
    // For a wrong count or unknown id the script receives the number -1 instead of an array.
    if (const CCamera* c = CheckedCamera(result, "camera_get_view_mat", argc, 1, args))
    {
        c->GetViewMat(m);
        ReturnMatrix(result, m);
    }
}

TK_BUILTIN(F_CameraGetProjMat)
{
    float m[16];
    if (const CCamera* c = CheckedCamera(result, "camera_get_proj_mat", argc, 1, args))
    {
        c->GetProjMat(m);
        ReturnMatrix(result, m);
    }
}

// Setters and getters of one field or pair, each a row of the table below.
struct SCameraField
{
    const char* name;
    // The exact count, camera id included: camera_set_view_pos takes the id, x and y, so 3.
    int argc;
    // Each row fills one of set and get and leaves the other null; F_CameraField relies on this.
    TCameraSetter set;
    TCameraGetter get;
};

// One function per row of kFields. Row is fixed at compile time, so every instance has its own
// address to register and finds its name, count and action in the table.
template <int Row> TK_BUILTIN(F_CameraField);

// clang-format off
constexpr SCameraField kFields[] = {
    {"camera_set_update_script", 2, [](CCamera& c, RValue* a) { c.SetUpdateScript(TKGI32(a, 1)); }, nullptr},
    {"camera_set_begin_script", 2, [](CCamera& c, RValue* a) { c.SetBeginScript(TKGI32(a, 1)); }, nullptr},
    {"camera_set_end_script", 2, [](CCamera& c, RValue* a) { c.SetEndScript(TKGI32(a, 1)); }, nullptr},
    {"camera_set_view_pos", 3, [](CCamera& c, RValue* a) { c.SetViewX(TKGF(a, 1)); c.SetViewY(TKGF(a, 2)); c.SetDirty(true); }, nullptr},
    {"camera_set_view_size", 3, [](CCamera& c, RValue* a) { c.SetViewWidth(TKGF(a, 1)); c.SetViewHeight(TKGF(a, 2)); c.SetDirty(true); }, nullptr},
    {"camera_set_view_speed", 3, [](CCamera& c, RValue* a) { c.SetViewSpeedX(TKGF(a, 1)); c.SetViewSpeedY(TKGF(a, 2)); }, nullptr},
    {"camera_set_view_border", 3, [](CCamera& c, RValue* a) { c.SetViewBorderX(TKGF(a, 1)); c.SetViewBorderY(TKGF(a, 2)); }, nullptr},
    {"camera_set_view_angle", 2, [](CCamera& c, RValue* a) { c.SetViewAngle(TKGF(a, 1)); c.SetDirty(true); }, nullptr},
    {"camera_set_view_target", 2, [](CCamera& c, RValue* a) { c.SetViewTarget(TKGI32(a, 1)); }, nullptr},
    {"camera_get_update_script", 1, nullptr, [](const CCamera& c) -> double { return c.GetUpdateScript(); }},
    {"camera_get_begin_script", 1, nullptr, [](const CCamera& c) -> double { return c.GetBeginScript(); }},
    {"camera_get_end_script", 1, nullptr, [](const CCamera& c) -> double { return c.GetEndScript(); }},
    {"camera_get_view_x", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewX(); }},
    {"camera_get_view_y", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewY(); }},
    {"camera_get_view_width", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewWidth(); }},
    {"camera_get_view_height", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewHeight(); }},
    {"camera_get_view_speed_x", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewSpeedX(); }},
    {"camera_get_view_speed_y", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewSpeedY(); }},
    {"camera_get_view_border_x", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewBorderX(); }},
    {"camera_get_view_border_y", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewBorderY(); }},
    {"camera_get_view_angle", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewAngle(); }},
    {"camera_get_view_target", 1, nullptr, [](const CCamera& c) -> double { return c.GetViewTarget(); }},
};
// clang-format on

template <int Row> TK_BUILTIN(F_CameraField)
{
    const SCameraField& f = kFields[Row];
    CCamera* c = CheckedCamera(result, f.name, argc, f.argc, args);
    if (c == nullptr) return;
    // A null set means the row is a getter, whose get must then be non-null. Setters leave result
    // at -1. The rows for position, size and angle also call SetDirty(true); those for speed,
    // border, target and scripts do not, so a new setter has to decide which kind it is.
    if (f.set != nullptr)
        f.set(*c, args);
    else
        Graphics_SetReal(result, f.get(*c));
}

// Follows the table by itself, currently 22. The setter count below is a plain number: a new
// setter must go in before the getters and raise it, or the last setter would be registered with
// the getters.
constexpr int kFieldCount = static_cast<int>(std::size(kFields));
// The script and view setters are rows 0 to 8; the getters follow.
constexpr int kFieldSetterCount = 9;

// Registration rows of the fields First, First + 1, ...
template <int First, int... Rows>
constexpr std::array<SBuiltinEntry, sizeof...(Rows)> FieldEntries(std::integer_sequence<int, Rows...>)
{
    // Expands to one entry per value in Rows, each offset by First. With First 9 and Rows 0 to 12
    // it covers rows 9 to 21, starting with camera_get_update_script. The outer two braces belong
    // to std::array and the array inside it, the third to each entry.
    return {{{kFields[First + Rows].name, F_CameraField<First + Rows>, kFields[First + Rows].argc, true}...}};
}

// The fields are split into two tables so that Camera_AddBuiltins can register the matrix getters
// between them.
constexpr auto kFieldSetterBuiltins = FieldEntries<0>(std::make_integer_sequence<int, kFieldSetterCount>());
constexpr auto kFieldGetterBuiltins =
    FieldEntries<kFieldSetterCount>(std::make_integer_sequence<int, kFieldCount - kFieldSetterCount>());

// View built-ins: the view variable of the same name read or written at the view number.
struct SViewField
{
    const char* getter;
    const char* setter;
    // The built-in variable's name, looked up when a script calls the getter or setter.
    const char* variable;
};

// The position of a row here is the Row of its F_ViewGet and F_ViewSet; both tables below are
// generated from this one, so a new view field needs only a new row.
constexpr SViewField kViewFields[] = {
    {"view_get_camera", "view_set_camera", "view_camera"},
    {"view_get_visible", "view_set_visible", "view_visible"},
    {"view_get_xport", "view_set_xport", "view_xport"},
    {"view_get_yport", "view_set_yport", "view_yport"},
    {"view_get_wport", "view_set_wport", "view_wport"},
    {"view_get_hport", "view_set_hport", "view_hport"},
    {"view_get_surface_id", "view_set_surface_id", "view_surface_id"},
};

// Maps the view argument to a slot from 0 to 7. Numbers outside that range fall back to view 0
// instead of failing: 7 stays 7, while 8 and -1 both become 0.
int ViewSlot(RValue* args)
{
    const int v = TKGI32(args, 0);
    return v >= 0 && v < 8 ? v : 0;
}

template <int Row> TK_BUILTIN(F_ViewGet)
{
    const int variable = Variable_BuiltIn_Find(kViewFields[Row].variable);
    // The 0 is the answer if the variable is not found, and must be written before the getter
    // stores the real value. No instance is involved, hence the nullptr.
    Graphics_SetReal(result, 0);
    if (variable >= 0) BuiltinVariables[variable].getter(nullptr, ViewSlot(args), &result);
}

template <int Row> TK_BUILTIN(F_ViewSet)
{
    const int variable = Variable_BuiltIn_Find(kViewFields[Row].variable);
    RValue value;
    value.kind = KIND_REAL;
    // Every value is rounded to a whole number before it is stored. In the default rounding mode
    // ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    value.val = std::nearbyint(TKGR(args, 1));
    // A variable that is unknown or has no setter is skipped silently. The function does not write
    // result in any case.
    if (variable >= 0 && BuiltinVariables[variable].setter != nullptr)
        BuiltinVariables[variable].setter(nullptr, ViewSlot(args), &value);
}

template <int... Rows>
constexpr std::array<SBuiltinEntry, sizeof...(Rows)> ViewGetterEntries(std::integer_sequence<int, Rows...>)
{
    // Getters take the view number alone.
    return {{{kViewFields[Rows].getter, F_ViewGet<Rows>, 1, true}...}};
}

template <int... Rows>
constexpr std::array<SBuiltinEntry, sizeof...(Rows)> ViewSetterEntries(std::integer_sequence<int, Rows...>)
{
    // Setters take the view number and the new value, hence 2.
    return {{{kViewFields[Rows].setter, F_ViewSet<Rows>, 2, true}...}};
}

constexpr int kViewFieldCount = static_cast<int>(std::size(kViewFields));
constexpr auto kViewGetterBuiltins = ViewGetterEntries(std::make_integer_sequence<int, kViewFieldCount>());
constexpr auto kViewSetterBuiltins = ViewSetterEntries(std::make_integer_sequence<int, kViewFieldCount>());
} // namespace

// The 4 for camera_create_view is its minimum; the function itself goes by argc to pick up the
// optional arguments.
const SBuiltinEntry kCameraBuiltins[] = {
    {"camera_create", F_CameraCreate, 0, true},           {"camera_create_view", F_CameraCreateView, 4, true},
    {"camera_destroy", F_CameraDestroy, 1, true},         {"camera_apply", F_CameraApply, 1, true},
    {"camera_get_active", F_CameraGetActive, 0, true},    {"camera_get_default", F_CameraGetDefault, 0, true},
    {"camera_set_default", F_CameraSetDefault, 1, true},  {"camera_set_view_mat", F_CameraSetViewMat, 2, true},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2, true},
};

// Kept apart from the table above only by its place in the registration order, between the field
// setters and the field getters.
const SBuiltinEntry kCameraMatrixBuiltins[] = {
    {"camera_get_view_mat", F_CameraGetViewMat, 1, true},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1, true},
};

// Registers the camera and view built-ins in six tables. The generated ones are std::array
// objects, so their data and size are passed, while the handwritten arrays go in directly.
void Camera_AddBuiltins()
{
    Builtin_RegisterTable(kCameraBuiltins);
    // The script and view setters, then the matrix getters, then the field getters.
    Builtin_RegisterTable(kFieldSetterBuiltins.data(), kFieldSetterBuiltins.size());
    Builtin_RegisterTable(kCameraMatrixBuiltins);
    Builtin_RegisterTable(kFieldGetterBuiltins.data(), kFieldGetterBuiltins.size());
    // The view functions come last, getters before setters, both in the row order of kViewFields.
    Builtin_RegisterTable(kViewGetterBuiltins.data(), kViewGetterBuiltins.size());
    Builtin_RegisterTable(kViewSetterBuiltins.data(), kViewSetterBuiltins.size());
}
