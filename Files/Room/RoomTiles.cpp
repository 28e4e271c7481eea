/*
 * Edits a room's live legacy tiles and the entry lists behind its resource. Live tiles sit in one
 * growing array; a tile layer is no object but the tiles whose depth compares equal, so layer
 * calls scan the array. Removals go through RemoveTilesIf, and m_lastTile caches the index last
 * found or added. The entry functions leave that array alone: they build a replacement list and
 * swap it in, though new tiles of both kinds draw their ids from g_LastTileId.
 */
#include "Files/Room/Room_Class.h"

#include "Files/Code/CodeList.h"
#include "Files/Code/Event.h"
#include "Files/Room/RoomTable.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kTileGrowth = 10;

struct STileBox
{
    float x1, y1, x2, y2;
};

// A negative scale puts the far edge before the position, so the edges are sorted: x 100, width 32
// and xscale -1 give 68 to 100.
STileBox BoxOf(const SRoomTile& t)
{
    const float xe = t.x + static_cast<float>(t.width) * t.xscale;
    const float ye = t.y + static_cast<float>(t.height) * t.yscale;
    return {std::min(t.x, xe), std::min(t.y, ye), std::max(t.x, xe), std::max(t.y, ye)};
}

bool Covers(const SRoomTile& t, float px, float py)
{
    const STileBox b = BoxOf(t);
    // The far edges are excluded, so of two tiles spanning 0 to 32 and 32 to 64, x 32 belongs only
    // to the second.
    return b.x1 <= px && px < b.x2 && b.y1 <= py && py < b.y2;
}
} // namespace

void CRoom::GrowTiles(int needed)
{
    if (needed <= m_tileCapacity) return;
    // One step is enough because the caller asks for a single tile more than the room holds: with
    // 10 of 10 used, needed is 11 and the capacity becomes 20.
    m_tileCapacity += kTileGrowth;
    MemoryManager::Resize(m_pTiles, sizeof(SRoomTile) * static_cast<size_t>(m_tileCapacity), __FILE__, __LINE__);
}

int CRoom::AddTileRecord(const SRoomTile& record)
{
    // A copy first: the record may be one of this room's tiles, which growing moves.
    const SRoomTile tile = record;
    GrowTiles(m_tileCount + 1);
    const int index = m_tileCount++;
    m_pTiles[index] = tile;
    m_pTiles[index].id = ++g_LastTileId;
    m_lastTile = index;
    return index;
}

int CRoom::FindTile(int id)
{
    // The cached index may be stale after removals or a sort, so both its range and the id are
    // checked before it is used.
    if (m_lastTile >= 0 && m_lastTile < m_tileCount && m_pTiles[m_lastTile].id == id) return m_lastTile;
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].id == id)
        {
            m_lastTile = i;
            return i;
        }
    return -1;
}

// Keeps the tiles the predicate rejects, in their order; an empty array is freed.
template <typename F> static void RemoveTilesIf(CRoom* room, F remove)
{
    // Kept tiles slide down over removed ones, and the predicate runs once per tile in index
    // order, which the counter in DeleteTile relies on.
    int kept = 0;
    for (int i = 0; i < room->m_tileCount; ++i)
        if (!remove(room->m_pTiles[i])) room->m_pTiles[kept++] = room->m_pTiles[i];
    room->m_tileCount = kept;
    if (kept == 0)
    {
        TK_FREE(room->m_pTiles);
        room->m_pTiles = nullptr;
        room->m_tileCapacity = 0;
    }
}

void CRoom::DeleteTile(int index)
{
    if (index < 0 || index >= m_tileCount) return;
    int i = 0;
    RemoveTilesIf(this, [&](const SRoomTile&) { return i++ == index; });
}

void CRoom::SetTileLayerVisible(float depth, bool visible)
{
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == depth) m_pTiles[i].visible = visible;
}

void CRoom::DeleteTileLayer(float depth)
{
    RemoveTilesIf(this, [&](const SRoomTile& t) { return t.depth == depth; });
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy)
{
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == depth)
        {
            m_pTiles[i].x += dx;
            m_pTiles[i].y += dy;
        }
}

int CRoom::FindTileAt(float depth, float px, float py)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < m_tileCount; ++i)
    {
        const SRoomTile& t = m_pTiles[i];
        if (t.depth != depth || !Covers(t, px, py)) continue;
        const STileBox b = BoxOf(t);
        const float dx = (b.x1 + b.x2) / 2.0f - px;
        const float dy = (b.y1 + b.y2) / 2.0f - py;
        const float distance = dx * dx + dy * dy;
        // Squared distances to the box centres are enough for comparing. With boxes 0 to 32 and 16
        // to 48 in x, and equal in y, a point at x 20 is nearer to centre 16 than to centre 32, so
        // the first wins; on a tie the earlier tile stays.
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    m_lastTile = best;
    return best;
}

