/*
 * Implements the ds_grid_* built-ins, mostly as thin wrappers that find a grid by its id and pass
 * the remaining arguments to a CDS_Grid method. Writes share a few helpers that take an operation
 * code, while sums, extremes and value searches walk the cells of an SQueryArea with a visitor.
 * One flag, g_GridChecks, separates validating from release mode: DS_SetGridChecks changes it
 * together with the registry entries of ds_grid_get and ds_grid_set, and the typed entries for
 * compiled code test it on each call that depends on it.
 */
#include "Files/Base/StringValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Data_Structures_Builtins.h"
#include "Files/Support/Console.h"
#include "Files/Support/Support_DSGrid.h"
#include "Files/Support/Support_DSValues.h"

namespace
{

// Release mode turns this off: ds_grid_get and ds_grid_set then skip their reports, and the extreme searches do not
// warn about mixed kinds.
bool g_GridChecks = true;

CDS_Grid* GridArg(RValue* args, int index = 0)
{
    // Null means the missing-structure report has already been made, so callers simply return.
    return DS_Lookup(DS_GridPool(), args, index);
}

void ReadingOutOfBounds(int id, int x, int y, const CDS_Grid* grid)
{
    ErrorConsole->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", id, x, y, grid->m_width,
                         grid->m_height);
}

// The cells a query visits: a region or a disk, column by column.
struct SQueryArea
{
    // Both ends are inclusive: x 1 to 2 and y 0 to 1 visits (1,0), (1,1), (2,0), (2,1). An area
    // with x1 above x2 visits nothing.
    SDSGridRange box;
    bool disk;
    // Centre and radius, read only when disk is true.
    double xm, ym, r;

    // The visitor returns true to go on and false to end the whole walk, not just the current
    // column. Positions go to Cell without a bounds check here, so the box must already lie inside
    // the grid.
    template <typename Visit> void ForEach(CDS_Grid* grid, Visit visit) const
    {
        for (int x = box.x1; x <= box.x2; ++x)
            for (int y = box.y1; y <= box.y2; ++y)
                if (!disk || CDS_Grid::InDisk(x, y, xm, ym, r))
                    if (!visit(x, y, grid->Cell(x, y))) return;
    }
};

SQueryArea RegionArea(CDS_Grid* grid, RValue* args)
{
    // With disk false the three zeros are never read. The corners go through Region first, as
    // ForEach relies on a box that fits the grid.
    return {grid->Region(TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4)), false, 0, 0, 0};
}

SQueryArea DiskArea(CDS_Grid* grid, RValue* args)
{
    // Centre and radius are read as reals, so a disk may be centred between cells.
    double xm = TKGR(args, 1);
    double ym = TKGR(args, 2);
    double r = TKGR(args, 3);
    // The box only limits the loops; InDisk then drops the cells in it that lie outside the disk.
    return {grid->DiskBox(xm, ym, r), true, xm, ym, r};
}

TK_BUILTIN(F_DsGridCreate)
{
    DS_SetReal(result, DS_GridCreate(TKGI32(args, 0), TKGI32(args, 1)));
}

TK_BUILTIN(F_DsGridDestroy)
{
    int32_t id = TKGI32(args, 0);
    // Looked up first so that an id without a grid is reported and never reaches DS_GridDestroy.
    if (DS_GridPool().Get(id) == nullptr) return DS_ReportMissing();
    DS_GridDestroy(id);
}

TK_BUILTIN(F_DsGridCopy)
{
    CDS_Grid* destination = GridArg(args);
    // Returning here keeps a call with two bad ids to a single report, that of the destination.
    if (destination == nullptr) return;
    CDS_Grid* source = GridArg(args, 1);
    if (source != nullptr) destination->Copy(source);
}

TK_BUILTIN(F_DsGridResize)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Resize(TKGI32(args, 1), TKGI32(args, 2));
}

TK_BUILTIN(F_DsGridWidth)
{
    CDS_Grid* grid = GridArg(args);
    // A missing grid is reported and still gives the number 0.
    DS_SetReal(result, grid != nullptr ? grid->m_width : 0);
}

TK_BUILTIN(F_DsGridHeight)
{
    CDS_Grid* grid = GridArg(args);
    DS_SetReal(result, grid != nullptr ? grid->m_height : 0);
}

TK_BUILTIN(F_DsGridClear)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Clear(&args[1]);
}

