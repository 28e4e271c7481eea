// One sprite resource: equally sized frames with an origin, a bounding box, a radius and optional collision masks.
// Frames come from texture pages of the game data (SPRT chunk) or from bitmaps the sprite owns (run-time sprites).
#pragma once
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/ResourceImage.h"

#include <cstdint>
#include <vector>

class CStream;
class TBitmap;
class IBitmapLoader;
class CSkeletonSprite;
struct SWF_DictionaryItem;
struct SWF_Timeline;

struct tagTKRECT
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One byte per frame pixel, 1 solid and 0 empty, rows top to bottom.
struct CMask
{
    int32_t size = 0;
    std::vector<uint8_t> data;
};

enum ESpriteKind : int32_t
{
    SPRITE_KIND_BITMAP = 0,
    SPRITE_KIND_VECTOR = 1,
    SPRITE_KIND_SKELETON = 2,
};

class CSprite
{
public:
    CSprite();
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void Clear();
    // Clear, keeping the table's name and index of the sprite.
    void ClearKeepingName();
    // Fills the sprite from a SPRT entry at the given image offset. Never fails: a truncated entry leaves the
    // fields that could not be read at their cleared values.
    bool LoadFromChunk(const SResourceImage& image, uint32_t entryOffset, bool newFormat);

    // The stream form (SpriteStream.cpp), version 542 or 800; false, leaving the sprite cleared, for another version.
    bool LoadFromStream(CStream* stream);

    // Copies a bitmap sprite (sprite_duplicate, sprite_assign): frames on texture pages are shared, not owned.
    void CopyFrom(const CSprite& other);

    void SetBoundingBoxMode(int mode);
    void SetBoundingBox(const tagTKRECT& rect);
    void ComputeBoundingBox();
    void ComputeRadius();

    // Frame n reduced into 0..count-1 (a negative remainder wraps); -1 when the sprite has no frames.
    int WrapFrame(int n) const;
    // Texture id of frame n for the texture built-ins: the page entry (as its address) or the own texture index.
    intptr_t GetTexture(int n) const;
    // Box {left, top, right, bottom} of frame n: from its page entry (right and bottom exclusive), else the pixels
    // of its bitmap with alpha above 0; all zero for a frame out of range.
    tagTKRECT GetFrameBox(int n) const;
    // Page entry of frame n after wrapping, null when there is none.
    TKTPageEntry* GetPageEntry(int n) const;
    // Length of the page-entry list: the frame count, or a vector sprite's own entry count.
    int PageEntryCount() const;

    // Collision masks (SpriteMasks.cpp).
    void UnpackMasks();
    void CreateMasks();
    void RebuildMasks() { CreateMasks(); }
    void FreeMasks();
    void SetPrecise(bool precise);
    // sprite_collision_mask: builds masks by shape from the frame bitmaps. Without frame bitmaps it only drops the
    // built masks (frames on texture pages unpack their packed masks again).
    void CreateCollisionMask(bool separate, int boxMode, const tagTKRECT& box, int kind, int tolerance);

    // Pixel tests (SpriteCollision.cpp). Positions and boxes are in room pixels, angles in degrees.
    bool CollisionSprite(int frame1, const tagTKRECT& box1, int x1, int y1, CSprite* sprite2, float xscale1,
                         float yscale1, float angle1, float xscale2, float yscale2, float angle2, int frame2,
                         const tagTKRECT& box2, int x2, int y2);
    bool CollisionPoint(int frame, const tagTKRECT& box, int x, int y, int px, int py, float xscale, float yscale,
                        float angle);
    bool CollisionRectangle(int frame, const tagTKRECT& box, int x, int y, const tagTKRECT& rect, float xscale,
                            float yscale, float angle);
    bool CollisionEllipse(int frame, const tagTKRECT& box, int x, int y, const tagTKRECT& rect, float xscale,
                          float yscale, float angle);
    bool CollisionLine(int frame, const tagTKRECT& box, int x, int y, int x1, int y1, int x2, int y2, float xscale,
                       float yscale, float angle);