void CRoom::DeleteTilesAt(float depth, float px, float py)
{
    RemoveTilesIf(this, [&](const SRoomTile& t) { return t.depth == depth && Covers(t, px, py); });
}

// Changes the depth alone and leaves the array order to SortTiles. Tiles moved onto a depth
// already in use merge with that layer.
void CRoom::SetTileLayerDepth(float depth, float newDepth)
{
    for (int i = 0; i < m_tileCount; ++i)
        if (m_pTiles[i].depth == depth) m_pTiles[i].depth = newDepth;
}

void CRoom::SortTiles()
{
    bool ordered = true;
    for (int i = 1; i < m_tileCount && ordered; ++i)
        ordered = m_pTiles[i].depth <= m_pTiles[i - 1].depth;
    if (ordered) return;
    // Insertion sort, largest depth first. The strict comparison keeps equal depths in their
    // order; 10, 30, 20 becomes 30, 10, 20 and then 30, 20, 10.
    for (int i = 1; i < m_tileCount; ++i)
    {
        const SRoomTile tile = m_pTiles[i];
        int j = i;
        while (j > 0 && m_pTiles[j - 1].depth < tile.depth)
        {
            m_pTiles[j] = m_pTiles[j - 1];
            --j;
        }
        m_pTiles[j] = tile;
    }
}

int CRoom::AddInstanceEntry(int objectIndex, float x, float y)
{
    const int32_t count = m_pEntryInstances != nullptr ? m_pEntryInstances->count : 0;
    SRoomEntryList* list = RoomEntryList_CreateWithRecords(count + 1, sizeof(SRoomInstanceRecord));
    for (int32_t i = 0; i < count; ++i)
    {
        // An empty slot stays empty, so every record keeps its position in the new list.
        if (m_pEntryInstances->Records()[i] != nullptr)
            std::memcpy(list->Records()[i], m_pEntryInstances->Records()[i], sizeof(SRoomInstanceRecord));
        else
            list->Records()[i] = nullptr;
    }
    // A list the room does not own is replaced but not freed.
    if (m_ownsEntry || m_ownsEntryLists) RoomEntryList_Free(m_pEntryInstances);
    m_pEntryInstances = list;
    if (!m_ownsEntry) m_ownsEntryLists = true;
    SRoomInstanceRecord r{};
    r.id = ++g_LastInstanceId;
    r.objectIndex = objectIndex;
    // The cast drops the fraction toward zero: 10.7 becomes 10 and -10.7 becomes -10.
    r.x = static_cast<int32_t>(x);
    r.y = static_cast<int32_t>(y);
    r.xscale = 1.0f;
    r.yscale = 1.0f;
    r.colour = 0xFFFFFFFFu;
    r.angle = 0.0f;
    // The code words hold code-list slots, where 0 is a real entry: a slot holding no code is taken instead.
    r.creationCode = Code_CreateFromIndex(-1, 0);
    r.preCreateCode = Code_CreateFromIndex(-1, 0);
    RoomEntry_Write(list->Records()[count], r);
    return r.id;
}

int CRoom::AddTile(int background, int left, int top, int width, int height, float xscale, float yscale, float x,
                   float y, int depth, uint32_t colour)
{
    const int32_t count = m_pEntryTiles != nullptr ? m_pEntryTiles->count : 0;
    SRoomEntryList* list = RoomEntryList_CreateWithRecords(count + 1, sizeof(SRoomTileRecord));
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(list->Records()[i], m_pEntryTiles->Records()[i], sizeof(SRoomTileRecord));
    if (m_ownsEntry || m_ownsEntryLists) RoomEntryList_Free(m_pEntryTiles);
    m_pEntryTiles = list;
    if (!m_ownsEntry) m_ownsEntryLists = true;
    SRoomTileRecord r{};
    r.id = ++g_LastTileId;
    r.background = background;
    r.left = left;
    r.top = top;
    r.width = width;
    r.height = height;
    r.x = static_cast<int32_t>(x);
    r.y = static_cast<int32_t>(y);
    r.depth = depth;
    r.xscale = xscale;
    r.yscale = yscale;
    r.colour = colour;
    RoomEntry_Write(list->Records()[count], r);
    return r.id;
}

void CRoom::ClearInstanceEntries()
{
    if (m_ownsEntry || m_ownsEntryLists) RoomEntryList_Free(m_pEntryInstances);
    m_pEntryInstances = RoomEntryList_Create(0);
    if (!m_ownsEntry) m_ownsEntryLists = true;
}

void CRoom::ClearTileEntries()
{
    if (m_ownsEntry || m_ownsEntryLists) RoomEntryList_Free(m_pEntryTiles);
    m_pEntryTiles = RoomEntryList_Create(0);
    if (!m_ownsEntry) m_ownsEntryLists = true;
}
