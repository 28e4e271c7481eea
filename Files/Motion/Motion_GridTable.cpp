// The table of motion grids by id and the operations the mp_grid_* built-ins call.
#include "Files/Code/ErrorReport.h"
#include "Files/Support/Support_DS.h"
#include "Files/Base/DSDebugView.h"
#include "Files/Base/RValue.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Support/Support_DSGrid.h"

#include <cstddef>
#include <vector>

namespace
{
std::vector<CGrid*>& Grids()
{
    // The vector is made at the first call and never deleted, so it stays usable while other
    // static objects are destroyed at exit.
    static auto* grids = new std::vector<CGrid*>;
    return *grids;
}

// Null both for an id outside the table and for a destroyed grid, so callers need a single test.
CGrid* GridOf(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= Grids().size()) return nullptr;
    return Grids()[static_cast<size_t>(id)];
}
} // namespace

// An id is a slot number: the lowest empty slot is reused, otherwise the table grows by one. The
// cell count is multiplied in 64 bits because 65536 columns by 65536 rows would overflow 32 bits
// before the comparison with the limit.
int Motion_GridCreate(int left, int top, int columns, int rows, int cellWidth, int cellHeight)
{
    // A zero cell size would divide by zero, and the cell array must stay a sane size.
    if (cellWidth < 1 || cellHeight < 1 || columns < 1 || rows < 1 || int64_t{columns} * int64_t{rows} > GRID_MAX_CELLS)
    {
        Error_ReportWithContext("mp_grid_create: invalid grid size", false);
        return -1;
    }
    std::vector<CGrid*>& grids = Grids();
    auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
    for (size_t i = 0; i < grids.size(); ++i)
        if (grids[i] == nullptr)
        {
            grids[i] = grid;
            return static_cast<int>(i);
        }
    grids.push_back(grid);
    return static_cast<int>(grids.size() - 1);
}

void Motion_GridDestroy(int id)
{
    CGrid* grid = GridOf(id);
    if (grid == nullptr) return;
    delete grid;
    // The slot is emptied and not erased, because erasing would shift the ids of the later grids.
    // Motion_GridCreate fills it again.
    Grids()[static_cast<size_t>(id)] = nullptr;
}

void Motion_GridClearAll(int id)
{
    if (CGrid* grid = GridOf(id)) grid->Fill(GRID_CELL_FREE);
}

namespace
{
// An unknown grid or a cell outside the grid is ignored without an error, so the two callers below
// need no checks of their own.
void SetCell(int id, int column, int row, int value)
{
    CGrid* grid = GridOf(id);
    if (grid != nullptr && grid->Contains(column, row)) grid->Cell(column, row) = value;
}
} // namespace

void Motion_GridClearCell(int id, int column, int row)
{
    SetCell(id, column, row, GRID_CELL_FREE);
}

void Motion_GridAddCell(int id, int column, int row)
{
    SetCell(id, column, row, GRID_CELL_BLOCKED);
}

// The answer -1 stands for both a missing grid and a cell outside it.
int Motion_GridGetCell(int id, int column, int row)
{
    CGrid* grid = GridOf(id);
    if (grid == nullptr || !grid->Contains(column, row)) return -1;
    return grid->Cell(column, row);
}

void Motion_GridClearRectangle(int id, int x1, int y1, int x2, int y2)
{
    if (CGrid* grid = GridOf(id)) grid->FillRectangle(x1, y1, x2, y2, GRID_CELL_FREE);
}

void Motion_GridAddRectangle(int id, int x1, int y1, int x2, int y2)
{
    if (CGrid* grid = GridOf(id)) grid->FillRectangle(x1, y1, x2, y2, GRID_CELL_BLOCKED);
}

void Motion_GridAddInstance(int id, CInstance* instance, bool precise)
{
    CGrid* grid = GridOf(id);
    if (grid != nullptr && instance != nullptr) grid->AddInstance(instance, precise);
}

bool Motion_GridPath(int id, CPath* path, int xStart, int yStart, int xGoal, int yGoal, bool allowDiagonal)
{
    CGrid* grid = GridOf(id);
    return grid != nullptr && grid->FindPath(path, xStart, yStart, xGoal, yGoal, allowDiagonal);
}

void Motion_GridDraw(int id)
{
    if (CGrid* grid = GridOf(id)) grid->Draw();
}

bool Motion_GridToDSGrid(int id, int dsGrid)
{
    int poolCount = 0;
    CDS_Grid** pool = DS_GetGridPool(&poolCount);
    CGrid* grid = GridOf(id);
    // An id outside the pool becomes null before any indexing, so a bad id, a null slot and a
    // missing motion grid all end in the same error.
    CDS_Grid* target = dsGrid >= 0 && dsGrid < poolCount ? pool[dsGrid] : nullptr;
    if (grid == nullptr || target == nullptr)
    {
        Error_ReportWithContext("Invalid source or destination grid", false);
        return false;
    }
    // Sizes must match exactly, since the copy below addresses the target with the motion grid's
    // own columns and rows. Nothing has been written yet when this fails.
    if (target->m_width != grid->Columns() || target->m_height != grid->Rows())
    {
        Error_ReportWithContext("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return false;
    }
    for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Columns(); ++c)
        {
            RValue value;
            value.kind = KIND_REAL;
            value.val = grid->Cell(c, r);
            DSGrid_SetCell(target, c, r, &value);
        }
    return true;
}

void Motion_GridFreeAll()
{
    // Emptied slots are null, which delete accepts. Clearing the table also ends every id, so the
    // next grid created gets 0 again.
    for (CGrid* grid : Grids())
        delete grid;
    Grids().clear();
    Grids().shrink_to_fit();
}
