// The skeleton built-ins of the graphics group: animation tracks and mixes, skins, attachments, bones, bounding
// polygons, the four skeleton drawing forms and the sprite lists. Instance forms work on self's skeleton instance and
// give their fixed "no skeleton" value when self has none.
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Support/Support_DS.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Instance/Instance.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"

#include <string>
#include <vector>

namespace
{
// Folds "no self" and "self without a skeleton" into one null, so an instance form needs a single
// test. When the result is non-null, self is non-null too, which is why callers below touch
// self->m_imageIndex without checking it again.
CSkeletonInstance* SelfSkeleton(CInstance* self)
{
    return self != nullptr ? self->GetSkeletonInstance() : nullptr;
}

// A null text is stored as the empty string, so the getters can pass a lookup's result straight
// on.
void SetText(RValue& result, const char* text)
{
    RValue_SetString(&result, text != nullptr ? text : "");
}

// The skeleton sprite a sprite form names, or null.
const CSprite* SkeletonSprite(int index)
{
    // Three things must hold: the index resolves, the sprite is of the skeleton kind, and its
    // skeleton data is present. Callers dereference m_pSkeleton straight after testing only the
    // returned pointer.
    const CSprite* sprite = Sprite_Data(index);
    return sprite != nullptr && sprite->m_kind == SPRITE_KIND_SKELETON && sprite->m_pSkeleton != nullptr ? sprite
                                                                                                         : nullptr;
}

TK_BUILTIN(F_SkeletonAnimationSet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    // The "no skeleton" value is 0 here, while the track form below gives -1.
    if (s == nullptr) return Graphics_SetReal(result, 0);
    s->SetAnimation(TKGS(args, 0));
    // Restarts the instance's image_index along with the new animation, so a frame left from the
    // old one is not carried over.
    self->m_imageIndex = 0;
    Graphics_SetReal(result, 1);
}

TK_BUILTIN(F_SkeletonAnimationGet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    // Serves two script names. skeleton_animation_get passes no arguments, so argc is 0 and track
    // 0 is used without touching args; skeleton_animation_get_ext passes one, which is the track.
    SetText(result, s != nullptr ? s->GetAnimationName(argc == 1 ? TKGI32(args, 0) : 0) : "");
}

TK_BUILTIN(F_SkeletonAnimationSetExt)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    const int track = TKGI32(args, 1);
    // Valid tracks run from 0 to SK_MAX_TRACKS - 1. Anything else gives -1 before the animation
    // name is read, the same value as having no skeleton.
    if (track < 0 || track >= SK_MAX_TRACKS) return Graphics_SetReal(result, -1);
    s->SetAnimationOnTrack(TKGS(args, 0), track);
    // Only track 0 is tied to image_index. Setting an animation on track 1 or above leaves the
    // instance's frame where it was.
    if (track == 0) self->m_imageIndex = 0;
    Graphics_SetReal(result, 1);
}

TK_BUILTIN(F_SkeletonAnimationMix)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    // Two animation names and a float go in unchecked here; the result is 1 whenever self has a
    // skeleton, whatever SetMix makes of the names.
    s->SetMix(TKGS(args, 0), TKGS(args, 1), TKGF(args, 2));
    Graphics_SetReal(result, 1);
}

TK_BUILTIN(F_SkeletonAnimationClear)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    const int track = TKGI32(args, 0);
    // The upper limit is the instance's own TrackCount(), not SK_MAX_TRACKS as in the setter, so a
    // track number that is legal but not in use is skipped quietly. The result is 0 in every case.
    if (s != nullptr && track >= 0 && track < s->TrackCount()) s->ClearTrack(track);
    Graphics_SetReal(result, 0);
}

TK_BUILTIN(F_SkeletonAnimationGetDuration)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    // The name argument is read only when there is a skeleton; without one the answer is 0 and a
    // bad argument goes unnoticed. The frame count below works the same way.
    Graphics_SetReal(result, s != nullptr ? s->GetAnimationDuration(TKGS(args, 0)) : 0.0);
}

TK_BUILTIN(F_SkeletonAnimationGetFrames)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    Graphics_SetReal(result, s != nullptr ? s->GetAnimationFrames(TKGS(args, 0)) : 0);
}

TK_BUILTIN(F_SkeletonAnimationGetFrame)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    Graphics_SetReal(result, s != nullptr ? s->GetFrame(TKGI32(args, 0)) : -1);
}

TK_BUILTIN(F_SkeletonAnimationSetFrame)
{
    // Argument 0 is passed first and argument 1 second; the range is left to SetFrame, and the
    // result is 0 whether or not a skeleton was there.
    if (CSkeletonInstance* s = SelfSkeleton(self)) s->SetFrame(TKGI32(args, 0), TKGI32(args, 1));
    Graphics_SetReal(result, 0);
}

