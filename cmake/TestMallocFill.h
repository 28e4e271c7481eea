// The address checker's fill of new blocks in test programs: every byte 0xFF, for the first MiB of a block. A value
// read before anything wrote it then reads as NaN, -1 or true instead of the checker's usual 0xBE pattern over the
// first 4 KiB, so a test sees an uninitialised read as a plainly wrong value.
#pragma once

#define TK_TEST_MALLOC_FILL "malloc_fill_byte=255:max_malloc_fill_size=1048576"
