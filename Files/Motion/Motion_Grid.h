// Motion grids: a rectangle of equal cells laid over the room, cells marked blocked by cell, rectangle or instance
// shape, and a shortest cell path between two points written into a path. Grids live in one table addressed by id.
#pragma once
#include <cstdint>

class CInstance;
class CPath;

constexpr int GRID_CELL_FREE = 0;
constexpr int GRID_CELL_BLOCKED = -1;
// The largest grid mp_grid_create accepts, in cells.
constexpr int64_t GRID_MAX_CELLS = 16777216;

class CGrid
{
public:
    // Sizes are checked by the table before a grid is made.
    CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    bool Contains(int column, int row) const { return column >= 0 && row >= 0 && column < m_columns && row < m_rows; }
    // Cells are stored column by column.
    int32_t& Cell(int column, int row) { return m_cells[column * m_rows + row]; }

    void Fill(int value);
    // The cells of a rectangle in room pixels, corners in any order, clipped to the grid.
    void FillRectangle(int x1, int y1, int x2, int y2, int value);
    // Blocks the cells under the instance's bounding box, or with precise set only those its mask meets.
    void AddInstance(CInstance* instance, bool precise);
    // Breadth-first search from the start point's cell to the goal point's cell; on success the path becomes the
    // straight open route start, cell centres, goal. False (path untouched) when either point lies outside the grid
    // or on a blocked cell, or no route exists. Every visited cell is free again afterwards.
    bool FindPath(CPath* path, int xStart, int yStart, int xGoal, int yGoal, bool allowDiagonal);
    void Draw();

private:
    // False when the point lies outside the grid or on a blocked cell; else its cell.
    bool OpenCellAt(int x, int y, int* column, int* row);
    void WalkBack(CPath* path, int goal, int start, bool allowDiagonal);
    void ResetVisited();

    int m_left, m_top;
    int m_cellWidth, m_cellHeight;
    int m_columns, m_rows;
    int32_t* m_cells;
    int m_cellCount;
};

int Motion_GridCreate(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
void Motion_GridDestroy(int id);
void Motion_GridClearAll(int id);
void Motion_GridClearCell(int id, int column, int row);
void Motion_GridAddCell(int id, int column, int row);
// The cell value; -1 for an invalid id or a cell outside the grid.
int Motion_GridGetCell(int id, int column, int row);
void Motion_GridClearRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_GridAddRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_GridAddInstance(int id, CInstance* instance, bool precise);
bool Motion_GridPath(int id, CPath* path, int xStart, int yStart, int xGoal, int yGoal, bool allowDiagonal);
// Every cell as a filled rectangle: red when blocked, green when free.
void Motion_GridDraw(int id);
// Copies the cells as reals into a ds_grid of the same size; reports and fails for a bad id or another size.
bool Motion_GridToDSGrid(int id, int dsGrid);
// Destroys every grid and frees the table (shutdown).
void Motion_GridFreeAll();