TK_BUILTIN(F_SkeletonSkinSet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    s->SetSkin(TKGS(args, 0));
    Graphics_SetReal(result, 1);
}

TK_BUILTIN(F_SkeletonSkinGet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    SetText(result, s != nullptr ? s->GetSkinName() : "");
}

TK_BUILTIN(F_SkeletonAttachmentSet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    const char* slot = TKGS(args, 0);
    const CSprite* sprite = nullptr;
    // Argument 1 chooses among three cases. A string names an attachment directly; a number that
    // resolves to a sprite uses that sprite as the attachment; any other number passes null for
    // the slot's attachment. The mask drops the extra bits of the kind field, so that a flagged
    // string still compares equal.
    if ((args[1].kind & KIND_MASK) == KIND_STRING)
        s->SetAttachment(slot, TKGS(args, 1), false);
    else if ((sprite = Sprite_Data(TKGI32(args, 1))) != nullptr)
    {
        // The sprite's own name doubles as the attachment name, with "" standing in when it has
        // none.
        const char* name = sprite->m_pName != nullptr ? sprite->m_pName : "";
        // The attachment is made from frame 0 with the sprite's origin, and only when the slot has
        // none of that name. Later calls that find it go straight to SetAttachment, so repeated
        // switching does not create it again. Creation has to come first, because SetAttachment
        // looks it up by name.
        if (s->FindAttachment(slot, name) == nullptr)
            s->CreateAttachmentFromSprite(name, TKGI32(args, 1), 0, static_cast<float>(sprite->m_xOrigin),
                                          static_cast<float>(sprite->m_yOrigin), 1, 1, 0);
        s->SetAttachment(slot, name, false);
    }
    else
        s->SetAttachment(slot, nullptr, false);
    Graphics_SetReal(result, 1);
}

TK_BUILTIN(F_SkeletonAttachmentGet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    SetText(result, s != nullptr ? s->GetAttachment(TKGS(args, 0)) : "");
}

TK_BUILTIN(F_SkeletonAttachmentCreate)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    const int sprite = TKGI32(args, 1), frame = TKGI32(args, 2);
    // All three tests share the -1 result. Sprite and frame are read before the test, so they are
    // read even when self has no skeleton, while the name and the five floats are read only once
    // it passes.
    if (s == nullptr || !Sprite_Exists(sprite) || frame < 0) return Graphics_SetReal(result, -1);
    s->CreateAttachmentFromSprite(TKGS(args, 0), sprite, frame, TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                                  TKGF(args, 6), TKGF(args, 7));
    Graphics_SetReal(result, 1);
}

TK_BUILTIN(F_SkeletonCollisionDrawSet)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    s->m_drawCollision = TKGB(args, 0);
    Graphics_SetReal(result, 1);
}

// Shared body for the bone setters: -1 without a skeleton, otherwise the member's bool as 1 or 0.
// The member is a template argument, so each built-in below is one line and its signature is
// checked at compile time.
template <bool (CSkeletonInstance::*Op)(const char*, int32_t)>
void BoneOp(RValue& result, CInstance* self, RValue* args)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    Graphics_SetReal(result, (s->*Op)(TKGS(args, 0), TKGI32(args, 1)) ? 1 : 0);
}

// Twin of BoneOp for const members. A pointer to a const member function has a different type and
// does not convert to the non-const one, so one template cannot take both.
template <bool (CSkeletonInstance::*Op)(const char*, int32_t) const>
void BoneQuery(RValue& result, CInstance* self, RValue* args)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    if (s == nullptr) return Graphics_SetReal(result, -1);
    Graphics_SetReal(result, (s->*Op)(TKGS(args, 0), TKGI32(args, 1)) ? 1 : 0);
}

TK_BUILTIN(F_SkeletonBoneDataGet)
{
    BoneQuery<&CSkeletonInstance::GetBoneData>(result, self, args);
}

TK_BUILTIN(F_SkeletonBoneDataSet)
{
    BoneOp<&CSkeletonInstance::SetBoneData>(result, self, args);
}

TK_BUILTIN(F_SkeletonBoneStateGet)
{
    BoneQuery<&CSkeletonInstance::GetBoneState>(result, self, args);
}

TK_BUILTIN(F_SkeletonBoneStateSet)
{
    BoneOp<&CSkeletonInstance::SetBoneState>(result, self, args);
}

TK_BUILTIN(F_SkeletonGetMinMax)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    float box[4] = {0, 0, 0, 0};
    // A failed GetMinMax may have written part of box, so all four values are put back to 0. The
    // script therefore gets a four-element array in every case and can index it without checking.
    if (s == nullptr || !s->GetMinMax(box)) box[0] = box[1] = box[2] = box[3] = 0;
    const double values[4] = {box[0], box[1], box[2], box[3]};
    RValue_MakeRealArray(result, 4, values);
}