// Shared by the single-cell writes: x and y are arguments 1 and 2, the value is argument 3. The
// position is passed on unchecked, so the grid's own CellOp has to deal with one outside.
void CellOp(RValue* args, int operation)
{
    int32_t id = TKGI32(args, 0);
    if (CDS_Grid* grid = GridArg(args)) grid->CellOp(id, operation, TKGI32(args, 1), TKGI32(args, 2), &args[3]);
}

TK_BUILTIN(F_DsGridSet)
{
    CellOp(args, DS_CELL_SET);
}

// Release mode: no reports; a missing grid or a position outside it changes nothing.
TK_BUILTIN(F_DsGridSetRelease)
{
    // Asks the pool directly, since GridArg would make the report that release mode leaves out.
    CDS_Grid* grid = DS_GridPool().Get(TKGI32(args, 0));
    int32_t x = TKGI32(args, 1);
    int32_t y = TKGI32(args, 2);
    if (grid != nullptr && grid->Contains(x, y)) DS_StoreValue(grid->Cell(x, y), &args[3]);
}

TK_BUILTIN(F_DsGridSetPre)
{
    CellOp(args, DS_CELL_SET);
    // The result is the value passed in, not one read back from the cell.
    result = args[3];
}

TK_BUILTIN(F_DsGridSetPost)
{
    int32_t id = TKGI32(args, 0);
    CDS_Grid* grid = GridArg(args);
    if (grid == nullptr) return;
    int32_t x = TKGI32(args, 1);
    int32_t y = TKGI32(args, 2);
    // The old value must be copied before CellOp overwrites it: with 5 in the cell and 8 to store,
    // the result is 5 and the cell then holds 8. A position outside leaves the result as it was
    // and still goes on to CellOp.
    if (grid->Contains(x, y)) result = *grid->Cell(x, y);
    grid->CellOp(id, DS_CELL_SET, x, y, &args[3]);
}

TK_BUILTIN(F_DsGridAdd)
{
    CellOp(args, DS_CELL_ADD);
}

TK_BUILTIN(F_DsGridMultiply)
{
    CellOp(args, DS_CELL_MULTIPLY);
}

// Arguments 1 to 4 are the corners, so the value is argument 5.
void RegionOp(RValue* args, int operation)
{
    if (CDS_Grid* grid = GridArg(args))
        grid->RegionOp(operation, TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4), &args[5]);
}

TK_BUILTIN(F_DsGridSetRegion)
{
    RegionOp(args, DS_CELL_SET);
}

TK_BUILTIN(F_DsGridAddRegion)
{
    RegionOp(args, DS_CELL_ADD);
}

TK_BUILTIN(F_DsGridMultiplyRegion)
{
    RegionOp(args, DS_CELL_MULTIPLY);
}

// A disk takes three numbers where a region takes four, which puts the value at argument 4.
void DiskOp(RValue* args, int operation)
{
    if (CDS_Grid* grid = GridArg(args)) grid->DiskOp(operation, &args[4], TKGR(args, 1), TKGR(args, 2), TKGR(args, 3));
}

TK_BUILTIN(F_DsGridSetDisk)
{
    DiskOp(args, DS_CELL_SET);
}

TK_BUILTIN(F_DsGridAddDisk)
{
    DiskOp(args, DS_CELL_ADD);
}

TK_BUILTIN(F_DsGridMultiplyDisk)
{
    DiskOp(args, DS_CELL_MULTIPLY);
}

void GridRegionOp(RValue* args, int operation)
{
    CDS_Grid* grid = GridArg(args);
    // Both grids must be found before anything is changed; a missing target ends the call before
    // the source is looked up.
    if (grid == nullptr) return;
    CDS_Grid* source = GridArg(args, 1);
    if (source == nullptr) return;
    grid->GridRegionOp(operation, source, TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4), TKGI32(args, 5),
                       TKGI32(args, 6), TKGI32(args, 7));
}

TK_BUILTIN(F_DsGridSetGridRegion)
{
    GridRegionOp(args, DS_CELL_SET);
}

TK_BUILTIN(F_DsGridAddGridRegion)
{
    GridRegionOp(args, DS_CELL_ADD);
}

TK_BUILTIN(F_DsGridMultiplyGridRegion)
{
    GridRegionOp(args, DS_CELL_MULTIPLY);
}

