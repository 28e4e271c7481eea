/*
 * Builds skeleton data from JSON and prepares attachment geometry for drawing. The text is parsed
 * into a tree, then a read state walks it section by section, turning names into pointers or
 * indices as it goes, so each section must come after those it refers to. The first failure leaves
 * its reason in the reader and the half-built data is freed on return. Region and mesh attachments
 * take texture coordinates from the atlas and keep pointers into it, so the atlas must outlive the
 * data. The attachment helpers can also be called alone after a field they use has changed.
 */
#include "Kits/Skeleton/SkData.h"
#include "Kits/Skeleton/SkAtlas.h"
#include "Kits/Skeleton/SkJson.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Corners run bottom-left, upper-left, upper-right, bottom-right. v grows downwards on the page,
// so the bottom corners of an unrotated region use v2. For a rotated region each corner takes the
// coordinates that the corner before it has in the unrotated list: upper-left gets (u, v2) instead
// of (u, v).
void SkRegionAttachment_SetUVs(SkAttachment* a, const SkAtlasRegion* r)
{
    if (r->rotate)
    {
        const float uvs[8] = {r->u2, r->v2, r->u, r->v2, r->u, r->v, r->u2, r->v};
        std::memcpy(a->uvs, uvs, sizeof uvs);
    }
    else
    {
        const float uvs[8] = {r->u, r->v2, r->u, r->v, r->u2, r->v, r->u2, r->v2};
        std::memcpy(a->uvs, uvs, sizeof uvs);
    }
}

// Bakes size, scale, crop, rotation and position into the four corners, so it must run again after
// a change to one of them. The attachment's width and height stand for the uncropped image; the
// quad itself covers just the cropped part. With width 64, scale 1, an original width of 32, a
// cropped width of 16 and offsetX 4, sx is 2, left is -32 + 8 = -24 and right is -24 + 32 = 8.
void SkRegionAttachment_UpdateOffset(SkAttachment* a)
{
    const SkAtlasRegion* r = a->region;
    // Without a region, or with a size of 0 in it, the attachment's own size stands in. With no
    // region at all, the quad is then the full width by height, centred before x and y are added.
    const float ow = r != nullptr && r->originalWidth > 0 ? static_cast<float>(r->originalWidth) : a->width;
    const float oh = r != nullptr && r->originalHeight > 0 ? static_cast<float>(r->originalHeight) : a->height;
    const float rw = r != nullptr && r->width > 0 ? static_cast<float>(r->width) : a->width;
    const float rh = r != nullptr && r->height > 0 ? static_cast<float>(r->height) : a->height;
    const float offX = r != nullptr ? static_cast<float>(r->offsetX) : 0.0f;
    const float offY = r != nullptr ? static_cast<float>(r->offsetY) : 0.0f;
    const float sx = ow > 0 ? a->width / ow * a->scaleX : a->scaleX;
    const float sy = oh > 0 ? a->height / oh * a->scaleY : a->scaleY;
    const float left = -a->width / 2 * a->scaleX + offX * sx;
    const float bottom = -a->height / 2 * a->scaleY + offY * sy;
    const float right = left + rw * sx;
    const float top = bottom + rh * sy;
    // The angle is in degrees and turns counter-clockwise, as y points up. Rotation is about the
    // attachment's own centre, because x and y are added after it.
    const float rad = a->rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float corners[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        a->offset[2 * i] = corners[i][0] * c - corners[i][1] * s + a->x;
        a->offset[2 * i + 1] = corners[i][0] * s + corners[i][1] * c + a->y;
    }
}

// Maps coordinates that run 0 to 1 across the region onto the atlas page. With u 0.25 and u2 0.75,
// a value of 0.5 becomes 0.25 + 0.5 * 0.5 = 0.5. Without a region the origin is 0 and the size 1,
// so the values pass through unchanged.
void SkMeshAttachment_UpdateUVs(SkAttachment* a)
{
    const SkAtlasRegion* r = a->region;
    a->meshUVs.resize(a->regionUVs.size());
    const float u = r != nullptr ? r->u : 0, v = r != nullptr ? r->v : 0;
    const float w = r != nullptr ? r->u2 - r->u : 1, h = r != nullptr ? r->v2 - r->v : 1;
    for (size_t i = 0; i + 1 < a->regionUVs.size(); i += 2)
    {
        // A turned region swaps the axes and flips one: (0, 0), the image's upper-left, lands on
        // (u, v2), the same place SkRegionAttachment_SetUVs gives that corner.
        if (r != nullptr && r->rotate)
        {
            a->meshUVs[i] = u + a->regionUVs[i + 1] * w;
            a->meshUVs[i + 1] = v + h - a->regionUVs[i] * h;
        }
        else
        {
            a->meshUVs[i] = u + a->regionUVs[i] * w;
            a->meshUVs[i + 1] = v + a->regionUVs[i + 1] * h;
        }
    }
}

