/*
 * Keeps a grid of room cells and finds shortest routes across it. Filling and instance marking
 * turn room coordinates into clipped cell ranges and write cell values. A search reuses the same
 * cells as its distance map: it floods outwards from the start through the grid queue, walks back
 * from the goal along falling distances, loads the points into the path and then clears the
 * distances. Blocked cells are negative, free ones 0 and reached ones positive, and the search
 * depends on that split.
 */
#include "Files/Motion/Motion_Grid.h"

#include "Files/Graphics/Primitives.h"
#include "Files/Instance/Instance.h"
#include "Files/Motion/Motion_GridQueue.h"
#include "Files/Path/Path.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr float kPathPointSpeed = 100.0f;
constexpr uint32_t kBlockedColour = 255; // red
constexpr uint32_t kFreeColour = 0x8000; // green

// The cell range of two room coordinates along one axis, corners in any order, clipped to 0..count - 1 (integer
// division truncating toward zero). False when the range is empty.
bool CellRange(int64_t a, int64_t b, int64_t origin, int64_t size, int count, int* first, int* last)
{
    // Both ends are inclusive cell indices. Coordinates 40 and 100 with origin 0 and size 32 give
    // cells 1 to 3. When both lie beyond the far edge, hi is clipped below lo and the range is
    // empty, leaving the outputs unset.
    const int64_t lo = std::max<int64_t>((std::min(a, b) - origin) / size, 0);
    const int64_t hi = std::min<int64_t>((std::max(a, b) - origin) / size, count - 1);
    if (hi < lo) return false;
    *first = static_cast<int>(lo);
    *last = static_cast<int>(hi);
    return true;
}
} // namespace

// The trailing parentheses zero the array, so each cell starts as GRID_CELL_FREE. Cell sizes must
// not be 0, since they are used as divisors.
CGrid::CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight)
    : m_left(left), m_top(top), m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_columns(columns), m_rows(rows),
      m_cells(new int32_t[static_cast<size_t>(columns) * static_cast<size_t>(rows)]()), m_cellCount(columns * rows)
{
}

CGrid::~CGrid()
{
    delete[] m_cells;
}

void CGrid::Fill(int value)
{
    std::fill(m_cells, m_cells + m_cellCount, value);
}

void CGrid::FillRectangle(int x1, int y1, int x2, int y2, int value)
{
    int c0, c1, r0, r1;
    if (!CellRange(x1, x2, m_left, m_cellWidth, m_columns, &c0, &c1)) return;
    if (!CellRange(y1, y2, m_top, m_cellHeight, m_rows, &r0, &r1)) return;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
            Cell(c, r) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise)
{
    // The box is brought up to date first, because the cell range is taken straight from it.
    if (instance->m_bboxDirty) instance->ComputeBoundingBox(true);
    const SInstanceBBox& box = instance->m_bbox;
    int c0, c1, r0, r1;
    if (!CellRange(box.left, box.right, m_left, m_cellWidth, m_columns, &c0, &c1)) return;
    if (!CellRange(box.top, box.bottom, m_top, m_cellHeight, m_rows, &r0, &r1)) return;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r)
        {
            int32_t& cell = Cell(c, r);
            if (!precise)
            {
                cell = GRID_CELL_BLOCKED;
                continue;
            }
            // An already blocked cell cannot change, so the mask test is skipped.
            if (cell < 0) continue;
            const float x1 = static_cast<float>(int64_t{m_left} + int64_t{c} * m_cellWidth);
            const float y1 = static_cast<float>(int64_t{m_top} + int64_t{r} * m_cellHeight);
            // The last pixel is inclusive: with left 0 and width 32, column 1 covers 32 to 63 and
            // does not touch column 2.
            const float x2 = static_cast<float>(int64_t{m_left} + int64_t{c + 1} * m_cellWidth - 1);
            const float y2 = static_cast<float>(int64_t{m_top} + int64_t{r + 1} * m_cellHeight - 1);
            if (instance->CollisionRectangle(true, x1, y1, x2, y2)) cell = GRID_CELL_BLOCKED;
        }
}

bool CGrid::OpenCellAt(int x, int y, int* column, int* row)
{
    // The bounds are tested before dividing, because division truncates toward zero and would put
    // a point just left of the grid in column 0. The far edge is exclusive: ten columns of 32 from
    // 0 accept 319 and refuse 320.
    if (x < m_left || int64_t{x} >= int64_t{m_left} + int64_t{m_cellWidth} * m_columns) return false;
    if (y < m_top || int64_t{y} >= int64_t{m_top} + int64_t{m_cellHeight} * m_rows) return false;
    *column = static_cast<int>((int64_t{x} - m_left) / m_cellWidth);
    *row = static_cast<int>((int64_t{y} - m_top) / m_cellHeight);
    return Cell(*column, *row) >= 0;
}

void CGrid::ResetVisited()
{
    // Only distances are positive, so blocked cells keep their mark.
    for (int i = 0; i < m_cellCount; ++i)
        if (m_cells[i] > 0) m_cells[i] = GRID_CELL_FREE;
}

