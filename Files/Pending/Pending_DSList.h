#pragma once
// Placeholder for ds_list until the containers are built: no list exists, so every lookup fails with the containers'
// report and nothing is appended. The containers replace both with their list lookup and append.

// True when the id names a list; otherwise "Data structure with index does not exist." is reported.
bool DSList_Check(int list);
// Appends a real to the list.
void DSList_AppendReal(int list, double value);
