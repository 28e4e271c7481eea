// CSkeletonSprite: building from a sprite entry or from files, the kit's page-texture hooks, the draw entry points
// and the list queries.
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Animation/SkeletonScramble.h"

#include "Files/Support/Support_DS.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Instance/Instance.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Console.h"
#include "Files/Support/FileBytes.h"
#include "Files/Base/StringValue.h"
#include "Kits/Skeleton/SkAtlas.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The page image of the sprite entry being read: set just before its atlas is made, cleared for file loading.
struct SPendingPage
{
    // Non-null means a sprite entry is being read; the page hook then takes this image and ignores
    // the path.
    const uint8_t* png = nullptr;
    int32_t size = 0;
    int32_t width = 0, height = 0;
};
SPendingPage s_PendingPage;
// On only while a skeleton sprite frees its atlas: custom attachments' pages point at textures they do not own.
bool s_ReleasePageTextures = false;

// Decodes a PNG, uploads it and stores the texture index in the page. A failed decode leaves the
// page as it was.
void MakePageTexture(SkAtlasPage* page, const uint8_t* png, int size, bool sizeFromEntry)
{
    int w = 0, h = 0;
    uint8_t* pixels = GetPNGPixels(png, size, &w, &h, false);
    if (pixels == nullptr) return;
    if (sizeFromEntry)
    {
        // The entry's page size goes into the page, while the texture below keeps the decoded
        // size.
        page->width = s_PendingPage.width;
        page->height = s_PendingPage.height;
    }
    else
    {
        page->width = w;
        page->height = h;
    }
    // Four bytes a pixel: 64 by 32 gives 8192 bytes.
    page->rendererObject = GR_Texture_CreateFromPixels(w, h, pixels, w * h * 4);
    FreePNGPixels();
}

// A temporary instance of the sprite's data for one draw.
std::unique_ptr<CSkeletonInstance> Temporary(const CSkeletonSprite* sprite)
{
    return std::make_unique<CSkeletonInstance>(sprite);
}

// The skin of a draw: by name (or the default), and the slots back to setup pose even when the data lacks the
// name (the skin then stays as it was).
void SetDrawSkin(CSkeletonInstance* s, const char* skin)
{
    // SetSkin returns early on an unknown name and leaves the slots alone, so that case resets
    // them here.
    if (skin != nullptr && s->m_pSkeleton != nullptr && s->m_pData->FindSkin(skin) == nullptr)
        SkSkeleton_SetSlotsToSetupPose(s->m_pSkeleton);
    else
        s->SetSkin(skin);
}

// Animation (by name, or the first) and skin (by name, or the default) set unconditionally.
void ChooseAnimationAndSkin(CSkeletonInstance* s, const char* animation, const char* skin)
{
    s->StartAnimation(animation);
    SetDrawSkin(s, skin);
}

// The path a file name is read from: the save area's when the file is there, else the game folder's.
std::string ReadPathOf(const std::string& name)
{
    return LoadSave_SaveFileExists(name.c_str()) ? LoadSave_SavePathOf(name.c_str())
                                                 : LoadSave_BundleReadPathOf(name.c_str());
}

void AppendText(int32_t list, const std::string& text)
{
    RValue value = {};
    RValue_SetString(&value, text.c_str());
    DS_ListAdd(list, value);
    RValue_Release(&value);
}
} // namespace

void Skeleton_CreatePageTexture(SkAtlasPage* page, const char* path)
{
    if (s_PendingPage.png != nullptr)
    {
        MakePageTexture(page, s_PendingPage.png, s_PendingPage.size, true);
        return;
    }
    std::vector<uint8_t> bytes;
    if (path == nullptr || !File_ReadSaveOrBundle(path, &bytes) || bytes.empty()) return;
    MakePageTexture(page, bytes.data(), static_cast<int>(bytes.size()), false);
}

// Textures are freed only while ~CSkeletonSprite has the flag on. Atlases disposed by a
// CSkeletonInstance come here with it off and keep theirs.
void Skeleton_DisposePageTexture(SkAtlasPage* page)
{
    if (page->rendererObject >= 0 && s_ReleasePageTextures) GR_Texture_Free(page->rendererObject);
}

// Returns the file in a malloc block of its own, or null when it cannot be read. No terminator is
// added, so the length is needed to find the end.
char* Skeleton_ReadFile(const char* path, int* length)
{
    int32_t size = 0;
    void* data = LoadSave_ReadFile(path, &size);
    if (data == nullptr) return nullptr;
    const size_t bytes = static_cast<size_t>(size > 0 ? size : 0);
    // An empty file still gets a one-byte block, so it differs from a missing one, which gives
    // null.
    auto* block = static_cast<char*>(std::malloc(bytes > 0 ? bytes : 1));
    if (block != nullptr && bytes > 0) std::memcpy(block, data, bytes);
    TK_FREE(data);
    if (length != nullptr) *length = block != nullptr ? static_cast<int>(bytes) : 0;
    return block;
}