const SkAttachment* SkSkin::GetAttachment(int slotIndex, const char* name) const
{
    // The first match wins. AddAttachment appends without looking for duplicates, so a second
    // entry for the same slot and name stays hidden behind the first.
    for (const SkSkinEntry& e : entries)
        if (e.slotIndex == slotIndex && e.name == name) return e.attachment.get();
    return nullptr;
}

void SkSkin::AddAttachment(int slotIndex, const char* name, std::unique_ptr<SkAttachment> attachment)
{
    entries.push_back({slotIndex, name, std::move(attachment)});
}

namespace
{
template <typename T> T* FindByName(const std::vector<std::unique_ptr<T>>& list, const char* name)
{
    // Comparing a std::string with a null pointer is undefined, so a null name counts as not
    // found.
    if (name == nullptr) return nullptr;
    for (const auto& item : list)
        if (item->name == name) return item.get();
    return nullptr;
}

// "rrggbbaa" into four 0..1 channels.
void ReadColour(const char* hex, float* out)
{
    for (int i = 0; i < 4; ++i)
    {
        // The length is checked before each pair, so a short text leaves the remaining channels as
        // the caller set them: "ff0000" sets red, green and blue and keeps the caller's alpha.
        if (std::strlen(hex) < static_cast<size_t>(2 * i + 2)) return;
        const char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
        out[i] = static_cast<float>(std::strtol(pair, nullptr, 16)) / 255.0f;
    }
}

std::vector<float> ReadFloats(const SkJson* array)
{
    std::vector<float> out;
    // A missing member gives an empty list, just like an empty array, so callers check sizes
    // rather than presence.
    if (array == nullptr || array->type != SkJson::Array) return out;
    for (const SkJson& item : array->items)
        out.push_back(SkJson_ToFloat(item.number));
    return out;
}

// Holds the reader, for the atlas and the error, and the data being filled; it owns neither. The
// Read methods depend on earlier results: slots look up bones, skins look up slots, and animations
// look up bones, slots and events.
struct SReadState
{
    SkJsonReader* reader;
    SkSkeletonData* data;

    // Returns false so that a method can record the reason and stop in one statement.
    bool Fail(const std::string& why)
    {
        reader->error = why;
        return false;
    }

    bool ReadBones(const SkJson& root)
    {
        const SkJson* bones = root.Get("bones");
        if (bones == nullptr) return true;
        for (const SkJson& b : bones->items)
        {
            auto bone = std::make_unique<SkBoneData>();
            const char* name = b.Text("name", nullptr);
            if (name == nullptr) return Fail("bone without a name");
            bone->name = name;
            // The index is the bone's position in the list, which timelines store instead of a
            // pointer.
            bone->index = static_cast<int>(data->bones.size());
            if (const char* parent = b.Text("parent", nullptr))
            {
                // The search sees only bones already read, and this one is not yet in the list. A
                // bone therefore cannot be its own parent, and a parent's index is lower than its
                // child's, so one forward pass over the bones meets parents first.
                bone->parent = data->FindBone(parent);
                if (bone->parent == nullptr) return Fail(std::string("parent bone not found: ") + parent);
            }
            bone->length = b.Float("length", 0);
            bone->x = b.Float("x", 0);
            bone->y = b.Float("y", 0);
            bone->rotation = b.Float("rotation", 0);
            bone->scaleX = b.Float("scaleX", 1);
            bone->scaleY = b.Float("scaleY", 1);
            data->bones.push_back(std::move(bone));
        }
        return true;
    }

    bool ReadSlots(const SkJson& root)
    {
        const SkJson* slots = root.Get("slots");
        if (slots == nullptr) return true;
        for (const SkJson& s : slots->items)
        {
            auto slot = std::make_unique<SkSlotData>();
            const char* name = s.Text("name", nullptr);
            const char* bone = s.Text("bone", nullptr);
            if (name == nullptr || bone == nullptr) return Fail("slot without a name or bone");
            slot->name = name;
            slot->index = static_cast<int>(data->slots.size());
            slot->bone = data->FindBone(bone);
            if (slot->bone == nullptr) return Fail(std::string("slot bone not found: ") + bone);
            // Opaque white to start with, so channels missing from a short colour text stay at 1.
            float colour[4] = {1, 1, 1, 1};
            ReadColour(s.Text("color", "ffffffff"), colour);
            slot->r = colour[0];
            slot->g = colour[1];
            slot->b = colour[2];
            slot->a = colour[3];
            // The name is only stored here and not looked up, as no skin has been read yet.
            slot->attachmentName = s.Text("attachment", "");
            data->slots.push_back(std::move(slot));
        }
        return true;
    }