bool CGrid::FindPath(CPath* path, int xStart, int yStart, int xGoal, int yGoal, bool allowDiagonal)
{
    if (path == nullptr) return false;
    // The queue is shared, and a search that stops at its goal can leave cells waiting in it.
    GridQueue_Clear();
    int sc, sr, gc, gr;
    if (!OpenCellAt(xStart, yStart, &sc, &sr) || !OpenCellAt(xGoal, yGoal, &gc, &gr)) return false;
    // A cell number is its index in m_cells, column * m_rows + row; division and remainder by
    // m_rows recover the pair.
    const int start = sc * m_rows + sr, goal = gc * m_rows + gr;
    // Distances start at 1 because 0 means free; a start marked 0 would be entered again.
    m_cells[start] = 1;
    GridQueue_Push(start);
    bool found = false;
    while (!GridQueue_Empty())
    {
        const int cell = GridQueue_Pop();
        if (cell == goal)
        {
            found = true;
            break;
        }
        const int x = cell / m_rows, y = cell % m_rows, next = m_cells[cell] + 1;
        auto open = [this](int c, int r) { return Contains(c, r) && Cell(c, r) == GRID_CELL_FREE; };
        // All eight neighbours are read before any is visited. Visiting writes a distance, so a
        // later read of left or down would find them taken and rule out the diagonal between them.
        const bool left = open(x - 1, y), right = open(x + 1, y), up = open(x, y - 1), down = open(x, y + 1);
        const bool leftDown = open(x - 1, y + 1), leftUp = open(x - 1, y - 1);
        const bool rightDown = open(x + 1, y + 1), rightUp = open(x + 1, y - 1);
        auto visit = [this, next](int c, int r)
        {
            // Marking on push rather than on pop keeps a cell from being queued twice.
            Cell(c, r) = next;
            GridQueue_Push(c * m_rows + r);
        };
        if (left) visit(x - 1, y);
        if (right) visit(x + 1, y);
        if (up) visit(x, y - 1);
        if (down) visit(x, y + 1);
        if (!allowDiagonal) continue;
        // A diagonal step needs both cells beside it free and not yet reached.
        if (leftDown && left && down) visit(x - 1, y + 1);
        if (leftUp && left && up) visit(x - 1, y - 1);
        if (rightDown && right && down) visit(x + 1, y + 1);
        if (rightUp && right && up) visit(x + 1, y - 1);
    }
    if (found)
    {
        std::vector<SPathPoint> points;
        // Points are gathered from goal to start and reversed at the end. The exact goal and start
        // positions stand in for the centres of their cells, so when both share a cell the route
        // is just those two points.
        points.push_back({static_cast<float>(xGoal), static_cast<float>(yGoal), kPathPointSpeed});
        int current = goal;
        while (current != start)
        {
            // Away from the start a distance is at least 2, so wanted is at least 1 and matches
            // neither free nor blocked cells. A goal at 4 leads through 3 and 2 to the start at 1.
            const int x = current / m_rows, y = current % m_rows, wanted = m_cells[current] - 1;
            // The four straight steps come first, so limiting choices to 4 leaves out the
            // diagonals, and straight steps win ties.
            static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
            const int choices = allowDiagonal ? 8 : 4;
            int i = 0;
            for (; i < choices; ++i)
            {
                const int c = x + kSteps[i][0], r = y + kSteps[i][1];
                if (Contains(c, r) && Cell(c, r) == wanted) break;
            }
            if (i == choices) break; // cannot happen: every reached cell has a neighbour one move nearer the start
            current = (x + kSteps[i][0]) * m_rows + (y + kSteps[i][1]);
            if (current == start) break;
            const int c = current / m_rows, r = current % m_rows;
            const float cx = static_cast<float>(m_left) + static_cast<float>(int64_t{c} * m_cellWidth) +
                             static_cast<float>(m_cellWidth / 2);
            const float cy = static_cast<float>(m_top) + static_cast<float>(int64_t{r} * m_cellHeight) +
                             static_cast<float>(m_cellHeight / 2);
            points.push_back({cx, cy, kPathPointSpeed});
        }
        points.push_back({static_cast<float>(xStart), static_cast<float>(yStart), kPathPointSpeed});
        std::reverse(points.begin(), points.end());
        // Straight and open with the new points; the path's precision is kept.
        path->Load(0, false, path->GetPrecision(), points.data(), static_cast<int>(points.size()));
    }
    // Needed after a failed search too, or the leftover distances would look like occupied cells
    // to the next one. The earlier returns happen before any cell is marked.
    ResetVisited();
    return found;
}

void CGrid::Draw()
{
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0; r < m_rows; ++r)
        {
            const uint32_t colour = Cell(c, r) < 0 ? kBlockedColour : kFreeColour;
            const float x1 = static_cast<float>(int64_t{m_left} + int64_t{c} * m_cellWidth);
            const float y1 = static_cast<float>(int64_t{m_top} + int64_t{r} * m_cellHeight);
            // Unlike the mask test, no pixel is taken off here, so neighbouring rectangles share
            // their edge coordinates.
            const float x2 = static_cast<float>(int64_t{m_left} + int64_t{c + 1} * m_cellWidth);
            const float y2 = static_cast<float>(int64_t{m_top} + int64_t{r + 1} * m_cellHeight);
            GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
        }
}
