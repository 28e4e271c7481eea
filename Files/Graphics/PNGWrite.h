#pragma once
// Writes a block of 32-bit RGBA pixels (rows of width x 4 bytes, first row at the top) to a PNG file in the save
// area: screen shots, surface, sprite and background saves.

// The name is mapped into the save area (missing folders are made); a name the save area refuses writes nothing.
// True only when the whole file was written.
bool write_png_file(const char* fileName, const unsigned char* pixels, int width, int height);
// The same for the bitmap writer, whose messages differ: an unwritable name is reported on the debug console.
bool PNG_WriteSaveAreaFile(const char* fileName, const unsigned char* pixels, int width, int height, bool bitmapForm);
