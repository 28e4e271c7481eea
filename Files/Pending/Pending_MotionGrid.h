#pragma once
// Placeholder for the motion-planning grids until they are built: no grid exists. Every operation by id finds no
// grid and gives its failure value (creation -1, a cell -1, a path search false); the copy into a ds_grid reports
// "Invalid source or destination grid". There is nothing to free.
class CInstance;
class CPath;

void MPGrid_FreeAll();

int Motion_GridCreate(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
void Motion_GridDestroy(int id);
void Motion_GridClearAll(int id);
void Motion_GridClearCell(int id, int column, int row);
void Motion_GridAddCell(int id, int column, int row);
int Motion_GridGetCell(int id, int column, int row);
void Motion_GridClearRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_GridAddRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_GridAddInstance(int id, CInstance* instance, bool precise);
bool Motion_GridPath(int id, CPath* path, int xStart, int yStart, int xGoal, int yGoal, bool allowDiagonal);
void Motion_GridDraw(int id);
bool Motion_GridToDSGrid(int id, int dsGrid);