    // Gives null with the reason already in the reader's error, so the caller just returns false.
    // The type picks the fields that are read; the path picks the atlas region and may differ from
    // the name, which lets several attachments share one region.
    std::unique_ptr<SkAttachment> ReadAttachment(const char* name, const SkJson& a)
    {
        const std::string type = a.Text("type", "region");
        const char* path = a.Text("path", name);
        std::unique_ptr<SkAttachment> out;
        if (type == "region")
        {
            out = SkAtlasLoader_NewRegionAttachment(reader->atlas, name, path);
            if (out == nullptr)
            {
                Fail(std::string("region not found in atlas: ") + path);
                return nullptr;
            }
            out->x = a.Float("x", 0);
            out->y = a.Float("y", 0);
            out->rotation = a.Float("rotation", 0);
            out->scaleX = a.Float("scaleX", 1);
            out->scaleY = a.Float("scaleY", 1);
            out->width = a.Float("width", 32);
            out->height = a.Float("height", 32);
            // Must come after the placement and size are set, since the corners are computed from
            // them and are not updated later on their own.
            SkRegionAttachment_UpdateOffset(out.get());
            return out;
        }
        out = std::make_unique<SkAttachment>();
        out->name = name;
        out->path = path;
        // Read before the type is checked, because bounding boxes and meshes share this field.
        out->vertices = ReadFloats(a.Get("vertices"));
        if (type == "boundingbox")
        {
            out->type = SK_ATTACHMENT_BOUNDING_BOX;
            return out;
        }
        if (type != "mesh")
        {
            Fail("unknown attachment type: " + type);
            return nullptr;
        }
        out->type = SK_ATTACHMENT_MESH;
        out->region = reader->atlas != nullptr ? reader->atlas->FindRegion(path) : nullptr;
        if (out->region == nullptr)
        {
            Fail(std::string("region not found in atlas: ") + path);
            return nullptr;
        }
        out->regionUVs = ReadFloats(a.Get("uvs"));
        const size_t vertexCount = out->vertices.size() / 2;
        // Both lists hold pairs, one per vertex, so equal lengths mean that each vertex has its
        // texture coordinate.
        if (out->regionUVs.size() != out->vertices.size())
        {
            Fail(std::string("mesh uvs and vertices differ: ") + name);
            return nullptr;
        }
        for (float index : ReadFloats(a.Get("triangles")))
        {
            // Checked while still a float, before the cast to an unsigned type. Eight vertex
            // numbers make 4 vertices, so indices 0 to 3 pass and 4 fails.
            if (index < 0 || static_cast<size_t>(index) >= vertexCount)
            {
                Fail(std::string("mesh triangle index out of range: ") + name);
                return nullptr;
            }
            out->triangles.push_back(static_cast<uint16_t>(index));
        }
        // Needs both the region and regionUVs, so it comes last.
        SkMeshAttachment_UpdateUVs(out.get());
        return out;
    }

    bool ReadSkins(const SkJson& root)
    {
        const SkJson* skins = root.Get("skins");
        if (skins == nullptr) return true;
        for (const auto& [skinName, slots] : skins->fields)
        {
            auto skin = std::make_unique<SkSkin>();
            skin->name = skinName;
            for (const auto& [slotName, attachments] : slots.fields)
            {
                // Entries are keyed by slot index rather than name, so the slots must have been
                // read; an unknown slot fails the whole read.
                const int slot = data->FindSlotIndex(slotName.c_str());
                if (slot < 0) return Fail("skin slot not found: " + slotName);
                for (const auto& [attachmentName, a] : attachments.fields)
                {
                    auto attachment = ReadAttachment(attachmentName.c_str(), a);
                    if (attachment == nullptr) return false;
                    skin->AddAttachment(slot, attachmentName.c_str(), std::move(attachment));
                }
            }
            // The plain pointer stays valid after the move below, because only the owning pointer
            // moves and the skin stays where it is on the heap.
            if (skin->name == "default") data->defaultSkin = skin.get();
            data->skins.push_back(std::move(skin));
        }
        return true;
    }

