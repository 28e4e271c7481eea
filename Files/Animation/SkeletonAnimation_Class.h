// Skeleton sprites: a sprite whose frames are a skeletal animation (skeleton JSON, atlas text and one page image,
// from the game data or from files) drawn through the skeleton kit. CSkeletonSprite holds what every instance shares;
// CSkeletonInstance holds one skeleton with its animation state, custom attachments and bounding polygons.
#pragma once

#include "Kits/Skeleton/SkAnimationState.h"

#include <cstdint>
#include <vector>

class CInstance;
class CSkeletonInstance;

class CSkeletonSprite
{
public:
    CSkeletonSprite() = default;
    // From a sprite entry's skeleton block: the scrambled JSON (J bytes), the scrambled atlas (A bytes) and the
    // page PNG (P bytes) follow each other at data. The texts are restored into copies the sprite owns.
    CSkeletonSprite(const uint8_t* data, int32_t jsonLength, int32_t atlasLength, int32_t pngLength, int32_t pageWidth,
                    int32_t pageHeight);
    ~CSkeletonSprite();
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    // From "<folder><base>.json" and "<folder><base>.atlas" (save area first, then the bundle); pages from files.
    bool LoadFromFile(const char* path);
    bool IsValid() const { return m_pReader != nullptr && m_pData != nullptr && m_pAtlas != nullptr; }

    void Draw(int frame, uint32_t colour, float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawWithState(const char* animation, const char* skin, int frame, uint32_t colour, CInstance* instance,
                       float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawAtTime(const char* animation, const char* skin, uint32_t colour, float time, float x, float y,
                    float xscale, float yscale, float angle, float alpha) const;
    void DrawInstanceCopy(CSkeletonInstance* source, const char* animation, const char* skin, uint32_t colour,
                          int frame, float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale,
                       float angle) const;

    // Append names (animations, skins) or new slot maps to a ds_list.
    void GetAnimationList(int32_t list) const;
    void GetSkinList(int32_t list) const;
    void GetSlotList(int32_t list) const;

    SkSkeletonData* Data() const { return m_pData; }

private:
    SkJsonReader* m_pReader = nullptr;
    SkSkeletonData* m_pData = nullptr;
    SkAtlas* m_pAtlas = nullptr;
};

class CSkeletonInstance
{
public:
    explicit CSkeletonInstance(const CSkeletonSprite* sprite);
    ~CSkeletonInstance();
    CSkeletonInstance(const CSkeletonInstance&) = delete;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    // Rebuilds this (fresh) instance as a copy of other: animation, skin, custom attachments, slots, mixes, pose.
    void CopyFrom(const CSkeletonInstance* other);

    void Pose(int frame, CInstance* instance, float x, float y, float xscale, float yscale, float angle);

    void SetAnimation(const char* name);
    void SetAnimationOnTrack(const char* name, int track);
    const char* GetAnimationName(int track) const;
    void ClearTrack(int track);
    void SetMix(const char* from, const char* to, float duration);
    float GetAnimationDuration(const char* name) const;
    int GetAnimationFrames(const char* name) const;
    int GetFrameCount(int track) const;
    int GetFrame(int track) const;
    void SetFrame(int track, int frame);
    int TrackCount() const;

    void SetSkin(const char* name);
    const char* GetSkinName() const;

    // Attachments (SkeletonAttachments.cpp).
    void SetAttachment(const char* slot, const char* name, bool customOnly);
    const char* FindAttachment(const char* slot, const char* name) const;
    const char* GetAttachment(const char* slot) const;
    void CreateAttachmentFromSprite(const char* name, int sprite, int frame, float xOrigin, float yOrigin, float xscale,
                                    float yscale, float angle);
    void CreateAttachment(const char* name, const char* pageName, int texture, int w, int h, float u, float v, float u2,
                          float v2, float x, float y, float xscale, float yscale, float angle);

    // Bones through ds_maps (SkeletonAttachments.cpp).
    bool GetBoneData(const char* bone, int32_t map) const;
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const char* bone, int32_t map) const;
    bool SetBoneState(const char* bone, int32_t map);

    // Bounds and collisions (SkeletonBounds.cpp); each test poses this skeleton at (frame, x, y, scales, angle).
    bool GetBoundingBox(int32_t* box, int frame, float x, float y, float xscale, float yscale, float angle);
    bool GetMinMax(float* out);
    int GetNumBounds();
    bool GetBounds(int index, const char** name, int* count, std::vector<float>* vertices);
    bool CollidePoint(int frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
    bool CollideLine(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1, float x2,
                     float y2);
    bool CollideRectangle(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                          float x2, float y2);
    bool CollideEllipse(int frame, float x, float y, float xscale, float yscale, float angle, float left, float top,
                        float right, float bottom);
    bool CollideSprite(int frame, float x, float y, float xscale, float yscale, float angle, int sprite,
                       const int32_t* otherBox, int imageIndex, float ox, float oy, float oxscale, float oyscale,
                       float oangle);
    bool CollideSkeleton(int frame, float x, float y, float xscale, float yscale, float angle, CSkeletonInstance* other,
                         int otherFrame, float ox, float oy, float oxscale, float oyscale, float oangle);

    // Drawing (SkeletonDraw.cpp): the attachments into the batch, then the bounds when draw collision is set.
    void DrawSkeleton(uint32_t colour, float alpha) const;
    void DrawBounds() const;

    // The animation state's listener: user events become Other event 59 of the instance being drawn.
    static void OnAnimationEvent(SkAnimationState* state, int track, SkEventType kind, const SkEvent* event,
                                 int loopCount);

    int32_t m_lastFrame = 0;
    bool m_drawCollision = false;
    bool m_dirty = false;
    float m_baseScaleX = 1, m_baseScaleY = 1;
    int32_t m_customCount = 0;
    std::vector<SkAttachment*> m_customAttachments;
    std::vector<SkAtlas*> m_customAtlases;
    SkSkeleton* m_pSkeleton = nullptr;
    SkBounds* m_pBounds = nullptr;
    const SkAnimation* m_pCurrentAnimation = nullptr;
    SkAnimationState* m_pState = nullptr;
    SkAnimationStateData* m_pStateData = nullptr;
    const SkSkeletonData* m_pData = nullptr;

    // Shared by creating and copying: skeleton, state, first animation, default skin, bounds.
    void Build(const SkSkeletonData* data);
    // Animation by name (or the first when null) on track 0 with last frame 0 and the current animation recorded.
    void StartAnimation(const char* name);
};

// Keeps skeleton instances alive while a pose, a draw or a collision query runs: the animation events it fires may
// make their game instance drop its skeleton (a new sprite_index); one released meanwhile is freed when the
// outermost use ends.
class CSkeletonUse
{
public:
    CSkeletonUse();
    ~CSkeletonUse();
    CSkeletonUse(const CSkeletonUse&) = delete;
    CSkeletonUse& operator=(const CSkeletonUse&) = delete;
};
// Frees the skeleton instance now, or when the outermost use ends; null is ignored.
void SkeletonInstance_Release(CSkeletonInstance* instance);

// The frame rate of skeleton frame numbers: the game speed in new-format data, else the room speed (30 without a
// room).
int Skeleton_FrameRate();
// Frames of an animation of that many seconds: trunc(rate x duration + 0.5).
int Skeleton_FramesOf(float duration);
