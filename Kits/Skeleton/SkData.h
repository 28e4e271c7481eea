// Skeleton data of the kit: the setup pose (bones, slots), skins with their attachments (region, mesh and bounding
// box), user events and animations, read once from JSON and shared by every skeleton made from it.
//
// Skeleton JSON (our subset; all members optional unless noted):
//   "bones":  [{"name" (required), "parent", "length", "x", "y", "rotation", "scaleX", "scaleY"}]  parents first
//   "slots":  [{"name" (required), "bone" (required), "color": "rrggbbaa", "attachment"}]   in draw order
//   "skins":  {"skin name": {"slot name": {"attachment name": attachment}}}     "default" is the default skin
//      region:      {"type": "region", "path", "x", "y", "rotation", "scaleX", "scaleY", "width", "height"}
//      mesh:        {"type": "mesh", "path", "uvs": [u, v, ...], "triangles": [i, ...], "vertices": [x, y, ...]}
//      boundingbox: {"type": "boundingbox", "vertices": [x, y, ...]}
//      ("type" defaults to region; "path" defaults to the attachment name and names the atlas region.)
//   "events": {"event name": {"int", "float", "string"}}
//   "animations": {"name": {
//       "bones": {"bone": {"rotate": [{"time", "angle"}], "translate": [{"time", "x", "y"}],
//                          "scale": [{"time", "x", "y"}]}},
//       "slots": {"slot": {"attachment": [{"time", "name" (null: none)}]}},
//       "events": [{"time", "name", "int", "float", "string"}]}}
// Values between keys are interpolated linearly (angles the shorter way round). Coordinates are y-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SkAtlas;
struct SkAtlasRegion;

struct SkBoneData
{
    std::string name;
    int index = 0;
    SkBoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkSlotData
{
    std::string name;
    int index = 0;
    SkBoneData* bone = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    std::string attachmentName; // setup attachment; empty: none
};

enum SkAttachmentType
{
    SK_ATTACHMENT_REGION,
    SK_ATTACHMENT_BOUNDING_BOX,
    SK_ATTACHMENT_MESH,
};

struct SkAttachment
{
    SkAttachmentType type = SK_ATTACHMENT_REGION;
    std::string name, path;
    const SkAtlasRegion* region = nullptr; // region and mesh attachments
    // Region: placement on the bone, size, the four corner offsets (bottom-left, upper-left, upper-right,
    // bottom-right as x, y pairs) and their texture coordinates.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float offset[8] = {};
    float uvs[8] = {};
    // Mesh and bounding box: bone-space vertices (x, y pairs); mesh: region texture coordinates, their atlas-page
    // coordinates and the triangle indices.
    std::vector<float> vertices;
    std::vector<float> regionUVs, meshUVs;
    std::vector<uint16_t> triangles;
};

// A region attachment's texture coordinates from its region (rotated regions turn the corners).
void SkRegionAttachment_SetUVs(SkAttachment* attachment, const SkAtlasRegion* region);
// A region attachment's corner offsets from its size, placement and region crop.
void SkRegionAttachment_UpdateOffset(SkAttachment* attachment);
// A mesh's page texture coordinates from its region texture coordinates.
void SkMeshAttachment_UpdateUVs(SkAttachment* attachment);

struct SkSkinEntry
{
    int slotIndex;
    std::string name;
    std::unique_ptr<SkAttachment> attachment;
};

struct SkSkin
{
    std::string name;
    std::vector<SkSkinEntry> entries;

    const SkAttachment* GetAttachment(int slotIndex, const char* name) const;
    void AddAttachment(int slotIndex, const char* name, std::unique_ptr<SkAttachment> attachment);
};

struct SkEventData
{
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

struct SkEvent
{
    const SkEventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

enum SkTimelineType
{
    SK_TIMELINE_ROTATE,
    SK_TIMELINE_TRANSLATE,
    SK_TIMELINE_SCALE,
    SK_TIMELINE_ATTACHMENT,
    SK_TIMELINE_EVENT,
};

struct SkTimeline
{
    SkTimelineType type = SK_TIMELINE_ROTATE;
    int index = 0; // bone or slot
    std::vector<float> times, values1, values2;
    std::vector<std::string> names; // attachment keys
    std::vector<bool> hasName;
    std::vector<SkEvent> events;
};

struct SkAnimation
{
    std::string name;
    float duration = 0;
    std::vector<SkTimeline> timelines;
};

struct SkSkeletonData
{
    std::vector<std::unique_ptr<SkBoneData>> bones;
    std::vector<std::unique_ptr<SkSlotData>> slots;
    std::vector<std::unique_ptr<SkSkin>> skins;
    SkSkin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<SkEventData>> events;
    std::vector<std::unique_ptr<SkAnimation>> animations;

    SkBoneData* FindBone(const char* name) const;
    int FindSlotIndex(const char* name) const;
    SkSkin* FindSkin(const char* name) const;
    SkEventData* FindEvent(const char* name) const;
    SkAnimation* FindAnimation(const char* name) const;
};

// The JSON reader: attachments find their regions in the atlas. Null with the reason in error when the text is not
// valid or names a parent, bone, slot, skin, region or event that does not exist.
struct SkJsonReader
{
    SkAtlas* atlas = nullptr;
    std::string error;
};
SkJsonReader* SkJsonReader_Create(SkAtlas* atlas);
void SkJsonReader_Dispose(SkJsonReader* reader);
SkSkeletonData* SkJsonReader_ReadSkeletonData(SkJsonReader* reader, const char* json, size_t length);
// The same from the JSON file at the path, read through the host's file hook; null with the reason in error when the
// file cannot be read.
SkSkeletonData* SkJsonReader_ReadSkeletonDataFile(SkJsonReader* reader, const char* path);
void SkSkeletonData_Dispose(SkSkeletonData* data);

// The attachment loader over an atlas, as the reader uses it: a region attachment on the named region, null when
// the atlas lacks it.
std::unique_ptr<SkAttachment> SkAtlasLoader_NewRegionAttachment(SkAtlas* atlas, const char* name, const char* path);
