// The builder's rooms: settings and views from the manifest, instances from the instance lines and, for map rooms,
// from the map text (the player, the soldiers last-numbered first, one wall instance per horizontal run of wall cells).
#include "gamedata/ContentBuilders.h"
#include "gamedata/GameMap.h"

namespace
{
// The first instance placed gets this id, and the numbering runs on through all rooms without
// starting again.
constexpr int32_t kFirstInstanceId = 100001;
constexpr size_t kRoomSlots = 8; // background and view slots of a room

// Reads "key=a,b,..." with exactly n integers.
bool Ints(SGDBuildContext& ctx, const SGDManifestEntry& entry, const std::string& key, size_t n,
          std::vector<int64_t>& out)
{
    if (!GD_ManifestInts(entry.Text(key), out) || out.size() != n)
    {
        ctx.Error(entry.line, key + " must be " + std::to_string(n) + " integers");
        return false;
    }
    return true;
}

// The room and instance creation units of the table name rooms of the manifest.
void CheckRoomUnits(SGDBuildContext& ctx)
{
    for (const SGDUnit& unit : ctx.units)
    {
        const std::string name = unit.name;
        const std::string tail = "_Create";
        // Units with another ending are left alone. The length is compared first, since the
        // subtraction would wrap round for a name shorter than the tail.
        if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
        std::string room;
        // 9 is the length of "ovl_Room_". "ovl_Room_rm_1_Create" has 20 characters, so 20 - 9 - 7
        // = 4 of them, "rm_1", are the room.
        if (unit.kind == EGDUnitKind::Room && GD_StartsWith(name, "ovl_Room_"))
            room = name.substr(9, name.size() - 9 - tail.size());
        else if (unit.kind == EGDUnitKind::Instance && GD_StartsWith(name, "ovl_RoomCC_"))
        {
            // 11 is the length of "ovl_RoomCC_". From "ovl_RoomCC_rm_1_12_Create" this leaves
            // "rm_1_12", and cutting at the last underscore gives the room "rm_1", so room names
            // may hold underscores.
            const std::string body = name.substr(11, name.size() - 11 - tail.size()); // <room>_<n>
            room = body.substr(0, body.rfind('_'));
        }
        else
            continue;
        if (!ctx.manifest.ByName("room", room)) ctx.TableError(unit, "the manifest has no room '" + room + "'");
    }
}

// The instances of a map text, appended to the room.
void AddMapInstances(SGDBuildContext& ctx, const SGDManifestEntry& entry, SGDRoom& room, int32_t& nextId)
{
    // All the checks come before the first placement, so a room gets either all the instances of
    // its map or none, and a refused map uses up no ids.
    const std::string file = entry.Text("map");
    std::vector<uint8_t> bytes;
    if (!GD_ReadFile(ctx.Path(file), bytes))
    {
        ctx.Error(entry.line, "cannot read map text '" + file + "'");
        return;
    }
    SGDMap map;
    std::string error;
    if (!GD_ParseMap(std::string(bytes.begin(), bytes.end()), file, map, error))
    {
        ctx.Error(entry.line, "map: " + error);
        return;
    }
    const std::vector<std::string> problems = GD_CheckMap(map);
    for (const std::string& problem : problems)
        ctx.Error(entry.line, "map " + file + ": " + problem);
    const SGDManifestEntry* player = ctx.manifest.ByName("object", "obj_player");
    const SGDManifestEntry* soldier = ctx.manifest.ByName("object", "obj_enemy");
    const SGDManifestEntry* wall = ctx.manifest.ByName("object", "obj_wall");
    if (!player || !soldier || !wall)
    {
        ctx.Error(entry.line, "a map room needs the objects obj_player, obj_enemy and obj_wall");
        return;
    }
    // Waits until after the object check, so that both sorts of error show in one run. It must
    // still come before Find('P')[0] below, which needs a player cell in the map.
    if (!problems.empty()) return;

    // Takes the next id and returns a pointer into room.instances. The next call may move the
    // vector, so the pointer must be used at once, as the wall loop does.
    auto place = [&](int32_t object, int32_t x, int32_t y)
    {
        SGDRoomInstance inst;
        inst.objectIndex = object;
        inst.x = x;
        inst.y = y;
        inst.id = nextId++;
        room.instances.push_back(inst);
        return &room.instances.back();
    };
    const int32_t cell = SGDMap::kCell;
    const SGDMapCell p = map.Find('P')[0];
    // Player and soldiers are placed by the centre of their cell, walls by the top left corner.
    // With a cell of 32, column 3 would give x = 3 * 32 + 16 = 112 here and 96 for a wall.
    place(player->index, p.column * cell + cell / 2, p.row * cell + cell / 2);
    // Every instance of a room exists before the first creation event runs, and a soldier's creation removes it while
    // the soldiers still standing reach its level's cap: the last soldiers of the room stay. Placing them from the
    // highest number down keeps soldiers 1, 2, ... of the map, the ones the map rules set apart from the player.
    const std::vector<SGDMapCell> soldiers = map.Soldiers();
    // Ids are handed out in this order too, so the last soldier of the map gets the lowest id of
    // them.
    for (auto s = soldiers.rbegin(); s != soldiers.rend(); ++s)
        place(soldier->index, s->column * cell + cell / 2, s->row * cell + cell / 2);
    // The run is stretched instead of repeated: five wall cells from column 2 become one instance
    // at x = 2 * cell with an xscale of 5.
    for (const SGDWallRun& run : map.WallRuns())
        place(wall->index, run.column * cell, run.row * cell)->xscale = static_cast<float>(run.length);
}

// A slot with neither key is left alone. With just one of the two keys, reading the other fails
// and is reported. The slot is written when both lists hold four integers, so a view is not left
// half filled.
void AddView(SGDBuildContext& ctx, const SGDManifestEntry& entry, size_t k, SGDRoom& room)
{
    const std::string view = "view" + std::to_string(k), port = "port" + std::to_string(k);
    if (!entry.Has(view) && !entry.Has(port)) return;
    std::vector<int64_t> v, p;
    if (!Ints(ctx, entry, view, 4, v) || !Ints(ctx, entry, port, 4, p)) return;
    SGDRoomView& out = room.views[k];
    out.visible = true;
    out.xview = static_cast<int32_t>(v[0]);
    out.yview = static_cast<int32_t>(v[1]);
    out.wview = static_cast<int32_t>(v[2]);
    out.hview = static_cast<int32_t>(v[3]);
    out.xport = static_cast<int32_t>(p[0]);
    out.yport = static_cast<int32_t>(p[1]);
    out.wport = static_cast<int32_t>(p[2]);
    out.hport = static_cast<int32_t>(p[3]);
    // One complete view is enough to switch views on for the whole room.
    room.viewsEnabled = true;
}
} // namespace

