// The mp_* built-ins: linear and potential steps and paths of the calling instance, and the motion-planning grids.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Game.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Instance/Instance.h"
#include "Files/Motion/Motion_Planning.h"
#include "Files/Object/InstanceIterator.h"
#include "Files/Path/PathTable.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Run/CollisionQueries.h"

namespace
{
// The unnamed namespace keeps this apart from the helper of the same name in Function_Motion.cpp.
void SetBool(RValue& result, bool value)
{
    Game_SetReal(result, value ? 1.0 : 0.0);
}

// The path of an argument, or null after reporting that it does not exist.
CPath* ExistingPath(RValue* args, int index)
{
    // The report does not replace the check by the caller, which still has to stop on null.
    CPath* path = Path_Get(TKGI32(args, index));
    if (path == nullptr) Error_ReportWithContext("Trying to assign to a non-existing path.", false);
    return path;
}

// mp_linear_step(x, y, step, check all) and mp_linear_step_object(x, y, step, object).
template <bool byObject> TK_BUILTIN(F_LinearStep)
{
    if (self == nullptr) return;
    // The last argument changes meaning with the variant: an object or instance to avoid when
    // byObject is set, otherwise a flag, with all instances as the target.
    const int target = byObject ? TKGI32(args, 3) : TARGET_ALL;
    // The object form has no flag, so checking is not limited to solid instances; the short
    // circuit keeps the target from being read as a boolean. mp_linear_step(100, 50, 4, false)
    // gives TARGET_ALL with checkAll false.
    const bool checkAll = byObject || TKGB(args, 3);
    SetBool(result, Motion_LinearStep(self, target, checkAll, TKGF(args, 0), TKGF(args, 1), TKGF(args, 2)));
}

// Reads its arguments just as F_LinearStep does; only the planner it calls differs.
template <bool byObject> TK_BUILTIN(F_PotentialStep)
{
    if (self == nullptr) return;
    const int target = byObject ? TKGI32(args, 3) : TARGET_ALL;
    const bool checkAll = byObject || TKGB(args, 3);
    SetBool(result, Motion_PotentialStep(self, target, checkAll, TKGF(args, 0), TKGF(args, 1), TKGF(args, 2)));
}

// mp_potential_settings(maximum rotation, rotation step, look-ahead, rotate on the spot)
TK_BUILTIN(F_PotentialSettings)
{
    // The flag is the script's last argument but goes first. No instance is passed, so the
    // settings are not tied to the caller and self is not needed.
    Motion_PotentialSettings(TKGB(args, 3), TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

// mp_linear_path(path, x, y, step, check all) and mp_linear_path_object(path, x, y, step, object).
template <bool byObject> TK_BUILTIN(F_LinearPath)
{
    // The path is looked up before self is tested, so a bad path is reported even when there is no
    // calling instance.
    CPath* path = ExistingPath(args, 0);
    if (path == nullptr || self == nullptr) return;
    // The path in front moves the target or flag from argument 3, as in the step built-ins, to
    // argument 4.
    const int target = byObject ? TKGI32(args, 4) : TARGET_ALL;
    const bool checkAll = byObject || TKGB(args, 4);
    SetBool(result, Motion_LinearPath(self, path, target, checkAll, TKGF(args, 1), TKGF(args, 2), TKGF(args, 3)));
}

// mp_potential_path(path, x, y, step, factor, check all) and mp_potential_path_object(..., object).
template <bool byObject> TK_BUILTIN(F_PotentialPath)
{
    CPath* path = ExistingPath(args, 0);
    if (path == nullptr || self == nullptr) return;
    // The factor takes argument 4, which pushes the target or flag on to argument 5.
    const int target = byObject ? TKGI32(args, 5) : TARGET_ALL;
    const bool checkAll = byObject || TKGB(args, 5);
    SetBool(result, Motion_PotentialPath(self, path, target, checkAll, TKGF(args, 1), TKGF(args, 2), TKGF(args, 3),
                                         TKGF(args, 4)));
}

// Passes the grid's origin, its cell counts and the cell size as six integers in script order. The
// id that comes back is argument 0 of the other grid built-ins.
TK_BUILTIN(F_GridCreate)
{
    Game_SetReal(result, Motion_GridCreate(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3),
                                           TKGI32(args, 4), TKGI32(args, 5)));
}

TK_BUILTIN(F_GridDestroy)
{
    Motion_GridDestroy(TKGI32(args, 0));
}

TK_BUILTIN(F_GridClearAll)
{
    Motion_GridClearAll(TKGI32(args, 0));
}

TK_BUILTIN(F_GridClearCell)
{
    Motion_GridClearCell(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2));
}

// Arguments 1 to 4 are two corners counted in cells, not room coordinates.
TK_BUILTIN(F_GridClearRectangle)
{
    Motion_GridClearRectangle(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4));
}

