/*
 * Keeps the game's paths in a vector of slots, where a path's index is its position. Loading
 * replaces the whole table from the chunk, while adding and duplicating append slots at the end.
 * Deleting empties a slot without removing it, so the indices of the other paths stay valid. The
 * table owns the path objects, and the other functions reach them through Path_Get or the slots,
 * so callers must expect null for an empty slot.
 */
#include "Files/Path/PathTable.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Path/Path.h"
#include "Files/Runner/GameImage.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The pointer is owned but has no destructor behind it: vector growth may copy slots freely, and a
// path is freed only by an explicit delete in Path_FreeAll or Path_Delete.
struct SPathSlot
{
    CPath* path = nullptr;
    std::string name;
};

std::vector<SPathSlot>& Paths()
{
    // The vector is allocated once and not destroyed at exit, so it can still be used while other
    // static objects are being destroyed.
    static auto* paths = new std::vector<SPathSlot>;
    return *paths;
}

// Five 32-bit fields make the 20 bytes, and three floats make the 12 bytes of a point, so point 2
// starts at byte 20 + 24 = 44 of its record.
constexpr uint32_t kRecordHeaderSize = 20;
constexpr uint32_t kPointSize = 12;

float F32At(const uint8_t* p)
{
    const uint32_t bits = GameImage_U32(p);
    float value;
    // Copying the bits gives the float without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The path of a record already checked to fit the image.
CPath* ReadPath(const uint8_t* record)
{
    const uint32_t count = GameImage_U32(record + 16);
    std::vector<SPathPoint> points(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = record + kRecordHeaderSize + kPointSize * i;
        points[i] = {F32At(p), F32At(p + 4), F32At(p + 8)};
    }
    auto* path = new CPath();
    path->Load(static_cast<int32_t>(GameImage_U32(record + 4)), GameImage_U32(record + 8) != 0,
               static_cast<int32_t>(GameImage_U32(record + 12)), points.data(), static_cast<int>(count));
    return path;
}
} // namespace

void Path_InitTable()
{
    Path_FreeAll();
}

void Path_Clear()
{
    Path_FreeAll();
}

void Path_FreeAll()
{
    for (SPathSlot& slot : Paths())
        delete slot.path;
    Paths().clear();
}

bool Path_LoadChunk(const uint8_t* data, uint32_t size, const uint8_t* base, size_t imageSize)
{
    // The old table is dropped before any check, so a failed load does not bring the previous
    // paths back.
    Path_FreeAll();
    if (size < 4) return false;
    const uint32_t count = GameImage_U32(data);
    // Dividing the remaining size avoids overflow in 4 * count; a 12-byte chunk has room for at
    // most 2 offsets.
    if (count > (size - 4) / 4) return false;
    std::vector<SPathSlot>& paths = Paths();
    paths.resize(count);
    const SGameImage image{const_cast<uint8_t*>(base), imageSize};
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = GameImage_U32(data + 4 + 4 * i);
        if (offset == 0) continue;
        // A failure here leaves the slots read so far filled and the remaining ones empty.
        if (!GameImage_Contains(image, offset, kRecordHeaderSize)) return false;
        const uint8_t* record = base + offset;
        const uint64_t points = GameImage_U32(record + 16);
        // The product is formed in 64 bits, because a large point count times 12 could wrap in 32
        // bits and pass the check. ReadPath relies on this check when it allocates and reads the
        // points.
        if (!GameImage_Contains(image, uint64_t{offset} + kRecordHeaderSize, points * kPointSize)) return false;
        paths[i].path = ReadPath(record);
        // A record without a readable name gets an empty one.
        const char* name = GameImage_String(image, GameImage_U32(record));
        paths[i].name = name != nullptr ? name : "";
    }
    return true;
}

CPath* Path_Get(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= Paths().size()) return nullptr;
    return Paths()[static_cast<size_t>(index)].path;
}

int Path_Find(const char* name)
{
    if (name == nullptr) return -1;
    const std::vector<SPathSlot>& paths = Paths();
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i].path != nullptr && paths[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Path_Exists(int index)
{
    return Path_Get(index) != nullptr;
}

int Path_Count()
{
    return static_cast<int>(Paths().size());
}

const char* Path_GetName(int index)
{
    // The text belongs to the slot, so the pointer lasts only until the path is deleted or the
    // table grows or is cleared.
    return Path_Exists(index) ? Paths()[static_cast<size_t>(index)].name.c_str() : "<undefined>";
}

int Path_Add()
{
    std::vector<SPathSlot>& paths = Paths();
    // The size before the append is the new slot's index: with 3 slots the path gets index 3 and
    // the name "__newpath3".
    const int index = static_cast<int>(paths.size());
    paths.push_back({new CPath(), "__newpath" + std::to_string(index)});
    return index;
}

bool Path_Delete(int index)
{
    CPath* path = Path_Get(index);
    if (path == nullptr) return false;
    delete path;
    SPathSlot& slot = Paths()[static_cast<size_t>(index)];
    slot.path = nullptr;
    slot.name.clear();
    return true;
}

int Path_Duplicate(int index)
{
    const CPath* source = Path_Get(index);
    if (source == nullptr) return -1;
    // Growing the table moves the slots but not the path objects, so source stays valid after
    // Path_Add.
    const int copy = Path_Add();
    Path_Get(copy)->Assign(*source);
    return copy;
}

bool Path_Assign(int target, int source)
{
    const CPath* from = Path_Get(source);
    if (from == nullptr || target < 0 || static_cast<size_t>(target) >= Paths().size()) return false;
    // This comes after the check for a missing source, so an empty slot assigned to itself returns
    // false without a report.
    if (target == source)
    {
        Error_ReportWithContext("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    SPathSlot& slot = Paths()[static_cast<size_t>(target)];
    if (slot.path == nullptr) slot.path = new CPath(); // the slot's name stays as it is
    slot.path->Assign(*from);
    return true;
}
