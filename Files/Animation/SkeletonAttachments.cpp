// CSkeletonInstance attachments by name, custom region attachments made from sprite frames, and bone setup data and
// bone state through ds_maps.
#include "Files/Animation/SkeletonAnimation_Class.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Support/Support_DS.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Kits/Skeleton/SkAtlas.h"

#include <cstring>

namespace
{
// Searches in creation order, so when two custom attachments share a name the earlier one is
// returned. The name must not be null, since it is compared with a string object; both callers
// turn null away first.
const SkAttachment* FindCustom(const std::vector<SkAttachment*>& list, const char* name)
{
    for (const SkAttachment* a : list)
        if (a->name == name) return a;
    return nullptr;
}

// The real stored under the key, when the map has one.
bool MapReal(int32_t map, const char* key, float* out)
{
    // A missing key returns false and leaves *out as it was, which lets the setters below update
    // only the fields the map mentions.
    const RValue* v = DS_MapFind(map, key);
    if (v == nullptr) return false;
    *out = static_cast<float>(RValue_ToReal(const_cast<RValue*>(v)));
    return true;
}

// The "x", "y", "angle", "xscale" and "yscale" the map holds, written into the fields.
void ReadPlacement(int32_t map, float* x, float* y, float* rotation, float* scaleX, float* scaleY)
{
    // The results are ignored on purpose of this rule: a map holding only "angle" changes the
    // rotation and keeps position and scale.
    MapReal(map, "x", x);
    MapReal(map, "y", y);
    MapReal(map, "angle", rotation);
    MapReal(map, "xscale", scaleX);
    MapReal(map, "yscale", scaleY);
}

// Keys and values are parallel arrays of at least count entries. Both callers already hold a
// CDsMutexLock when they get here.
void PutReals(int32_t map, const char* const* keys, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        DS_MapAddRealLocked(map, keys[i], values[i]);
}
} // namespace

// Looks the name up in the current skin, then the other skins, then the custom attachments, and
// puts the first match in the slot. With customOnly the skins are skipped, which is how a custom
// attachment is reached when a skin has one of the same name.
void CSkeletonInstance::SetAttachment(const char* slotName, const char* name, bool customOnly)
{
    if (m_pSkeleton == nullptr) return;
    SkSlot* slot = m_pSkeleton->FindSlot(slotName);
    if (slot == nullptr) return;
    // A null name empties the slot, whatever customOnly says.
    if (name == nullptr)
    {
        slot->attachment = nullptr;
        return;
    }
    const int index = slot->data->index;
    const SkAttachment* found = nullptr;
    if (!customOnly)
    {
        // The current skin is asked first so that its version wins when several skins define the
        // name for this slot. The loop then takes the other skins in data order and stops at the
        // first hit.
        if (m_pSkeleton->skin != nullptr) found = m_pSkeleton->skin->GetAttachment(index, name);
        for (size_t i = 0; found == nullptr && i < m_pData->skins.size(); ++i)
            if (m_pData->skins[i].get() != m_pSkeleton->skin) found = m_pData->skins[i]->GetAttachment(index, name);
    }
    if (found == nullptr) found = FindCustom(m_customAttachments, name);
    // An unknown name leaves the slot's present attachment in place instead of clearing it.
    if (found != nullptr) slot->attachment = found;
}

// Returns the stored copy of the name, or null when nothing matches. The pointer belongs to the
// attachment, so it lasts no longer than that does. Skins are walked in data order with no
// preference for the current one, because only the name is wanted.
const char* CSkeletonInstance::FindAttachment(const char* slotName, const char* name) const
{
    if (m_pSkeleton == nullptr || name == nullptr) return nullptr;
    const int index = m_pData->FindSlotIndex(slotName);
    // An unknown slot fails even for a custom name, although custom attachments are matched by
    // name alone.
    if (index < 0) return nullptr;
    for (const auto& skin : m_pData->skins)
        if (const SkAttachment* a = skin->GetAttachment(index, name)) return a->name.c_str();
    const SkAttachment* custom = FindCustom(m_customAttachments, name);
    return custom != nullptr ? custom->name.c_str() : nullptr;
}

// Gives an empty string, not null, for a missing skeleton, an unknown slot and an empty slot
// alike, so callers cannot tell these apart.
const char* CSkeletonInstance::GetAttachment(const char* slotName) const
{
    if (m_pSkeleton == nullptr) return "";
    const SkSlot* slot = m_pSkeleton->FindSlot(slotName);
    return slot != nullptr && slot->attachment != nullptr ? slot->attachment->name.c_str() : "";
}

void CSkeletonInstance::CreateAttachmentFromSprite(const char* name, int spriteIndex, int frame, float xOrigin,
                                                   float yOrigin, float xscale, float yscale, float angle)
{
    const CSprite* sprite = Sprite_Data(spriteIndex);
    if (sprite == nullptr) return;
    const TKTPageEntry* entry = sprite->GetPageEntry(frame);
    const STexturePage* page = entry != nullptr ? GR_Texture_GetPage(entry->tex) : nullptr;
    // Besides the missing entry or page, a page without a positive size is refused because the
    // texture coordinates below are divided by it.
    if (entry == nullptr || page == nullptr || page->width <= 0 || page->height <= 0)
    {
        ErrorConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                             sprite->m_pName != nullptr ? sprite->m_pName : "");
        return;
    }
    // Held as floats so the divisions keep their fractions. An entry at x 256, 128 wide, on a 1024
    // wide page gives u = 0.25 and u2 = 0.375.
    const float pw = page->width, ph = page->height;
    // The entry's offset is taken off the requested origin: xOrigin 10 with xoff 4 places the
    // attachment at x 6.
    CreateAttachment(name, sprite->m_pName != nullptr ? sprite->m_pName : "", entry->tex, entry->w, entry->h,
                     entry->x / pw, entry->y / ph, (entry->x + entry->w) / pw, (entry->y + entry->h) / ph,
                     xOrigin - entry->xoff, yOrigin - entry->yoff, xscale, yscale, angle);
}