    bool ReadEvents(const SkJson& root)
    {
        const SkJson* events = root.Get("events");
        if (events == nullptr) return true;
        for (const auto& [name, e] : events->fields)
        {
            auto event = std::make_unique<SkEventData>();
            event->name = name;
            event->intValue = e.Int("int", 0);
            event->floatValue = e.Float("float", 0);
            if (const char* text = e.Text("string", nullptr))
            {
                event->stringValue = text;
                // Keeps an event with an empty string apart from one with no string.
                event->hasString = true;
            }
            data->events.push_back(std::move(event));
        }
        return true;
    }

    // One keyed timeline; the animation's duration grows to its last key.
    void ReadKeys(SkAnimation* animation, SkTimelineType type, int index, const SkJson& keys, const char* v1,
                  const char* v2, float fallback)
    {
        SkTimeline timeline;
        timeline.type = type;
        timeline.index = index;
        // The value lists grow together with times, so one key index fits all three. A timeline
        // with a single value, such as rotate, gets 0 in values2.
        for (const SkJson& key : keys.items)
        {
            timeline.times.push_back(key.Float("time", 0));
            timeline.values1.push_back(key.Float(v1, fallback));
            timeline.values2.push_back(v2 != nullptr ? key.Float(v2, fallback) : 0.0f);
        }
        // No keys, no timeline: this also keeps back() below from being called on an empty list.
        // The last key is taken as the latest, so keys must be listed in time order.
        if (timeline.times.empty()) return;
        animation->duration = std::fmax(animation->duration, timeline.times.back());
        animation->timelines.push_back(std::move(timeline));
    }

    bool ReadAnimation(const char* name, const SkJson& a)
    {
        auto animation = std::make_unique<SkAnimation>();
        animation->name = name;
        if (const SkJson* bones = a.Get("bones"))
            for (const auto& [boneName, timelines] : bones->fields)
            {
                const SkBoneData* bone = data->FindBone(boneName.c_str());
                // An unknown bone name fails the whole read rather than dropping its timelines.
                if (bone == nullptr) return Fail("animated bone not found: " + boneName);
                if (const SkJson* keys = timelines.Get("rotate"))
                    ReadKeys(animation.get(), SK_TIMELINE_ROTATE, bone->index, *keys, "angle", nullptr, 0);
                if (const SkJson* keys = timelines.Get("translate"))
                    ReadKeys(animation.get(), SK_TIMELINE_TRANSLATE, bone->index, *keys, "x", "y", 0);
                if (const SkJson* keys = timelines.Get("scale"))
                    ReadKeys(animation.get(), SK_TIMELINE_SCALE, bone->index, *keys, "x", "y", 1);
            }
        if (const SkJson* slots = a.Get("slots"))
            for (const auto& [slotName, timelines] : slots->fields)
            {
                const int slot = data->FindSlotIndex(slotName.c_str());
                if (slot < 0) return Fail("animated slot not found: " + slotName);
                const SkJson* keys = timelines.Get("attachment");
                // Skipping empty lists means times has at least one entry when back() is read
                // below.
                if (keys == nullptr || keys->items.empty()) continue;
                SkTimeline timeline;
                timeline.type = SK_TIMELINE_ATTACHMENT;
                timeline.index = slot;
                for (const SkJson& key : keys->items)
                {
                    timeline.times.push_back(key.Float("time", 0));
                    const char* attachment = key.Text("name", nullptr);
                    // A key without a name still adds an entry, with hasName false, so names,
                    // hasName and times keep the same length. Such a key means that the slot shows
                    // no attachment from then on.
                    timeline.names.push_back(attachment != nullptr ? attachment : "");
                    timeline.hasName.push_back(attachment != nullptr);
                }
                animation->duration = std::fmax(animation->duration, timeline.times.back());
                animation->timelines.push_back(std::move(timeline));
            }
        if (const SkJson* events = a.Get("events"); events != nullptr && !events->items.empty())
        {
            // All event keys of an animation share one timeline. Its index stays 0 and has no
            // meaning, as events belong to no bone or slot.
            SkTimeline timeline;
            timeline.type = SK_TIMELINE_EVENT;
            for (const SkJson& key : events->items)
            {
                const char* eventName = key.Text("name", "");
                const SkEventData* eventData = data->FindEvent(eventName);
                if (eventData == nullptr) return Fail(std::string("event not found: ") + eventName);
                SkEvent event;
                event.data = eventData;
                event.time = key.Float("time", 0);
                // Numbers missing from the key come from the event's own data: an event with
                // "int": 5 gives 5 for a key without "int", while a key with "int": 7 gives 7.
                event.intValue = key.Int("int", eventData->intValue);
                event.floatValue = key.Float("float", eventData->floatValue);
                if (const char* text = key.Text("string", nullptr))
                {
                    event.stringValue = text;
                    event.hasString = true;
                }
                timeline.times.push_back(event.time);
                timeline.events.push_back(std::move(event));
            }
            animation->duration = std::fmax(animation->duration, timeline.times.back());
            animation->timelines.push_back(std::move(timeline));
        }
        data->animations.push_back(std::move(animation));
        return true;
    }
};
} // namespace