TK_BUILTIN(F_DsGridGet)
{
    int32_t id = TKGI32(args, 0);
    CDS_Grid* grid = GridArg(args);
    if (grid == nullptr) return;
    int32_t x = TKGI32(args, 1);
    int32_t y = TKGI32(args, 2);
    if (!grid->Contains(x, y))
    {
        ReadingOutOfBounds(id, x, y, grid);
        // Releasing the result makes an outside read give undefined after the report, the same
        // value as in release mode.
        return RValue_Release(&result);
    }
    result = *grid->Cell(x, y);
}

// Release mode: no reports; a missing grid or a position outside it gives undefined.
TK_BUILTIN(F_DsGridGetRelease)
{
    CDS_Grid* grid = DS_GridPool().Get(TKGI32(args, 0));
    int32_t x = TKGI32(args, 1);
    int32_t y = TKGI32(args, 2);
    if (grid == nullptr || !grid->Contains(x, y)) return RValue_Release(&result);
    result = *grid->Cell(x, y);
}

// With realsOnly, cells of other kinds are skipped and left out of the count: 2, "a", 4 gives the
// sum 6 and the mean 3. The mean needs realsOnly, because n is not counted without it.
void Sum(RValue& result, CDS_Grid* grid, const SQueryArea& area, bool realsOnly, bool mean)
{
    double sum = 0;
    int n = 0;
    area.ForEach(grid,
                 [&](int, int, RValue* cell)
                 {
                     if (!realsOnly)
                     {
                         // Reads the cell as if it were a real argument, so a cell of another kind
                         // goes through that conversion and is not skipped.
                         sum += TKGR(cell, 0);
                     }
                     else if (cell->kind == KIND_REAL)
                     {
                         sum += cell->val;
                         ++n;
                     }
                     return true;
                 });
    // An area without a real cell has the mean 0, which also avoids dividing by zero.
    DS_SetReal(result, mean ? (n > 0 ? sum / n : 0.0) : sum);
}

TK_BUILTIN(F_DsGridGetSum)
{
    // This is the one caller that converts cells; the disk sum and both means take only real
    // cells.
    if (CDS_Grid* grid = GridArg(args)) Sum(result, grid, RegionArea(grid, args), false, false);
}

TK_BUILTIN(F_DsGridGetMean)
{
    if (CDS_Grid* grid = GridArg(args)) Sum(result, grid, RegionArea(grid, args), true, true);
}

TK_BUILTIN(F_DsGridGetDiskSum)
{
    if (CDS_Grid* grid = GridArg(args)) Sum(result, grid, DiskArea(grid, args), true, false);
}

TK_BUILTIN(F_DsGridGetDiskMean)
{
    if (CDS_Grid* grid = GridArg(args)) Sum(result, grid, DiskArea(grid, args), true, true);
}

// The first cell that no later cell beats (sign 1 greatest, -1 smallest); warns once about strings mixed with
// other kinds when the grid checks are on.
void Extreme(RValue& result, CDS_Grid* grid, const SQueryArea& area, int sign, const char* warning)
{
    // Points into the grid and stays null until a first cell is seen; the value is copied out
    // after the walk.
    RValue* best = nullptr;
    bool mixed = false;
    area.ForEach(grid,
                 [&](int, int, RValue* cell)
                 {
                     if (best == nullptr)
                     {
                         best = cell;
                         return true;
                     }
                     // Comparing with the best cell so far is enough: until the first mismatch,
                     // the cells seen are either all strings or all something else, and so is
                     // best.
                     mixed = mixed || ((cell->Kind() == KIND_STRING) != (best->Kind() == KIND_STRING));
                     // The sign turns one test into both searches. For the smallest of 4 and 2,
                     // comparing 2 with 4 is negative, times -1 is positive, so 2 takes over. An
                     // equal cell does not replace the earlier one.
                     if (RValue_Compare(cell, best, g_DsEpsilon) * sign > 0) best = cell;
                     return true;
                 });
    if (mixed && g_GridChecks) ErrorConsole->Output("%s", warning);
    // An area without cells gives undefined.
    if (best == nullptr) return RValue_Release(&result);
    result = *best;
}

constexpr const char* MAX_WARNING =
    "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n";
constexpr const char* MIN_WARNING =
    "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n";
constexpr const char* DISK_MIN_WARNING =
    "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n";

TK_BUILTIN(F_DsGridGetMax)
{
    if (CDS_Grid* grid = GridArg(args)) Extreme(result, grid, RegionArea(grid, args), 1, MAX_WARNING);
}

TK_BUILTIN(F_DsGridGetMin)
{
    if (CDS_Grid* grid = GridArg(args)) Extreme(result, grid, RegionArea(grid, args), -1, MIN_WARNING);
}

