#pragma once
// Writes a block of 32-bit RGBA pixels (rows of width x 4 bytes, first row at the top) to a PNG file: screen shots,
// surface, sprite and background saves.

// True only when the whole file was written; missing folders of the path are made.
bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height);
