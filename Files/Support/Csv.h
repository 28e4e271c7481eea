#pragma once

#include <cstddef>
#include <cstdint>

// Receives what the CSV reader finds: first the grid size, then the text of every field that lies inside the grid.
struct SCsvSink
{
    void* user;
    bool (*create)(void* user, int32_t width, int32_t height);
    bool (*setCell)(void* user, int32_t x, int32_t y, const char* text);
};

// Splits the text (modified in place) into lines and comma-separated fields. The grid is as wide as the first line
// has fields and as high as the text has terminated lines. False when there are no lines or the sink refuses.
bool Csv_Parse(char* text, size_t length, const SCsvSink* sink);

// load_csv: reads the file from the save area, else from the bundle, into a new ds_grid of strings; -1 on failure.
int32_t Support_LoadCSV(const char* name);
