/*
 * Keeps a grid's values in one block and runs bulk operations, shuffling, sorting and text
 * conversion on it. SetSize does the sizing for the constructor, Copy, Resize and Read, so one set
 * of limits holds for them. The region and disk operations clip their area to the grid first and
 * then pass one cell at a time to DS_GridCellOp. Shuffle and Sort move values as raw bytes, which
 * is correct only while each value ends up in exactly one cell.
 */
#include "Files/Support/Support_DSGrid.h"

#include "Files/Base/Stream.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Random.h"
#include "Files/Support/Support_DSSlots.h"
#include "Files/Support/Support_DSText.h"
#include "Files/Support/Support_DSValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The grid and column that the row comparison of a sort reads (sorts run on the main thread only).
struct SSortContext
{
    CDS_Grid* grid;
    int column;
    int direction;
};
// qsort hands its comparison no user data, so Sort fills this in just before the call and
// CompareRows reads it. The compared items are row numbers, not cells.
thread_local SSortContext g_SortContext;

int CompareRows(const void* a, const void* b)
{
    const SSortContext& c = g_SortContext;
    int rowA = *static_cast<const int*>(a);
    int rowB = *static_cast<const int*>(b);
    return RValue_Compare(c.grid->Cell(c.column, rowA), c.grid->Cell(c.column, rowB), g_DsEpsilon) * c.direction;
}

void SwapCells(RValue* a, RValue* b)
{
    alignas(RValue) unsigned char held[sizeof(RValue)];
    std::memcpy(held, static_cast<void*>(a), sizeof(RValue));
    std::memcpy(static_cast<void*>(a), static_cast<void*>(b), sizeof(RValue));
    std::memcpy(static_cast<void*>(b), held, sizeof(RValue));
}

} // namespace

CDS_Grid::CDS_Grid(int width, int height)
{
    SetSize(width, height);
}

CDS_Grid::~CDS_Grid()
{
    Free();
}

void CDS_Grid::SetSize(int width, int height)
{
    DSSlots_Free(&m_pCells, static_cast<int>(static_cast<int64_t>(m_width) * m_height));
    width = std::max(width, 0);
    height = std::max(height, 0);
    // In 64 bits 65536 x 65536 is 4294967296; in 32 bits it would wrap to 0. Products above
    // INT32_MAX get no block, which lets the other methods multiply the two sizes as plain int.
    const int64_t cells = static_cast<int64_t>(width) * height;
    if (cells > 0 && cells <= INT32_MAX) m_pCells = DSSlots_New(static_cast<int>(cells));
    // A zero size, an excessive product and a failed allocation all end as a 0 x 0 grid, over
    // which the loops run zero times.
    if (m_pCells == nullptr) width = height = 0;
    m_width = width;
    m_height = height;
}

void CDS_Grid::Copy(const CDS_Grid* source)
{
    if (source == this) return;
    SetSize(source->m_width, source->m_height);
    const int n = m_width * m_height;
    for (int i = 0; i < n; ++i)
        DS_StoreValue(&m_pCells[i], &source->m_pCells[i]);
}

void CDS_Grid::Resize(int width, int height)
{
    RValue* oldCells = m_pCells;
    const int oldWidth = m_width;
    const int oldHeight = m_height;
    // Detached first, because SetSize would otherwise release the values that still have to be
    // copied.
    m_pCells = nullptr;
    m_width = 0;
    m_height = 0;
    SetSize(width, height);
    const int w = std::min(oldWidth, m_width);
    const int h = std::min(oldHeight, m_height);
    // Cell (1, 2) is at index 7 in a grid 3 wide but at 11 in one 5 wide, so the old block is read
    // with oldWidth.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            DS_StoreValue(Cell(x, y), &oldCells[x + y * oldWidth]);
    DSSlots_Free(&oldCells, oldWidth * oldHeight);
}

void CDS_Grid::Clear(const RValue* value)
{
    const int n = m_width * m_height;
    for (int i = 0; i < n; ++i)
        DS_StoreValue(&m_pCells[i], value);
}

void CDS_Grid::CellOp(int id, int operation, int x, int y, RValue* value)
{
    if (!Contains(x, y))
    {
        ErrorConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y, m_width,
                             m_height);
        return;
    }
    DS_GridCellOp(operation, Cell(x, y), value);
}

SDSGridRange CDS_Grid::Region(int x1, int y1, int x2, int y2) const
{
    // An area off the grid comes out empty: with width 10, x from 12 to 15 gives x1 = 12 and x2 =
    // 9.
    return {std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0), std::min(std::max(x1, x2), m_width - 1),
            std::min(std::max(y1, y2), m_height - 1)};
}

SDSGridRange CDS_Grid::DiskBox(double xm, double ym, double r) const
{
    // Clamped in doubles first, so that huge or NaN centres never overflow the conversion.
    auto clampTo = [](double v, int high)
    { return static_cast<int>(std::isnan(v) ? -1.0 : std::clamp(v, -1.0, high + 1.0)); };
    // A NaN bound becomes -1, hence x1 = 0 and x2 = -1, which is an empty box.
    return {std::max(clampTo(std::floor(xm - r), m_width), 0), std::max(clampTo(std::floor(ym - r), m_height), 0),
            std::min(clampTo(std::ceil(xm + r), m_width), m_width - 1),
            std::min(clampTo(std::ceil(ym + r), m_height), m_height - 1)};
}

