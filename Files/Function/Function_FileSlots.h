#pragma once
// The slot tables of the file built-ins: binary slots and text slots 1 to 31; text slot 0 is the older one-file
// family's stdio file.
#include <cstdint>
#include <cstdio>

struct SFileHandle;

constexpr int FILE_SLOT_COUNT = 32;
constexpr int32_t TEXT_SLOT_FREE = 0;
constexpr int32_t TEXT_SLOT_READ = 1;
constexpr int32_t TEXT_SLOT_WRITE = 2;

struct SFileSlot
{
    char* name = nullptr; // the resolved path, or "FileFromString"
    int32_t mode = 0;     // binary slots: 0 read, 1 write, others read and write back
    SFileHandle* handle = nullptr;
    FILE* stream = nullptr; // text slot 0 only
};

extern SFileSlot g_BinarySlots[FILE_SLOT_COUNT];
extern uint8_t g_BinarySlotOpen[FILE_SLOT_COUNT];
extern SFileSlot g_TextSlots[FILE_SLOT_COUNT];
extern int32_t g_TextSlotState[FILE_SLOT_COUNT];

// Closes the older family's file in text slot 0.
void File_CloseOlderFile();
