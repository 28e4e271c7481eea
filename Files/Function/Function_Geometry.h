// Geometry tests in single precision: the point_in_* and rectangle_in_* built-ins and the point-in-triangle test the
// sprite collision code shares.
#pragma once

// Barycentric test: the vertex (x1, y1) is inside; a triangle whose points lie on one line contains nothing.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

// 0 no overlap, 1 the source rectangle lies wholly inside, 2 partial overlap.
int Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                  float dy2);
int Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                                 float x3, float y3);
int Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);

void Game_RegisterGeometryFunctions();