TK_BUILTIN(F_GridAddCell)
{
    Motion_GridAddCell(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2));
}

TK_BUILTIN(F_GridGetCell)
{
    // The cell's value goes back as the number Motion_GridGetCell returns, not turned into 0 or 1
    // by SetBool.
    Game_SetReal(result, Motion_GridGetCell(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2)));
}

TK_BUILTIN(F_GridAddRectangle)
{
    Motion_GridAddRectangle(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4));
}

// mp_grid_add_instances(grid, target, precise): every live instance of the target blocks the cells under it.
TK_BUILTIN(F_GridAddInstances)
{
    // The grid and the flag are read once, ahead of the loop, as they are the same for each
    // instance.
    const int grid = TKGI32(args, 0);
    const bool precise = TKGB(args, 2);
    // Self and other go to the iterator so that a target keyword can refer to them. Marked and
    // deactivated instances add nothing to the grid.
    for (CInstanceIterator it(TKGI32(args, 1), self, other, false); CInstance* i = it.Get(); it.Next())
        if (!i->m_marked && !i->m_deactivated) Motion_GridAddInstance(grid, i, precise);
}

// mp_grid_path(grid, path, x start, y start, x goal, y goal, allow diagonal): the path is checked first.
TK_BUILTIN(F_GridPath)
{
    // The path is argument 1 here, after the grid. Self is not tested because the search runs
    // between given points on the grid and needs no instance.
    CPath* path = ExistingPath(args, 1);
    if (path == nullptr) return;
    SetBool(result, Motion_GridPath(TKGI32(args, 0), path, TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4),
                                    TKGI32(args, 5), TKGB(args, 6)));
}

TK_BUILTIN(F_GridDraw)
{
    Motion_GridDraw(TKGI32(args, 0));
}

TK_BUILTIN(F_GridToDSGrid)
{
    // The motion-planning grid comes first and the ds_grid that receives its cells second; the two
    // ids belong to different tables.
    Motion_GridToDSGrid(TKGI32(args, 0), TKGI32(args, 1));
}

// The two rows of a pair have the same argument count, because the object form only changes what
// the last argument means. The template value must agree with the name: true reads that argument
// as a target, false as a flag.
const SBuiltinEntry kMotionPlanningBuiltins[] = {
    {"mp_linear_step", F_LinearStep<false>, 4, false},
    {"mp_linear_step_object", F_LinearStep<true>, 4, false},
    {"mp_linear_path", F_LinearPath<false>, 5, true},
    {"mp_linear_path_object", F_LinearPath<true>, 5, true},
    {"mp_potential_settings", F_PotentialSettings, 4, false},
    {"mp_potential_step", F_PotentialStep<false>, 4, false},
    {"mp_potential_step_object", F_PotentialStep<true>, 4, false},
    {"mp_potential_path", F_PotentialPath<false>, 6, true},
    {"mp_potential_path_object", F_PotentialPath<true>, 6, true},
    {"mp_grid_create", F_GridCreate, 6, true},
    {"mp_grid_destroy", F_GridDestroy, 1, true},
    {"mp_grid_clear_all", F_GridClearAll, 1, true},
    {"mp_grid_clear_cell", F_GridClearCell, 3, true},
    {"mp_grid_clear_rectangle", F_GridClearRectangle, 5, true},
    {"mp_grid_add_cell", F_GridAddCell, 3, true},
    {"mp_grid_get_cell", F_GridGetCell, 3, true},
    {"mp_grid_add_rectangle", F_GridAddRectangle, 5, true},
    {"mp_grid_add_instances", F_GridAddInstances, 3, true},
    {"mp_grid_path", F_GridPath, 7, true},
    {"mp_grid_draw", F_GridDraw, 1, true},
    {"mp_grid_to_ds_grid", F_GridToDSGrid, 2, true},
};
} // namespace

void Game_RegisterMotionPlanningFunctions()
{
    // A built-in added above becomes callable through its table row alone; nothing has to change
    // here.
    Builtin_RegisterTable(kMotionPlanningBuiltins);
}