TK_BUILTIN(F_DsGridGetDiskMax)
{
    if (CDS_Grid* grid = GridArg(args)) Extreme(result, grid, DiskArea(grid, args), 1, MAX_WARNING);
}

TK_BUILTIN(F_DsGridGetDiskMin)
{
    if (CDS_Grid* grid = GridArg(args)) Extreme(result, grid, DiskArea(grid, args), -1, DISK_MIN_WARNING);
}

// Selects which part of one and the same search a built-in returns, so the x and y forms agree on
// the cell as long as the grid is unchanged.
enum EValueAnswer
{
    ANSWER_EXISTS,
    ANSWER_X,
    ANSWER_Y,
};

// Finds the first match in column order: with matches at (2,0) and (1,3) the answer is x 1, y 3,
// because column 1 is walked before column 2.
void ValueSearch(RValue& result, CDS_Grid* grid, const SQueryArea& area, RValue* value, EValueAnswer answer)
{
    // Stays -1 when nothing matches, which the x and y forms return as it is and the exists form
    // tests for.
    int foundX = -1;
    int foundY = -1;
    area.ForEach(grid,
                 [&](int x, int y, RValue* cell)
                 {
                     // Equality uses the tolerance set by ds_set_precision, not an exact
                     // comparison.
                     if (RValue_Compare(cell, value, g_DsEpsilon) != 0) return true;
                     foundX = x;
                     foundY = y;
                     return false;
                 });
    switch (answer)
    {
        case ANSWER_EXISTS:
            DS_SetReal(result, foundX >= 0 ? 1.0 : 0.0);
            break;
        case ANSWER_X:
            DS_SetReal(result, foundX);
            break;
        case ANSWER_Y:
            DS_SetReal(result, foundY);
            break;
    }
}

TK_BUILTIN(F_DsGridValueExists)
{
    // The value sought follows the four corners.
    if (CDS_Grid* grid = GridArg(args)) ValueSearch(result, grid, RegionArea(grid, args), &args[5], ANSWER_EXISTS);
}

TK_BUILTIN(F_DsGridValueX)
{
    if (CDS_Grid* grid = GridArg(args)) ValueSearch(result, grid, RegionArea(grid, args), &args[5], ANSWER_X);
}

TK_BUILTIN(F_DsGridValueY)
{
    if (CDS_Grid* grid = GridArg(args)) ValueSearch(result, grid, RegionArea(grid, args), &args[5], ANSWER_Y);
}

TK_BUILTIN(F_DsGridValueDiskExists)
{
    // The value sought follows the centre and radius, hence argument 4 here.
    if (CDS_Grid* grid = GridArg(args)) ValueSearch(result, grid, DiskArea(grid, args), &args[4], ANSWER_EXISTS);
}

TK_BUILTIN(F_DsGridValueDiskX)
{
    if (CDS_Grid* grid = GridArg(args)) ValueSearch(result, grid, DiskArea(grid, args), &args[4], ANSWER_X);
}

TK_BUILTIN(F_DsGridValueDiskY)
{
    if (CDS_Grid* grid = GridArg(args)) ValueSearch(result, grid, DiskArea(grid, args), &args[4], ANSWER_Y);
}

TK_BUILTIN(F_DsGridShuffle)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Shuffle();
}

TK_BUILTIN(F_DsGridWrite)
{
    // The text that Write returns is handed over to DS_SetTextResult, which frees it.
    if (CDS_Grid* grid = GridArg(args)) DS_SetTextResult(result, grid->Write());
}

TK_BUILTIN(F_DsGridRead)
{
    if (CDS_Grid* grid = GridArg(args)) grid->Read(TKGS(args, 1), DS_LegacyArg(argc, args));
}

TK_BUILTIN(F_DsGridSort)
{
    // The direction is passed as a sign: true gives 1, false gives -1.
    if (CDS_Grid* grid = GridArg(args)) grid->Sort(TKGI32(args, 1), TKGB(args, 2) ? 1 : -1);
}

} // namespace

// Swapping the registry entries spares the two built-ins a mode test on each call. The flag has to
// change with them, since the typed entries and the mixed-kind warning read it directly.
void DS_SetGridChecks(bool validating)
{
    g_GridChecks = validating;
    Builtin_SetFunction("ds_grid_set", validating ? F_DsGridSet : F_DsGridSetRelease);
    Builtin_SetFunction("ds_grid_get", validating ? F_DsGridGet : F_DsGridGetRelease);
}

bool DS_GridChecksOn()
{
    return g_GridChecks;
}