// Most errors do not stop a room from being built and stored, so the caller must look at
// ctx.errors before using the result. nextId is shared by all rooms, and lastInstanceId returns
// the last number used.
std::vector<std::optional<SGDRoom>> GD_BuildRooms(SGDBuildContext& ctx, int32_t& lastInstanceId)
{
    CheckRoomUnits(ctx);
    const auto& rooms = ctx.manifest.Of("room");
    std::vector<std::optional<SGDRoom>> out(rooms.empty() ? 0 : static_cast<size_t>(rooms.rbegin()->first) + 1);
    int32_t nextId = kFirstInstanceId;
    // Ids follow the room order, and within a room the instance lines, then the map's instances.
    for (int32_t index : ctx.manifest.roomOrder)
    {
        // The loop follows roomOrder and not the index, because the ids depend on it; the finished
        // room still goes into the slot of its index. at() throws if the order lists an index that
        // has no room entry.
        const SGDManifestEntry& entry = rooms.at(index);
        SGDRoom room;
        room.name = entry.name;
        std::vector<int64_t> v;
        if (Ints(ctx, entry, "size", 2, v))
        {
            room.width = static_cast<int32_t>(v[0]);
            room.height = static_cast<int32_t>(v[1]);
        }
        int64_t n = 0;
        if (!GD_ManifestInt(entry.Text("speed"), n) || n <= 0)
            ctx.Error(entry.line, "speed must be a positive integer");
        room.speed = static_cast<int32_t>(n);
        if (!GD_ManifestInt(entry.Text("colour"), n)) ctx.Error(entry.line, "colour must be an integer");
        room.colour = static_cast<uint32_t>(n);
        GD_ManifestInt(entry.Text("showcolour"), n);
        room.showColour = n != 0;
        GD_ManifestInt(entry.Text("persistent"), n);
        room.persistent = n != 0;
        // Must come before AddView, which writes to room.views[k] without growing it. The keys run
        // from view0 to view7.
        room.backgrounds.resize(kRoomSlots);
        room.views.resize(kRoomSlots);
        for (size_t k = 0; k < kRoomSlots; ++k)
            AddView(ctx, entry, k, room);
        if (entry.Has("code"))
        {
            // The manifest names the unit, the room stores its index. Without the key,
            // creationCode keeps its initial value.
            auto unit = ctx.unitIndex.find(entry.Text("code"));
            if (unit == ctx.unitIndex.end())
                ctx.Error(entry.line, "room creation code '" + entry.Text("code") + "' is no compiled unit");
            else
                room.creationCode = unit->second;
        }
        if (entry.Has("background"))
        {
            if (!GD_ManifestInt(entry.Text("background"), n) || !ctx.manifest.Of("background").count(n))
                ctx.Error(entry.line, "no background " + entry.Text("background"));
            // The manifest can give a room one background, which takes slot 0; the remaining slots
            // keep their defaults.
            room.backgrounds[0].visible = true;
            room.backgrounds[0].index = static_cast<int32_t>(n);
        }
        // The whole list is gone through for each room, which keeps the instances in the order of
        // their lines.
        for (const SGDManifestInstance& line : ctx.manifest.instances)
        {
            if (line.room != index) continue;
            SGDRoomInstance inst;
            inst.objectIndex = line.objectIndex;
            int64_t x = 0, y = 0;
            // at() throws when a key is absent, so each instance line has to carry both x and y by
            // the time it gets here.
            if (!GD_ManifestInt(line.fields.at("x"), x) || !GD_ManifestInt(line.fields.at("y"), y))
                ctx.errors.push_back(ctx.manifest.Where(line.line) + "x and y must be integers");
            inst.x = static_cast<int32_t>(x);
            inst.y = static_cast<int32_t>(y);
            // An instance takes an id even when its line had an error.
            inst.id = nextId++;
            auto code = line.fields.find("code");
            if (code != line.fields.end())
            {
                auto unit = ctx.unitIndex.find(code->second);
                if (unit == ctx.unitIndex.end())
                    ctx.errors.push_back(ctx.manifest.Where(line.line) + "creation code '" + code->second +
                                         "' is no compiled unit");
                else
                    inst.creationCode = unit->second;
            }
            room.instances.push_back(inst);
        }
        // Comes after the instance lines, so adding such a line shifts the ids of the map's
        // instances and of all later rooms.
        if (entry.Has("map")) AddMapInstances(ctx, entry, room, nextId);
        out[static_cast<size_t>(index)] = std::move(room);
    }
    // Three instances in all leave nextId at 100004 and give 100003. With no instances the result
    // is 100000.
    lastInstanceId = nextId - 1;
    return out;
}