// Builds the atlas and skeleton data from one block that holds the JSON, the atlas text and the
// PNG back to back. With text lengths 100 and 20 the PNG starts at byte 120.
CSkeletonSprite::CSkeletonSprite(const uint8_t* data, int32_t jsonLength, int32_t atlasLength, int32_t pngLength,
                                 int32_t pageWidth, int32_t pageHeight)
{
    s_PendingPage = {data + jsonLength + atlasLength, pngLength, pageWidth, pageHeight};
    // The texts are restored in copies: the game data image may be read-only, and it is read again on restart.
    std::vector<uint8_t> json(data, data + jsonLength);
    std::vector<uint8_t> atlas(data + jsonLength, data + jsonLength + atlasLength);
    // Each text has its own key run starting at the seed, so the two are unscrambled separately.
    Skeleton_Unscramble(json.data(), json.size());
    Skeleton_Unscramble(atlas.data(), atlas.size());
    // Making the atlas calls the page hook, which reads s_PendingPage. It must be set before this
    // call and cleared after, or a later file load would get this image.
    m_pAtlas = SkAtlas_Create(reinterpret_cast<const char*>(atlas.data()), atlas.size(), "");
    s_PendingPage = {};
    if (m_pAtlas == nullptr) return;
    m_pReader = SkJsonReader_Create(m_pAtlas);
    m_pData = SkJsonReader_ReadSkeletonData(m_pReader, reinterpret_cast<const char*>(json.data()), json.size());
}

// Loads the .atlas and .json that share the path's base name, whatever extension the path has.
// After a failure the members already made stay until the destructor frees them.
bool CSkeletonSprite::LoadFromFile(const char* path)
{
    const std::string full = path != nullptr ? path : "";
    const size_t slash = full.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : full.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
    // Only the last dot of the file name counts: dir.x/hero.v2.json gives folder dir.x/ and base
    // hero.v2.
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
    // Makes the page hook read image files by path.
    s_PendingPage = {};
    const std::string atlasPath = ReadPathOf(folder + base + ".atlas"), jsonPath = ReadPathOf(folder + base + ".json");
    // A missing skeleton file fails before anything is made or printed.
    if (LoadSave_FileSize(jsonPath.c_str()) < 0) return false;
    m_pAtlas = SkAtlas_CreateFromFile(atlasPath.c_str(), "");
    if (m_pAtlas == nullptr) return false;
    if (!m_pAtlas->regions.empty())
    {
        const SkAtlasRegion& r = *m_pAtlas->regions[0];
        DebugConsole->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
    }
    const SkAtlasPage& page = *m_pAtlas->pages[0];
    DebugConsole->Output("First page name: %s, size: %d, %d\n", page.name.c_str(), page.width, page.height);
    m_pReader = SkJsonReader_Create(m_pAtlas);
    m_pData = SkJsonReader_ReadSkeletonDataFile(m_pReader, jsonPath.c_str());
    if (m_pData == nullptr)
    {
        DebugConsole->Output("Error: %s\n", m_pReader->error.c_str());
        return false;
    }
    DebugConsole->Output("Default skin name: %s\n",
                         m_pData->defaultSkin != nullptr ? m_pData->defaultSkin->name.c_str() : "");
    return true;
}

// The data goes first and the atlas last, the reverse of the order in which they were built on
// each other.
CSkeletonSprite::~CSkeletonSprite()
{
    SkSkeletonData_Dispose(m_pData);
    SkJsonReader_Dispose(m_pReader);
    s_ReleasePageTextures = true;
    SkAtlas_Dispose(m_pAtlas);
    s_ReleasePageTextures = false;
}

// Draws with the drawing instance's own skeleton when it has one, else with a temporary one
// showing the first animation and the default skin.
void CSkeletonSprite::Draw(int frame, uint32_t colour, float x, float y, float xscale, float yscale, float angle,
                           float alpha) const
{
    Sk_SetYDown(true);
    // The event run by Pose may release the instance's skeleton. Pose's own guard ends with Pose,
    // so this one keeps the skeleton alive through DrawSkeleton and DrawBounds.
    CSkeletonUse use;
    CInstance* instance = g_pDrawInstance;
    CSkeletonInstance* own = instance != nullptr ? instance->GetSkeletonInstance() : nullptr;
    if (own == nullptr)
    {
        DrawWithState(nullptr, nullptr, frame, colour, nullptr, x, y, xscale, yscale, angle, alpha);
        return;
    }
    own->Pose(frame, instance, x, y, xscale, yscale, angle);
    own->DrawSkeleton(colour, alpha);
    if (own->m_drawCollision) own->DrawBounds();
}

