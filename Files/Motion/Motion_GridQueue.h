// The first-in-first-out ring of cell indices shared by every grid search. Its storage is kept between searches:
// 4096 entries at first use, doubled (keeping the order) whenever an insertion would fill it.
#pragma once

void GridQueue_Clear();
void GridQueue_Push(int cell);
bool GridQueue_Empty();
int GridQueue_Pop();
// The current capacity in entries (0 before the first use).
int GridQueue_Capacity();