bool CDS_Grid::InDisk(int x, int y, double xm, double ym, double r)
{
    return (x - xm) * (x - xm) + (y - ym) * (y - ym) <= r * r;
}

void CDS_Grid::RegionOp(int operation, int x1, int y1, int x2, int y2, RValue* value)
{
    SDSGridRange range = Region(x1, y1, x2, y2);
    for (int x = range.x1; x <= range.x2; ++x)
        for (int y = range.y1; y <= range.y2; ++y)
            DS_GridCellOp(operation, Cell(x, y), value);
}

void CDS_Grid::DiskOp(int operation, RValue* value, double xm, double ym, double r)
{
    SDSGridRange box = DiskBox(xm, ym, r);
    for (int x = box.x1; x <= box.x2; ++x)
        for (int y = box.y1; y <= box.y2; ++y)
            if (InDisk(x, y, xm, ym, r)) DS_GridCellOp(operation, Cell(x, y), value);
}

void CDS_Grid::GridRegionOp(int operation, CDS_Grid* source, int x1, int y1, int x2, int y2, int x, int y)
{
    SDSGridRange r = source->Region(x1, y1, x2, y2);
    if (x < 0)
    {
        // Drops source columns that would land left of the target: x = -2 with r.x1 = 3 skips
        // columns 3 and 4, and column 5 lands on column 0.
        r.x1 -= x;
        x = 0;
    }
    if (y < 0)
    {
        r.y1 -= y;
        y = 0;
    }
    const int dx = x - r.x1;
    const int dy = y - r.y1;
    r.x2 = std::min(r.x2, m_width - 1 - dx);
    r.y2 = std::min(r.y2, m_height - 1 - dy);
    if (r.x1 > r.x2 || r.y1 > r.y2) return;
    // Walks against the shift so that overlapping areas of one grid work: moving right by 1 starts
    // at the rightmost column, since starting at the left could spread the first column over the
    // rest. With dx = 0 the row direction does this.
    const int xStep = dx > 0 ? -1 : 1;
    const int yStep = dy > 0 ? -1 : 1;
    const int xFirst = dx > 0 ? r.x2 : r.x1;
    const int yFirst = dy > 0 ? r.y2 : r.y1;
    const int columns = r.x2 - r.x1 + 1;
    const int rows = r.y2 - r.y1 + 1;
    for (int i = 0, sx = xFirst; i < columns; ++i, sx += xStep)
    {
        for (int j = 0, sy = yFirst; j < rows; ++j, sy += yStep)
        {
            if (!source->Contains(sx, sy) || !Contains(sx + dx, sy + dy)) continue;
            DS_GridCellOp(operation, Cell(sx + dx, sy + dy), source->Cell(sx, sy));
        }
    }
}

void CDS_Grid::Shuffle()
{
    const int64_t rounds = 8LL * m_width * m_height;
    for (int64_t i = 0; i < rounds; ++i)
    {
        int xa = Random_Int(m_width);
        int xb = Random_Int(m_width);
        int ya = Random_Int(m_height);
        int yb = Random_Int(m_height);
        if (xa != xb || ya != yb) SwapCells(Cell(xa, ya), Cell(xb, yb));
    }
}

void CDS_Grid::Sort(int column, int direction)
{
    if (column < 0 || column >= m_width || m_height < 2) return;
    // Only row numbers are sorted: column values 30, 10, 20 ascending give order {1, 2, 0}, so old
    // row 1 becomes row 0. Rows that compare equal may come out in any order.
    std::vector<int> order(static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        order[static_cast<size_t>(y)] = y;
    g_SortContext = {this, column, direction};
    std::qsort(order.data(), order.size(), sizeof(int), CompareRows);
    // Rebuild the cells row by row in the new order (raw moves: every value keeps its one reference).
    const size_t n = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    auto* sorted = static_cast<RValue*>(TK_ALLOC(sizeof(RValue) * n));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            std::memcpy(static_cast<void*>(&sorted[x + static_cast<size_t>(y) * m_width]),
                        Cell(x, order[static_cast<size_t>(y)]), sizeof(RValue));
    // Frees the memory without releasing the values, which now live in sorted.
    TK_FREE(m_pCells);
    m_pCells = sorted;
}

char* CDS_Grid::Write() const
{
    CStream stream(0);
    stream.WriteInteger(DS_TEXT_GRID);
    stream.WriteInteger(m_width);
    stream.WriteInteger(m_height);
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y)
            WriteValue(&stream, &m_pCells[x + y * m_width]);
    return DSText_FromStream(&stream);
}

bool CDS_Grid::Read(const char* text, bool legacy)
{
    CStream stream(0);
    if (!DSText_ToStream(text, &stream)) return false;
    int mode = DSText_RecordMode(&stream, DS_TEXT_GRID, legacy);
    if (mode < 0) return false;
    int32_t width = stream.ReadInteger();
    int32_t height = stream.ReadInteger();
    int64_t rest = stream.m_size - stream.m_position;
    // Allows at most one cell per 4 remaining bytes, so 100 bytes admit 25 cells. An oversized
    // claim is refused before SetSize discards the old content.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > rest / 4) return false;
    SetSize(width, height);
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y)
            ReadValue(Cell(x, y), &stream, mode);
    return true;
}

void CDS_Grid::Free()
{
    DSSlots_Free(&m_pCells, m_width * m_height);
    m_width = 0;
    m_height = 0;
}