SkBoneData* SkSkeletonData::FindBone(const char* name) const
{
    return FindByName(bones, name);
}

int SkSkeletonData::FindSlotIndex(const char* name) const
{
    const SkSlotData* slot = FindByName(slots, name);
    // The stored index equals the slot's position in the list, so the result can index slots
    // directly; -1 means there is no such slot.
    return slot != nullptr ? slot->index : -1;
}

SkSkin* SkSkeletonData::FindSkin(const char* name) const
{
    return FindByName(skins, name);
}

SkEventData* SkSkeletonData::FindEvent(const char* name) const
{
    return FindByName(events, name);
}

SkAnimation* SkSkeletonData::FindAnimation(const char* name) const
{
    return FindByName(animations, name);
}

// Finds the region by path, while name becomes the attachment's own name. Size and corner offsets
// are still unset in the result: the caller sets the size and placement and then calls
// SkRegionAttachment_UpdateOffset, as ReadAttachment does.
std::unique_ptr<SkAttachment> SkAtlasLoader_NewRegionAttachment(SkAtlas* atlas, const char* name, const char* path)
{
    const SkAtlasRegion* region = atlas != nullptr ? atlas->FindRegion(path) : nullptr;
    if (region == nullptr) return nullptr;
    auto out = std::make_unique<SkAttachment>();
    out->type = SK_ATTACHMENT_REGION;
    out->name = name;
    out->path = path;
    out->region = region;
    SkRegionAttachment_SetUVs(out.get(), region);
    return out;
}

// The reader borrows the atlas and does not free it on dispose. A null atlas is accepted, but then
// every region or mesh attachment fails to load.
SkJsonReader* SkJsonReader_Create(SkAtlas* atlas)
{
    auto* reader = new SkJsonReader;
    reader->atlas = atlas;
    return reader;
}

void SkJsonReader_Dispose(SkJsonReader* reader)
{
    delete reader;
}

SkSkeletonData* SkJsonReader_ReadSkeletonData(SkJsonReader* reader, const char* json, size_t length)
{
    SkJson root;
    // Clears the reason left by an earlier read, so one reader can be used for several texts.
    reader->error.clear();
    if (!SkJson_Parse(json, length, &root, &reader->error)) return nullptr;
    if (root.type != SkJson::Object)
    {
        reader->error = "the skeleton text is not an object";
        return nullptr;
    }
    auto data = std::make_unique<SkSkeletonData>();
    SReadState state{reader, data.get()};
    // The order matters and || stops at the first failure, which leaves that failure's reason in
    // the error. Animations follow below because they refer to bones, slots and events.
    if (!state.ReadBones(root) || !state.ReadSlots(root) || !state.ReadSkins(root) || !state.ReadEvents(root))
        return nullptr;
    if (const SkJson* animations = root.Get("animations"))
        for (const auto& [name, animation] : animations->fields)
            if (!state.ReadAnimation(name.c_str(), animation)) return nullptr;
    // Ownership passes to the caller, who frees the data with SkSkeletonData_Dispose. On the
    // earlier returns the unique_ptr frees what was built so far.
    return data.release();
}

SkSkeletonData* SkJsonReader_ReadSkeletonDataFile(SkJsonReader* reader, const char* path)
{
    std::string text;
    if (!Sk_ReadFile(path, &text))
    {
        // A null path also ends up here, since Sk_ReadFile gives false for it; the message then
        // has no path.
        reader->error = std::string("cannot read the skeleton file ") + (path != nullptr ? path : "");
        return nullptr;
    }
    return SkJsonReader_ReadSkeletonData(reader, text.data(), text.size());
}

void SkSkeletonData_Dispose(SkSkeletonData* data)
{
    // Frees the bones, slots, skins with their attachments, events and animations. The atlas
    // regions that attachments point to belong to the atlas and are left alone.
    delete data;
}