void F_DsGridSet_Direct(int32_t id, int32_t x, int32_t y, RValue* value)
{
    CDS_Grid* grid = DS_GridPool().Get(id);
    // Release mode stores straight into the cell, with the same test as F_DsGridSetRelease, and
    // never reaches CellOp or a report.
    if (!g_GridChecks)
    {
        if (grid != nullptr && grid->Contains(x, y)) DS_StoreValue(grid->Cell(x, y), value);
        return;
    }
    if (grid == nullptr) return DS_ReportMissing();
    grid->CellOp(id, DS_CELL_SET, x, y, value);
}

// Gives the address of the cell itself, not a copy, so writing through it changes the grid.
// Callers must be ready for null, which validating mode returns for a missing grid.
RValue* F_DsGridGet_Direct(int32_t id, int32_t x, int32_t y)
{
    // What a read that finds no cell gives; made undefined again before each use, in case a caller wrote into it.
    static RValue s_Undefined;
    CDS_Grid* grid = DS_GridPool().Get(id);
    // A hit is the same in both modes; the flag matters only once no cell was found.
    if (grid != nullptr && grid->Contains(x, y)) return grid->Cell(x, y);
    if (g_GridChecks)
    {
        if (grid == nullptr)
        {
            DS_ReportMissing();
            return nullptr;
        }
        ReadingOutOfBounds(id, x, y, grid);
        // The first cell stands in for a position outside. A grid without cells has none to offer
        // and falls through to the undefined value below.
        if (grid->m_pCells != nullptr) return grid->m_pCells;
    }
    // Every miss that gets here shares this one value, so a pointer from an earlier miss is reset
    // by the next one.
    RValue_Release(&s_Undefined);
    return &s_Undefined;
}

// The two conditional entries are settled when the table is initialised, from the flag's starting
// value, which is true. A later DS_SetGridChecks alters the registry and leaves this table
// unchanged.
const SBuiltinEntry kGridBuiltins[] = {
    {"ds_grid_create", F_DsGridCreate, 2, true},
    {"ds_grid_destroy", F_DsGridDestroy, 1, true},
    {"ds_grid_copy", F_DsGridCopy, 2, true},
    {"ds_grid_resize", F_DsGridResize, 3, true},
    {"ds_grid_width", F_DsGridWidth, 1, true},
    {"ds_grid_height", F_DsGridHeight, 1, true},
    {"ds_grid_clear", F_DsGridClear, 2, true},
    {"ds_grid_set", g_GridChecks ? F_DsGridSet : F_DsGridSetRelease, 4, true},
    {"ds_grid_set_pre", F_DsGridSetPre, 4, true},
    {"ds_grid_set_post", F_DsGridSetPost, 4, true},
    {"ds_grid_add", F_DsGridAdd, 4, true},
    {"ds_grid_multiply", F_DsGridMultiply, 4, true},
    {"ds_grid_set_region", F_DsGridSetRegion, 6, true},
    {"ds_grid_add_region", F_DsGridAddRegion, 6, true},
    {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6, true},
    {"ds_grid_set_disk", F_DsGridSetDisk, 5, true},
    {"ds_grid_add_disk", F_DsGridAddDisk, 5, true},
    {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5, true},
    {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8, true},
    {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8, true},
    {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8, true},
    {"ds_grid_get", g_GridChecks ? F_DsGridGet : F_DsGridGetRelease, 3, true},
    {"ds_grid_get_sum", F_DsGridGetSum, 5, true},
    {"ds_grid_get_max", F_DsGridGetMax, 5, true},
    {"ds_grid_get_min", F_DsGridGetMin, 5, true},
    {"ds_grid_get_mean", F_DsGridGetMean, 5, true},
    {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4, true},
    {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4, true},
    {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4, true},
    {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4, true},
    {"ds_grid_value_exists", F_DsGridValueExists, 6, true},
    {"ds_grid_value_x", F_DsGridValueX, 6, true},
    {"ds_grid_value_y", F_DsGridValueY, 6, true},
    {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5, true},
    {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5, true},
    {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5, true},
    {"ds_grid_shuffle", F_DsGridShuffle, 1, true},
    {"ds_grid_write", F_DsGridWrite, 1, true},
    {"ds_grid_read", F_DsGridRead, 2, true},
    {"ds_grid_sort", F_DsGridSort, 3, true},
};

void DS_RegisterGridFunctions()
{
    Builtin_RegisterTable(kGridBuiltins);
}
