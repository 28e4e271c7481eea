// The builder's code side: the compiled-code table, the objects with their events, the scripts and the time lines.
#include "gamedata/ContentBuilders.h"

#include <cctype>
#include <set>

namespace
{
constexpr EGDUnitKind SCRIPT = EGDUnitKind::Script, EVENT = EGDUnitKind::Event, ROOM = EGDUnitKind::Room,
                      INSTANCE = EGDUnitKind::Instance, MOMENT = EGDUnitKind::Moment;

// Event type numbers by the name used in unit names.
const std::map<std::string, int32_t>& EventTypes()
{
    // GD_BuildObjects compares with the number 4 directly to spot collisions, so that entry and
    // the test must change together.
    static const std::map<std::string, int32_t> types = {
        {"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3},     {"Collision", 4},  {"Keyboard", 5},
        {"Mouse", 6},  {"Other", 7},   {"Draw", 8},  {"KeyPress", 9}, {"KeyRelease", 10}};
    return types;
}

// Accepts one to nine decimal digits and nothing else, so no sign or space. The largest value,
// 999999999, fits an int32_t, which is why the callers can pass an accepted string to std::stoi
// without it throwing.
bool Digits(const std::string& s)
{
    if (s.empty() || s.size() > 9) return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char above
    // 127 can be.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "<object>_<Event>_<n>" of an object-event unit.
struct SEventName
{
    std::string object, event;
    int32_t subType = 0;
};

// Splits from the right, so the object's name may itself hold underscores:
// "ovl_Object_obj_wall_Step_2" gives object "obj_wall", event "Step" and sub type 2. out is
// written after all checks have passed, so a refused name leaves it as it was.
bool SplitEventName(const std::string& unit, SEventName& out)
{
    const std::string prefix = "ovl_Object_";
    if (!GD_StartsWith(unit, prefix)) return false;
    const std::string rest = unit.substr(prefix.size());
    const size_t last = rest.rfind('_');
    // The test for 0 also protects the next search: last - 1 would wrap round to npos and search
    // the whole string again.
    if (last == std::string::npos || last == 0) return false;
    const size_t before = rest.rfind('_', last - 1);
    if (before == std::string::npos || before == 0) return false;
    const std::string sub = rest.substr(last + 1);
    if (!Digits(sub)) return false;
    out.object = rest.substr(0, before);
    // In "obj_wall_Step_2" before is 8 and last is 13, so the event is the 13 - 8 - 1 = 4
    // characters from position 9.
    out.event = rest.substr(before + 1, last - before - 1);
    out.subType = std::stoi(sub);
    return true;
}

int32_t FieldInt(const SGDManifestEntry& entry, const char* key)
{
    int64_t v = 0;
    GD_ManifestInt(entry.Text(key), v);
    return static_cast<int32_t>(v);
}
} // namespace

// Records the message and returns; the callers skip the unit and carry on, so one run can report
// several faulty units.
void SGDBuildContext::TableError(const SGDUnit& unit, const std::string& message) const
{
    errors.push_back("game/CodeTable.inc:" + std::to_string(unit.line) + ": " + unit.name + ": " + message);
}

// Works in three passes: fill the slots from the manifest, hang the event units on them, then
// follow the parent links. The later passes dereference slots that the first one filled. Indices
// the manifest leaves out stay empty optionals.
std::vector<std::optional<SGDObject>> GD_BuildObjects(SGDBuildContext& ctx)
{
    const auto& objects = ctx.manifest.Of("object");
    // The map is ordered, so its last key is the highest index. Objects 0, 1 and 5 give six slots,
    // with 2 to 4 left empty.
    std::vector<std::optional<SGDObject>> out(objects.empty() ? 0 : static_cast<size_t>(objects.rbegin()->first) + 1);
    for (const auto& [index, entry] : objects)
    {
        SGDObject obj;
        obj.name = entry.name;
        obj.sprite = FieldInt(entry, "sprite");
        obj.mask = FieldInt(entry, "mask");
        obj.parent = FieldInt(entry, "parent");
        obj.depth = FieldInt(entry, "depth");
        obj.visible = FieldInt(entry, "visible") != 0;
        obj.solid = FieldInt(entry, "solid") != 0;
        obj.persistent = FieldInt(entry, "persistent") != 0;
        out[static_cast<size_t>(index)] = obj;
    }

    // Every object-event unit becomes an event of its object, in table order.
    for (const SGDUnit& unit : ctx.units)
    {
        if (unit.kind != EVENT) continue;
        SEventName name;
        if (!SplitEventName(unit.name, name))
        {
            ctx.TableError(unit, "not an object-event name (ovl_Object_<object>_<Event>_<n>)");
            continue;
        }
        auto type = EventTypes().find(name.event);
        if (type == EventTypes().end())
        {
            ctx.TableError(unit, "'" + name.event + "' is no known event");
            continue;
        }
        const SGDManifestEntry* object = ctx.manifest.ByName("object", name.object);
        if (!object)
        {
            ctx.TableError(unit, "the manifest has no object '" + name.object + "'");
            continue;
        }
        // For a collision the sub type is the index of the other object, so it has to exist in the
        // manifest. For the other events the number is taken as it stands.
        if (type->second == 4 && !ctx.manifest.Of("object").count(name.subType))
        {
            ctx.TableError(unit,
                           "collision with object " + std::to_string(name.subType) + ", which the manifest lacks");
            continue;
        }
        // Relies on the entry's index being a key of the object map, since those are the slots
        // that hold a value. Events keep the order of the units because they are appended.
        out[static_cast<size_t>(object->index)]->events.push_back({type->second, name.subType, unit.index});
    }

    // Parent chains must end.
    for (const auto& [index, entry] : objects)
    {
        // Starting with the object itself catches an object that is its own parent. If 3 has
        // parent 5 and 5 has parent 3, the walk from 3 inserts 5 and then fails to insert 3. A
        // negative parent ends the chain normally.
        std::set<int32_t> seen = {index};
        for (int32_t at = out[static_cast<size_t>(index)]->parent; at >= 0;)
        {
            if (!seen.insert(at).second)
            {
                ctx.Error(entry.line, "object " + std::to_string(index) + " '" + entry.name +
                                          "' is its own ancestor (parent cycle)");
                // Without this the walk would go round the cycle for ever.
                break;
            }
            at = out[static_cast<size_t>(at)]->parent;
        }
    }
    return out;
}

std::vector<std::optional<SGDScript>> GD_BuildScripts(SGDBuildContext& ctx)
{
    // Script index = code index.
    std::vector<std::optional<SGDScript>> out;
    const std::string prefix = "ovl_Script_";
    for (const SGDUnit& unit : ctx.units)
    {
        if (unit.kind != SCRIPT) continue;
        // Units need not come in ascending index order, so the vector grows only when the index
        // lies beyond its end. Slots whose index belongs to no script unit stay empty.
        if (out.size() <= static_cast<size_t>(unit.index)) out.resize(static_cast<size_t>(unit.index) + 1);
        const std::string name = unit.name;
        out[static_cast<size_t>(unit.index)] =
            SGDScript{GD_StartsWith(name, prefix) ? name.substr(prefix.size()) : name, unit.index};
    }
    return out;
}

// Checks the match in both directions: the first loop looks for a unit for each moment of the
// manifest, the last one looks for a moment for each moment unit.
std::vector<SGDTimeLine> GD_BuildTimeLines(SGDBuildContext& ctx)
{
    const auto& timeLines = ctx.manifest.Of("timeline");
    std::vector<SGDTimeLine> out(timeLines.empty() ? 0 : static_cast<size_t>(timeLines.rbegin()->first) + 1);
    // The slots are plain values and not optionals, so gaps between the indices have to be marked
    // absent here.
    for (SGDTimeLine& t : out)
        t.present = false;
    for (const auto& [index, entry] : timeLines)
    {
        SGDTimeLine& t = out[static_cast<size_t>(index)];
        t.present = true;
        t.name = entry.name;
        std::vector<int64_t> steps;
        if (!GD_ManifestInts(entry.Text("moments"), steps))
        {
            ctx.Error(entry.line, "moments must be a list of steps");
            // The time line stays present under its name, with no moments.
            continue;
        }
        for (size_t k = 0; k < steps.size(); ++k)
        {
            // Equal steps are refused as well. The loop goes on after the message, so missing
            // units of the same time line are still reported.
            if (k > 0 && steps[k] <= steps[k - 1]) ctx.Error(entry.line, "moments must be in ascending order");
            // The number in the unit name is the position in the list, not the step: with moments
            // 10,20,45 the step 45 belongs to the unit ending in "_2".
            const std::string unit = "Timeline_" + entry.name + "_" + std::to_string(k);
            auto found = ctx.unitIndex.find(unit);
            if (found == ctx.unitIndex.end())
                ctx.Error(entry.line, "no compiled unit " + unit + " for moment " + std::to_string(k));
            else
                t.moments.push_back({static_cast<int32_t>(steps[k]), found->second});
        }
    }
    // Every moment unit belongs to a moment of a time line of the manifest.
    for (const SGDUnit& unit : ctx.units)
    {
        if (unit.kind != MOMENT) continue;
        const std::string name = unit.name;
        const size_t last = name.rfind('_');
        // 9 is the length of "Timeline_". In "Timeline_a_0" the last underscore is at 10, which
        // leaves the one character "a"; last > 9 demands at least that much.
        const std::string timeLine = GD_StartsWith(name, "Timeline_") && last > 9 ? name.substr(9, last - 9) : "";
        const std::string moment = last == std::string::npos ? "" : name.substr(last + 1);
        const SGDManifestEntry* entry = ctx.manifest.ByName("timeline", timeLine);
        std::vector<int64_t> steps;
        if (!entry)
            ctx.TableError(unit, "the manifest has no time line '" + timeLine + "'");
        else if (!Digits(moment) || !GD_ManifestInts(entry->Text("moments"), steps) ||
                 static_cast<size_t>(std::stoi(moment)) >= steps.size())
            ctx.TableError(unit, "time line '" + timeLine + "' has no moment " + moment);
    }
    return out;
}
