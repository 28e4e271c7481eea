// The ds_grid container: width x height script values, cell (x, y) at x + y * width.
#pragma once

#include "Files/Base/RValue.h"

#include <cstdint>

// A rectangle of cells, both corners included; empty when x1 > x2 or y1 > y2.
struct SDSGridRange
{
    int x1, y1, x2, y2;
};

class CDS_Grid
{
public:
    CDS_Grid(int width, int height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Releases every cell; makes width x height cells holding the real 0 when both are above 0, else no cells.
    // Negative sizes count as 0.
    void SetSize(int width, int height);
    void Copy(const CDS_Grid* source);
    // Keeps the values that lie inside both the old and the new size.
    void Resize(int width, int height);
    void Clear(const RValue* value);
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    RValue* Cell(int x, int y) { return &m_pCells[x + static_cast<int64_t>(y) * m_width]; }
    // A single-cell operation; a position outside the grid prints the writing message (grid id in it).
    void CellOp(int id, int operation, int x, int y, RValue* value);
    // The cells of a rectangle with corners in any order, clipped to the grid.
    SDSGridRange Region(int x1, int y1, int x2, int y2) const;
    // The box around a disk, clipped to the grid; InDisk tells which of its cells the disk covers.
    SDSGridRange DiskBox(double xm, double ym, double r) const;
    static bool InDisk(int x, int y, double xm, double ym, double r);
    void RegionOp(int operation, int x1, int y1, int x2, int y2, RValue* value);
    void DiskOp(int operation, RValue* value, double xm, double ym, double r);
    // Applies the operation from a rectangle of the source grid (which may be this grid) to the cells at (x, y); every
    // source cell is read before any cell is overwritten.
    void GridRegionOp(int operation, CDS_Grid* source, int x1, int y1, int x2, int y2, int x, int y);
    void Shuffle();
    // Orders the rows by the cells of a column; direction +1 ascending, -1 descending.
    void Sort(int column, int direction);
    char* Write() const;
    bool Read(const char* text, bool legacy);
    void Free();

    RValue* m_pCells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