    // Drawing back ends (SpriteDraw.cpp). Colours are 24-bit blue-green-red, alpha 0..1, angles in degrees.
    void Draw(int frame, uint32_t colour, float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawSimple(int frame, float x, float y) const;
    void DrawPos(int frame, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                 float y4, float alpha) const;
    void DrawStretched(int frame, uint32_t colour, float x, float y, float width, float height, float alpha) const;
    void DrawPart(int frame, uint32_t colour, float left, float top, float width, float height, float x, float y,
                  float xscale, float yscale, float alpha) const;
    void DrawGeneral(int frame, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top, float width,
                     float height, float x, float y, float xscale, float yscale, float angle, float alpha) const;
    void DrawTiled(int frame, bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale, float yscale,
                   float areaLeft, float areaTop, float areaWidth, float areaHeight, float alpha) const;

    // Vector frames (SpriteVectorDraw.cpp): one timeline frame with its clip layers, tiled copies of it, and the
    // draw_shape and collision_shape back ends. Angles in degrees.
    void DrawVectorFrame(int frame, uint32_t colour, float xOrigin, float yOrigin, float x, float y, float xscale,
                         float yscale, float angle, float alpha) const;
    void DrawVectorTiled(int frame, bool htiled, bool vtiled, uint32_t colour, float x, float y, float xscale,
                         float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                         float alpha) const;
    void DrawShape(int id, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                   uint32_t colour, uint32_t addColour, float alpha) const;
    bool ShapeCollision(int id, float x, float y, float angle, float xscale, float yscale, float px, float py) const;
    // sprite_add of a ".tks" file (SpriteVectorRead.cpp): the sprite becomes a vector sprite; false when the file
    // is missing or its data is damaged.
    bool LoadVectorFile(const char* path, int xOrigin, int yOrigin);

    // Run-time images (SpriteLoad.cpp). Options: transparent removes the bottom-left pixel's colour, smooth
    // smooths the edges of transparent areas, keep alpha keeps the picture's own alpha (else it is made opaque
    // first). Pixels are RGBA bytes, rows top to bottom.
    bool LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, int xOrigin,
                      int yOrigin, bool keepAlpha);
    bool LoadFromJPEG(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                      int xOrigin, int yOrigin, bool keepAlpha);
    bool LoadFromGIF(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                     int xOrigin, int yOrigin, bool keepAlpha);
    bool LoadFromPNG(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                     int xOrigin, int yOrigin, bool keepAlpha);
    bool LoadFromPixels(const uint8_t* rgba, int width, int height, int frames, bool precise, bool transparent,
                        bool smooth, int xOrigin, int yOrigin, bool keepAlpha);
    // The loader's first picture cut into frames of width / frames pixels.
    void LoadStrip(const IBitmapLoader* loader, bool transparent, bool smooth, int frames, bool keepAlpha);
    // One frame per picture of an animated loader, made opaque with the two options; the size is the first's.
    void LoadFromLoader(const IBitmapLoader* loader, bool transparent, bool smooth);
    // One frame made from a captured picture of 32-bit words (sprite_create_from_screen / _surface).
    void CreateFromBitmap(const uint32_t* pixels, int width, int height, bool precise, bool transparent, bool smooth,
                          bool preload, int xOrigin, int yOrigin, bool keepAlpha);
    // A further frame from a captured picture, stretched to the sprite's size (sprite_add_from_screen / _surface).
    void AddFrameFromBitmap(const uint32_t* pixels, int width, int height, bool transparent, bool smooth,
                            bool keepAlpha);
    // Appends the source's frame bitmaps stretched to this sprite's size (sprite_merge).
    void Merge(const CSprite& source);
    // Each frame's alpha becomes at most the grey level of the source frame of the same number (wrapped).
    void SetAlphaFromSprite(const CSprite& source);
    // Frame bitmaps read back from the texture pages (sprite_duplicate); false at the first frame that cannot be read.
    bool CreateBitmapsFromPages();
    // Frames on shared texture pages become the sprite's own bitmaps, textures and page entries, each entry drawing
    // at the size of the old one (a page that holds a frame at 1/k size gives a bitmap of that size drawn k times
    // larger). False, with the shared entries kept, when a frame cannot be read back.
    bool CreateOwnFramesFromPages();
    // One texture per frame bitmap, unless the frames live on page entries the sprite does not own.
    void CreateTextures();
    // One owned page entry per frame bitmap over its own texture.
    void CreatePageEntries();
    // Frees every own texture and marks it -1.
    void FreeTextures();
    // A new platform bitmap (the caller deletes it) with the pixels of frame bitmap n, 32-bit words or 24-bit
    // colour; null when n is out of range or the sprite holds no bitmap for it.
    TBitmap* GetFrameBitmap32(int n) const;
    TBitmap* GetFrameBitmap24(int n) const;

    // True when the frames are the sprite's own bitmaps (no page entries, or page entries it owns).
    bool HasOwnFrames() const { return m_ppTPE == nullptr || m_bOwnsPageEntries; }

    // Fields, in the order of the data model.
    int32_t m_bboxMode = 0;
    tagTKRECT m_bbox;
    int32_t m_numFrames = 0;
    int32_t m_width = 1, m_height = 1;
    int32_t m_xOrigin = 0, m_yOrigin = 0;
    int32_t m_radius = 0;
    bool m_bPrecise = true;
    bool m_bRotatedRectCollision = false;
    bool m_bMasksBuilt = false;
    bool m_bTransparent = true;
    bool m_bSmooth = false;
    bool m_bPreload = true;
    bool m_bMaskPerFrame = true;
    bool m_bOwnsPageEntries = false;
    int32_t m_ownedPageEntryCount = 0;
    std::vector<CMask> m_masks;
    std::vector<CBitmap32*> m_frameBitmaps; // run-time sprites only (owned)
    std::vector<int32_t> m_ownTextures;     // texture index per frame, -1 when none
    TKTPageEntry** m_ppTPE = nullptr;       // one per frame, or none
    CSkeletonSprite* m_pSkeleton = nullptr; // skeleton data of a skeleton sprite (owned)
    const char* m_pName = nullptr;          // owned by the sprite table
    int32_t m_index = 0;
    int32_t m_packedMaskCount = 0;
    const uint8_t* m_pPackedMasks = nullptr; // into the file image
    float m_speed = 30.0f;
    int32_t m_speedType = 0;
    int32_t m_kind = SPRITE_KIND_BITMAP;
    bool m_bVectorData = false;
    std::vector<SWF_DictionaryItem*> m_vectorDictionary; // owned
    SWF_Timeline* m_pVectorTimeline = nullptr;           // owned
    int32_t m_vectorEntryCount = 0;                      // page entries of a vector sprite (version 8 and later)

private:
    void FreePageEntries();
    // Mask of frame n (taken modulo the mask count), null when no masks are built.
    const CMask* MaskFor(int frame) const;
};

// Wraps a into [0, b) for b above 0 (skeleton frame arithmetic); a itself otherwise.
float Sprite_WrapValue(float a, float b);

// Radius enclosing the frame around the origin: the largest of the four corner distances, each rounded up.
int32_t Sprite_ComputeRadius(int32_t width, int32_t height, int32_t xOrigin, int32_t yOrigin);