TK_BUILTIN(F_SkeletonGetNumBounds)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    Graphics_SetReal(result, s != nullptr ? s->GetNumBounds() : 0);
}

TK_BUILTIN(F_SkeletonGetBounds)
{
    CSkeletonInstance* s = SelfSkeleton(self);
    const char* name = nullptr;
    int count = 0;
    std::vector<float> vertices;
    // With no skeleton the && chain stops early and the index argument is not read. Having no
    // skeleton and asking for bounds that GetBounds refuses both give the same two-cell array.
    if (s == nullptr || !s->GetBounds(TKGI32(args, 0), &name, &count, &vertices))
    {
        // A null text pointer marks a cell as a number and a non-null one marks it as a string, so
        // this is the number 0 followed by an empty string.
        const SRealOrString empty[2] = {{0, nullptr}, {0, ""}};
        return RValue_MakeRealOrStringArray(result, 2, empty);
    }
    // The cell below keeps only a pointer into this copy, so text has to outlive the array call at
    // the end of the function.
    const std::string text = name;
    std::vector<SRealOrString> cells = {{static_cast<double>(count), nullptr}, {0, text.c_str()}};
    // Each vertex takes two floats. A polygon of 3 vertices gives 2 + 3 * 2 = 8 cells: the count,
    // the name, then six coordinates.
    for (int i = 0; i < 2 * count; ++i)
        cells.push_back({vertices[i], nullptr});
    RValue_MakeRealOrStringArray(result, static_cast<int>(cells.size()), cells.data());
}

TK_BUILTIN(F_DrawSkeleton)
{
    // Draws from the sprite's shared skeleton data but hands self along as well, null or not.
    // Argument 3 is an integer here, whereas the time form below reads it as a float. The result
    // is -1 whether or not anything was drawn.
    if (const CSprite* sprite = SkeletonSprite(TKGI32(args, 0)))
        sprite->m_pSkeleton->DrawWithState(TKGS(args, 1), TKGS(args, 2), TKGI32(args, 3), TKGU32(args, 9), self,
                                           TKGF(args, 4), TKGF(args, 5), TKGF(args, 6), TKGF(args, 7), TKGF(args, 8),
                                           TKGF(args, 10));
    Graphics_SetReal(result, -1);
}

TK_BUILTIN(F_DrawSkeletonTime)
{
    if (const CSprite* sprite = SkeletonSprite(TKGI32(args, 0)))
        sprite->m_pSkeleton->DrawAtTime(TKGS(args, 1), TKGS(args, 2), TKGU32(args, 9), TKGF(args, 3), TKGF(args, 4),
                                        TKGF(args, 5), TKGF(args, 6), TKGF(args, 7), TKGF(args, 8), TKGF(args, 10));
    Graphics_SetReal(result, -1);
}

TK_BUILTIN(F_DrawSkeletonInstance)
{
    // Set first because several early returns follow, and each must leave -1 as the result.
    Graphics_SetReal(result, -1);
    const int id = TKGI32(args, 0);
    // Negative ids are not looked up, so they end in the same "could not find" message as an
    // unknown id.
    CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
    if (instance == nullptr)
        return DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    if (s == nullptr)
        return DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    // The drawing code comes from the instance's current sprite and the pose source is its
    // skeleton instance, so both are needed. If the current sprite is not a skeleton, nothing is
    // drawn and nothing is printed.
    const CSprite* sprite = SkeletonSprite(instance->m_spriteIndex);
    if (sprite == nullptr) return;
    // Argument 3 is read as a float and then cut toward zero, so 2.7 becomes 2.
    sprite->m_pSkeleton->DrawInstanceCopy(s, TKGS(args, 1), TKGS(args, 2), TKGU32(args, 9),
                                          static_cast<int>(TKGF(args, 3)), TKGF(args, 4), TKGF(args, 5), TKGF(args, 6),
                                          TKGF(args, 7), TKGF(args, 8), TKGF(args, 10));
}

// The bounds are drawn in the current draw colour: the colour argument is read (a non-number is refused) and not used.
TK_BUILTIN(F_DrawSkeletonCollision)
{
    if (const CSprite* sprite = SkeletonSprite(TKGI32(args, 0)))
    {
        sprite->m_pSkeleton->DrawCollision(TKGS(args, 1), TKGI32(args, 2), TKGF(args, 3), TKGF(args, 4), TKGF(args, 5),
                                           TKGF(args, 6), TKGF(args, 7));
        // Read after the drawing, and only when the sprite is a skeleton.
        TKGI32(args, 8);
    }
    Graphics_SetReal(result, -1);
}