// Draws with a chosen animation and skin. If the instance has a skeleton, these choices stay on it
// after the draw; otherwise they go to a temporary one that ends here.
void CSkeletonSprite::DrawWithState(const char* animation, const char* skin, int frame, uint32_t colour,
                                    CInstance* instance, float x, float y, float xscale, float yscale, float angle,
                                    float alpha) const
{
    Sk_SetYDown(true);
    if (m_pData == nullptr) return;
    CSkeletonInstance* s = instance != nullptr ? instance->GetSkeletonInstance() : nullptr;
    std::unique_ptr<CSkeletonInstance> temporary;
    if (s == nullptr)
    {
        temporary = Temporary(this);
        s = temporary.get();
    }
    // Null restarts the first animation on each call. A name restarts only when it exists and
    // differs from the one on track 0, so repeated draws with the same name keep its progress.
    if (animation == nullptr)
        s->StartAnimation(nullptr);
    else if (std::string(animation) != s->GetAnimationName(0) && m_pData->FindAnimation(animation) != nullptr)
        s->StartAnimation(animation);
    if (skin == nullptr || std::string(skin) != s->GetSkinName()) SetDrawSkin(s, skin);
    // Null is passed instead of the instance, so no event 58 runs for this draw.
    s->Pose(frame, nullptr, x, y, xscale, yscale, angle);
    s->DrawSkeleton(colour, alpha);
}

void CSkeletonSprite::DrawAtTime(const char* animation, const char* skin, uint32_t colour, float time, float x, float y,
                                 float xscale, float yscale, float angle, float alpha) const
{
    Sk_SetYDown(true);
    if (m_pData == nullptr) return;
    auto s = Temporary(this);
    ChooseAnimationAndSkin(s.get(), animation, skin);
    int frame = 0;
    // Turns seconds into a frame, with a half added for rounding: 0.5 s of a 2-second, 60-frame
    // animation is frame 15. Without a duration to divide by, frame 0 is used.
    if (s->m_pCurrentAnimation != nullptr && s->m_pCurrentAnimation->duration > 0)
        frame = static_cast<int>(time / s->m_pCurrentAnimation->duration * s->GetFrameCount(0) + 0.5f);
    s->Pose(frame, nullptr, x, y, xscale, yscale, angle);
    s->DrawSkeleton(colour, alpha);
}

// Draws a copy of the source, so its own animation, skin and frame are not disturbed.
void CSkeletonSprite::DrawInstanceCopy(CSkeletonInstance* source, const char* animation, const char* skin,
                                       uint32_t colour, int frame, float x, float y, float xscale, float yscale,
                                       float angle, float alpha) const
{
    Sk_SetYDown(true);
    if (m_pData == nullptr || source == nullptr || source->m_pSkeleton == nullptr) return;
    // An instance built from nothing: one built from the sprite would refuse the copy and draw without the
    // source's own attachments.
    auto s = std::make_unique<CSkeletonInstance>(nullptr);
    // Must come first: ChooseAnimationAndSkin needs the skeleton that CopyFrom builds, and
    // overrides the animation and skin it copied.
    s->CopyFrom(source);
    ChooseAnimationAndSkin(s.get(), animation, skin);
    s->Pose(frame, nullptr, x, y, xscale, yscale, angle);
    // Choosing the skin reset the slots and the pose may have changed them, so the source's
    // attachments are put back last, empty slots included.
    for (const SkSlot& slot : source->m_pSkeleton->slots)
    {
        if (slot.attachment != nullptr)
            s->SetAttachment(slot.data->name.c_str(), slot.attachment->name.c_str(), true);
        else
            s->SetAttachment(slot.data->name.c_str(), nullptr, true);
    }
    s->DrawSkeleton(colour, alpha);
}

// Draws just the bounds of a temporary instance. Pose has to run before DrawBounds, as it computes
// them.
void CSkeletonSprite::DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale,
                                    float angle) const
{
    Sk_SetYDown(true);
    if (m_pData == nullptr) return;
    auto s = Temporary(this);
    s->StartAnimation(animation);
    s->Pose(frame, nullptr, x, y, xscale, yscale, angle);
    s->DrawBounds();
}

// Appends to the list without clearing it; a sprite without data adds nothing.
void CSkeletonSprite::GetAnimationList(int32_t list) const
{
    if (m_pData == nullptr) return;
    for (const auto& animation : m_pData->animations)
        AppendText(list, animation->name);
}

void CSkeletonSprite::GetSkinList(int32_t list) const
{
    if (m_pData == nullptr) return;
    for (const auto& skin : m_pData->skins)
        AppendText(list, skin->name);
}

void CSkeletonSprite::GetSlotList(int32_t list) const
{
    if (m_pData == nullptr) return;
    for (const auto& slot : m_pData->slots)
    {
        const char* attachment = slot->attachmentName.empty() ? "(none)" : slot->attachmentName.c_str();
        const int32_t map = DS_MapCreateFromPairs(3, "name", 0.0, slot->name.c_str(), "bone", 0.0,
                                                  slot->bone->name.c_str(), "attachment", 0.0, attachment);
        RValue value = {};
        value.kind = KIND_REAL;
        // The map goes in as its plain id, so the list entry is an ordinary number.
        value.val = map;
        DS_ListAdd(list, value);
    }
}