void CSkeletonInstance::CreateAttachment(const char* name, const char* pageName, int texture, int w, int h, float u,
                                         float v, float u2, float v2, float x, float y, float xscale, float yscale,
                                         float angle)
{
    if (m_pSkeleton == nullptr || name == nullptr) return;
    const STexturePage* page = GR_Texture_GetPage(texture);
    // Each custom attachment gets an atlas of its own with one region. Drawing reaches the texture
    // through the attachment's region and page, so the atlas has to live as long as the
    // attachment.
    SkAtlas* atlas = SkAtlas_CreateSingle(pageName, texture, page != nullptr ? page->width : 0,
                                          page != nullptr ? page->height : 0, name, w, h, u, v, u2, v2);
    std::unique_ptr<SkAttachment> attachment = SkAtlasLoader_NewRegionAttachment(atlas, name, name);
    attachment->width = static_cast<float>(w);
    attachment->height = static_cast<float>(h);
    attachment->x = x;
    attachment->y = y;
    attachment->scaleX = xscale;
    attachment->scaleY = yscale;
    attachment->rotation = angle;
    // The corner offsets derive from the size, position, scale and rotation, so this must follow
    // the assignments above.
    SkRegionAttachment_UpdateOffset(attachment.get());
    // The instance keeps raw pointers from here on. Attachment and atlas are appended together,
    // one of each per call.
    m_customAttachments.push_back(attachment.release());
    m_customAtlases.push_back(atlas);
    ++m_customCount;
}

bool CSkeletonInstance::GetBoneData(const char* boneName, int32_t map) const
{
    const SkBoneData* bone = m_pData != nullptr ? m_pData->FindBone(boneName) : nullptr;
    // Held from the existence check to the last write, so the map cannot be destroyed by another
    // holder of the lock in between.
    CDsMutexLock lock;
    if (bone == nullptr || !DS_MapExists(map)) return false;
    // Cleared only after both checks passed, so a failed call leaves the map alone. Without it a
    // root bone would keep the "parent" of a bone read earlier into the same map.
    DS_MapClear(map);
    // Same order as the values below; the count passed to PutReals must change with them.
    static const char* const keys[] = {"length", "x", "y", "angle", "xscale", "yscale"};
    const float values[] = {bone->length, bone->x, bone->y, bone->rotation, bone->scaleX, bone->scaleY};
    PutReals(map, keys, values, 6);
    if (bone->parent != nullptr) DS_MapAddTextLocked(map, "parent", bone->parent->name.c_str());
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* boneName, int32_t map)
{
    SkBoneData* bone = m_pData != nullptr ? m_pData->FindBone(boneName) : nullptr;
    CDsMutexLock lock;
    if (bone == nullptr || !DS_MapExists(map)) return false;
    // The setup data is the sprite's: every instance of it sees the change.
    MapReal(map, "length", &bone->length);
    // Keys the map lacks keep their present values. "parent" is not read, so the hierarchy cannot
    // be changed this way.
    ReadPlacement(map, &bone->x, &bone->y, &bone->rotation, &bone->scaleX, &bone->scaleY);
    return true;
}

bool CSkeletonInstance::GetBoneState(const char* boneName, int32_t map) const
{
    const SkBone* bone = m_pSkeleton != nullptr ? m_pSkeleton->FindBone(boneName) : nullptr;
    CDsMutexLock lock;
    if (bone == nullptr || !DS_MapExists(map)) return false;
    DS_MapClear(map);
    static const char* const keys[] = {
        "x",           "y",           "angle",       "xscale",      "yscale",       "worldX",     "worldY",
        "worldAngleX", "worldAngleY", "worldScaleX", "worldScaleY", "appliedAngle", "worldSignX", "worldSignY"};
    // The first five are the bone's local pose. Nothing here calls
    // SkSkeleton_UpdateWorldTransform, so the world fields are as the last update left them.
    const float values[] = {bone->x,
                            bone->y,
                            bone->rotation,
                            bone->scaleX,
                            bone->scaleY,
                            bone->worldX,
                            bone->worldY,
                            bone->WorldRotationX(),
                            bone->WorldRotationY(),
                            bone->WorldScaleX(),
                            bone->WorldScaleY(),
                            bone->appliedRotation,
                            bone->worldSignX,
                            bone->worldSignY};
    PutReals(map, keys, values, 14);
    if (bone->parent != nullptr) DS_MapAddTextLocked(map, "parent", bone->parent->data->name.c_str());
    return true;
}

// Changes the bone of this instance only, unlike SetBoneData. Just the five local values are read;
// world keys written by GetBoneState are ignored. The world transform is not recomputed here, so
// the bone's world values follow at the next update, such as the one in GetMinMax.
bool CSkeletonInstance::SetBoneState(const char* boneName, int32_t map)
{
    SkBone* bone = m_pSkeleton != nullptr ? m_pSkeleton->FindBone(boneName) : nullptr;
    CDsMutexLock lock;
    if (bone == nullptr || !DS_MapExists(map)) return false;
    ReadPlacement(map, &bone->x, &bone->y, &bone->rotation, &bone->scaleX, &bone->scaleY);
    return true;
}