// The list forms: the sprite first, then the list.
const CSkeletonSprite* ListTarget(RValue* args, const char* refusal, int32_t* list)
{
    // The sprite is tested before the list argument is read, so when both are bad only the sprite
    // is reported. On a null return callers must not use *list, which may not have been written.
    const CSprite* sprite = SkeletonSprite(TKGI32(args, 0));
    if (sprite == nullptr)
    {
        Error_ReportWithContext(refusal, false);
        return nullptr;
    }
    *list = TKGI32(args, 1);
    // A negative size means there is no such list. An empty list has size 0 and passes.
    if (DS_ListSize(*list) < 0)
    {
        Error_ReportWithContext("Data structure with index does not exist.", false);
        return nullptr;
    }
    return sprite->m_pSkeleton;
}

TK_BUILTIN(F_SkeletonAnimationList)
{
    // The list index is both input and output channel: the script reads the answer from its own
    // list, and the built-in's result is -1 on success and failure alike. The two forms below
    // share this pattern.
    int32_t list = -1;
    if (const CSkeletonSprite* s = ListTarget(args, "skeleton_animation_list: Sprite is not a Skeleton", &list))
        s->GetAnimationList(list);
    Graphics_SetReal(result, -1);
}

TK_BUILTIN(F_SkeletonSkinList)
{
    int32_t list = -1;
    if (const CSkeletonSprite* s = ListTarget(args, "skeleton_skin_list: Sprite is not a Skeleton", &list))
        s->GetSkinList(list);
    Graphics_SetReal(result, -1);
}

TK_BUILTIN(F_SkeletonSlotData)
{
    int32_t list = -1;
    if (const CSkeletonSprite* s = ListTarget(args, "skeleton_slot_map: Sprite is not a Skeleton", &list))
        s->GetSlotList(list);
    Graphics_SetReal(result, -1);
}

// Each row ties a script name to its function and argument count. The readers index args directly,
// so a count must cover the highest index used: draw_skeleton reads up to args[10] and is listed
// with 11.
const SBuiltinEntry kRows[] = {
    {"skeleton_animation_set", F_SkeletonAnimationSet, 1, true},
    {"skeleton_animation_get", F_SkeletonAnimationGet, 0, true},
    {"skeleton_animation_get_ext", F_SkeletonAnimationGet, 1, true},
    {"skeleton_animation_set_ext", F_SkeletonAnimationSetExt, 2, true},
    {"skeleton_animation_mix", F_SkeletonAnimationMix, 3, true},
    {"skeleton_animation_clear", F_SkeletonAnimationClear, 1, true},
    {"skeleton_animation_get_duration", F_SkeletonAnimationGetDuration, 1, true},
    {"skeleton_animation_get_frames", F_SkeletonAnimationGetFrames, 1, true},
    {"skeleton_animation_get_frame", F_SkeletonAnimationGetFrame, 1, true},
    {"skeleton_animation_set_frame", F_SkeletonAnimationSetFrame, 2, true},
    {"skeleton_skin_set", F_SkeletonSkinSet, 2, true},
    {"skeleton_skin_get", F_SkeletonSkinGet, 2, true},
    {"skeleton_attachment_set", F_SkeletonAttachmentSet, 2, true},
    {"skeleton_attachment_get", F_SkeletonAttachmentGet, 2, true},
    {"skeleton_attachment_create", F_SkeletonAttachmentCreate, 8, true},
    {"skeleton_collision_draw_set", F_SkeletonCollisionDrawSet, 1, true},
    {"skeleton_bone_data_get", F_SkeletonBoneDataGet, 2, true},
    {"skeleton_bone_data_set", F_SkeletonBoneDataSet, 2, true},
    {"skeleton_bone_state_get", F_SkeletonBoneStateGet, 2, true},
    {"skeleton_bone_state_set", F_SkeletonBoneStateSet, 2, true},
    {"skeleton_get_minmax", F_SkeletonGetMinMax, 0, true},
    {"skeleton_get_num_bounds", F_SkeletonGetNumBounds, 0, true},
    {"skeleton_get_bounds", F_SkeletonGetBounds, 1, true},
    {"draw_skeleton", F_DrawSkeleton, 11, true},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11, true},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 11, true},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9, true},
    {"skeleton_animation_list", F_SkeletonAnimationList, 2, true},
    {"skeleton_skin_list", F_SkeletonSkinList, 2, true},
    {"skeleton_slot_data", F_SkeletonSlotData, 2, true},
};
} // namespace

// The functions and the table have internal linkage, so this call is what makes them reachable by
// name.
void GraphicsSkeleton_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}
