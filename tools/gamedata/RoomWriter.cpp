/*
 * Writes the room table and, per room, a fixed run of words followed by the record lists its
 * offsets point to. Lists nest: a layer of type 3 writes its own lists inside the layer list.
 * Labels make this work, as an offset is written first and bound when its data starts. All output
 * goes to one chunk in sequence, so a record must be finished, nested lists included, before the
 * next is bound.
 */
#include "gamedata/RoomWriter.h"

namespace
{
// Keeps an absent text (null offset) apart from an empty one, which still gets a string.
SGDTarget OptionalString(CGameDataWriter& writer, const std::optional<std::string>& text)
{
    return text ? writer.String(*text) : SGDTarget::Null();
}

// A record list {count; offsets}; the write function writes record i at the current position.
template <typename T, typename F>
void WriteList(CGameDataWriter& writer, CGDChunk& chunk, const SGDTarget& label, const std::vector<T>& records, F write)
{
    // The caller writes the label as an offset beforehand. An empty list still writes its count of
    // 0, so that offset has something to point at.
    chunk.Bind(label);
    std::vector<SGDTarget> entries = chunk.OffsetTable(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        chunk.Bind(entries[i]);
        write(writer, chunk, records[i]);
    }
}

// Twelve words, 48 bytes. Used for a room's legacy tiles and for assets layers, so a change here
// alters both; the unnamed writer parameter is there to fit WriteList's callback.
void WriteTile(CGameDataWriter&, CGDChunk& chunk, const SGDRoomTile& t)
{
    for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
        chunk.I32(v);
    chunk.F32(t.xscale);
    chunk.F32(t.yscale);
    chunk.U32(t.colour);
}

void WriteSprite(CGameDataWriter& writer, CGDChunk& chunk, const SGDLayerSprite& s)
{
    chunk.Ptr(OptionalString(writer, s.name));
    chunk.I32(s.sprite);
    chunk.I32(s.x);
    chunk.I32(s.y);
    chunk.F32(s.xscale);
    chunk.F32(s.yscale);
    chunk.U32(s.colour);
    chunk.F32(s.imageSpeed);
    chunk.I32(s.speedType);
    chunk.F32(s.imageIndex);
    chunk.F32(s.angle);
}

void WriteLayer(CGameDataWriter& writer, CGDChunk& chunk, const SGDLayer& layer)
{
    chunk.Ptr(OptionalString(writer, layer.name));
    chunk.I32(layer.id);
    chunk.I32(layer.type);
    chunk.I32(layer.depth);
    chunk.F32(layer.x);
    chunk.F32(layer.y);
    chunk.F32(layer.hspeed);
    chunk.F32(layer.vspeed);
    chunk.U32(layer.visible);
    // No length is written for this part, so the type alone says what follows. Other types end
    // after the common fields.
    switch (layer.type)
    {
        case 1:
            chunk.U32(layer.backgroundVisible);
            chunk.U32(layer.foreground);
            chunk.I32(layer.sprite);
            chunk.U32(layer.htiled);
            chunk.U32(layer.vtiled);
            chunk.U32(layer.stretch);
            chunk.U32(layer.colour);
            chunk.F32(layer.imageIndex);
            chunk.F32(layer.imageSpeed);
            chunk.I32(layer.speedType);
            break;
        case 2:
            chunk.I32(static_cast<int32_t>(layer.instanceIds.size()));
            for (int32_t id : layer.instanceIds)
                chunk.I32(id);
            break;
        case 3:
        {
            // Both offsets precede both lists, so the labels are made first. An absent list gets
            // no label and no data; a present but empty one gets an offset to a count of 0.
            const SGDTarget tiles = layer.tiles ? writer.NewLabel() : SGDTarget::Null();
            const SGDTarget sprites = layer.sprites ? writer.NewLabel() : SGDTarget::Null();
            chunk.Ptr(tiles);
            chunk.Ptr(sprites);
            if (layer.tiles) WriteList(writer, chunk, tiles, *layer.tiles, WriteTile);
            if (layer.sprites) WriteList(writer, chunk, sprites, *layer.sprites, WriteSprite);
            break;
        }
        case 4:
            chunk.I32(layer.tileSet);
            chunk.I32(layer.width);
            chunk.I32(layer.height);
            // No cell count is written, so cells has to hold width x height values, such as 50 for
            // 10 x 5.
            for (uint32_t cell : layer.cells)
                chunk.U32(cell);
            break;
        default:
            break;
    }
}

void WriteEntry(CGameDataWriter& writer, CGDChunk& chunk, const SGDRoom& room)
{
    const SGDTarget backgrounds = writer.NewLabel();
    const SGDTarget views = writer.NewLabel();
    const SGDTarget instances = writer.NewLabel();
    const SGDTarget tiles = writer.NewLabel();
    // Layers need level 2 here and at the last WriteList below; the two tests must agree, or a
    // label would be left without data or a list without an offset.
    const SGDTarget layers = room.formatLevel >= 2 ? writer.NewLabel() : SGDTarget::Null();
    chunk.Ptr(writer.String(room.name));
    chunk.Ptr(OptionalString(writer, room.caption));
    chunk.I32(room.width);
    chunk.I32(room.height);
    chunk.I32(room.speed);
    chunk.U32(room.persistent);
    chunk.U32(room.colour);
    chunk.U32(room.showColour);
    chunk.I32(room.creationCode);
    // clearWindow is stored inverted: the bit of value 4 means the window is not cleared. Views
    // enabled, window cleared and level 2 give 1 + (2 << 16) = 0x20001.
    const uint32_t flags = (room.viewsEnabled ? 1u : 0u) | (room.clearBeforeViews ? 2u : 0u) |
                           (room.clearWindow ? 0u : 4u) |
                           static_cast<uint32_t>(static_cast<uint16_t>(room.formatLevel)) << 16;
    chunk.U32(flags);
    chunk.Ptr(backgrounds);
    chunk.Ptr(views);
    chunk.Ptr(instances);
    chunk.Ptr(tiles);
    chunk.U32(room.physics);
    chunk.Zeros(16); // not read
    chunk.F32(room.gravityX);
    chunk.F32(room.gravityY);
    chunk.F32(room.pixToMeters);
    // Written at every level, as null below 2, so the fixed part is always 23 words.
    chunk.Ptr(layers);

    WriteList(writer, chunk, backgrounds, room.backgrounds,
              [](CGameDataWriter&, CGDChunk& c, const SGDRoomBackground& b)
              {
                  c.U32(b.visible);
                  c.U32(b.foreground);
                  for (int32_t v : {b.index, b.x, b.y})
                      c.I32(v);
                  c.U32(b.htiled);
                  c.U32(b.vtiled);
                  c.I32(b.hspeed);
                  c.I32(b.vspeed);
                  c.U32(b.stretch);
              });
    WriteList(writer, chunk, views, room.views,
              [](CGameDataWriter&, CGDChunk& c, const SGDRoomView& v)
              {
                  c.U32(v.visible);
                  for (int32_t w : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                                    v.vborder, v.hspeed, v.vspeed, v.object})
                      c.I32(w);
              });
    WriteList(writer, chunk, instances, room.instances,
              [](CGameDataWriter&, CGDChunk& c, const SGDRoomInstance& i)
              {
                  for (int32_t v : {i.x, i.y, i.objectIndex, i.id, i.creationCode})
                      c.I32(v);
                  c.F32(i.xscale);
                  c.F32(i.yscale);
                  c.U32(i.colour);
                  c.F32(i.angle);
                  c.I32(i.preCreateCode);
              });
    WriteList(writer, chunk, tiles, room.tiles, WriteTile);
    if (room.formatLevel >= 2) WriteList(writer, chunk, layers, room.layers, WriteLayer);
}
} // namespace

CGDChunk& GD_WriteRoom(CGameDataWriter& writer, const std::vector<std::optional<SGDRoom>>& rooms)
{
    CGDChunk& chunk = writer.AddChunk("ROOM");
    chunk.U32(static_cast<uint32_t>(rooms.size()));
    std::vector<SGDTarget> entries;
    for (const auto& room : rooms)
    {
        entries.push_back(room ? writer.NewLabel() : SGDTarget::Null());
        chunk.Ptr(entries.back());
    }
    for (size_t i = 0; i < rooms.size(); ++i)
    {
        // An absent room has no record, and its null offset holds the index for the rooms after
        // it.
        if (!rooms[i]) continue;
        chunk.Bind(entries[i]);
        WriteEntry(writer, chunk, *rooms[i]);
    }
    return chunk;
}
