// Vector sprites: frames that are display lists of pre-triangulated shapes. A dictionary of shapes and bitmaps and a
// timeline of frames placing dictionary items with a matrix, a colour transform, a depth and a clip depth. Shape
// coordinates are in twips (1/20 pixel); timeline and frame bounds are kept in pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CSprite;

enum ESWFItemType : int32_t
{
    SWF_ITEM_SHAPE = 1,
    SWF_ITEM_BITMAP = 2,
};

enum ESWFFillKind : int32_t
{
    SWF_FILL_SOLID = 1,
    SWF_FILL_GRADIENT = 2,
    SWF_FILL_BITMAP = 3,
};

struct SWF_Point
{
    float x, y;
};

struct SWF_DictionaryItem
{
    int32_t type = 0;
    int32_t id = 0;
    virtual ~SWF_DictionaryItem() = default;
};

struct SWF_FillStyle
{
    int32_t kind = 0;
    virtual ~SWF_FillStyle() = default;
};

struct SWF_SolidFill : SWF_FillStyle
{
    uint32_t colour = 0;
};

struct SWF_GradientStop
{
    int32_t ratio;
    uint32_t colour;
};

struct SWF_GradientFill : SWF_FillStyle
{
    int32_t gradientKind = 0; // 0 linear, 1 radial
    int32_t entryIndex = -1;  // pre-rendered texture-page entry of the sprite (version 8 and later), -1 none
    float matrix[16] = {};
    std::vector<SWF_GradientStop> stops;
    int32_t textureIndex = -1;
};

struct SWF_BitmapFill : SWF_FillStyle
{
    int32_t bitmapKind = 0; // 0 and 2 repeat, others clamp
    int32_t bitmapId = 0;
    int32_t dictionaryIndex = -1; // the first earlier item with the id, -1 none
    float matrix[16] = {};
};

// Points and indices of one subshape; indices are held as unsigned 16-bit values.
struct SWF_Subshape
{
    std::vector<SWF_Point> fillPoints;
    std::vector<uint16_t> fillTriangles; // 3 per triangle
    std::vector<SWF_Point> linePoints;
    std::vector<uint16_t> lineTriangles;
    std::vector<uint16_t> fillAAEdges; // 2 per edge
    std::vector<SWF_Point> fillAAOffsets;
    std::vector<uint16_t> lineAAEdges;
    std::vector<SWF_Point> lineAAOffsets;
    int32_t w0 = 0;
    int32_t fillStyle = -1;
    int32_t lineStyle = -1;
};

struct SWF_StyleGroup
{
    std::vector<SWF_Subshape> subshapes;
    std::vector<SWF_FillStyle*> fills; // owned; null for empty styles
    std::vector<uint32_t> lineColours;

    SWF_StyleGroup() = default;
    SWF_StyleGroup(SWF_StyleGroup&& other) noexcept = default;
    SWF_StyleGroup& operator=(SWF_StyleGroup&&) = delete;
    SWF_StyleGroup(const SWF_StyleGroup&) = delete;
    ~SWF_StyleGroup();
};

struct SWF_Shape : SWF_DictionaryItem
{
    std::vector<SWF_StyleGroup> groups;
    float bounds[4] = {};
};

struct SWF_Bitmap : SWF_DictionaryItem
{
    int32_t textureIndex = -1;
    int32_t entryIndex = -1; // version 8 and later: the sprite's texture-page entry
    int32_t width = 0, height = 0;
};

struct SWF_Object
{
    int32_t drawFlag = 0;
    int32_t dictionaryIndex = 0;
    int32_t depth = 0;
    int32_t clipDepth = 0;
    int32_t multipliers[4] = {};
    int32_t addTerms[4] = {};
    int32_t fringeAddTerms[4] = {}; // 0, green add, blue add, alpha add
    float bounds[4] = {};
    float matrix[16] = {};
};

struct SWF_Frame
{
    std::vector<SWF_Object> objects;
    float bounds[4] = {};
};

struct SWF_Timeline
{
    std::vector<SWF_Frame> frames;
    int32_t w0 = 0;
    float bounds[4] = {}; // x min, x max, y min, y max in pixels
};

// Reads vector data (header, dictionary, timeline, masks) into the sprite; false when a count, offset or index does
// not fit its block. Textures of bitmaps and gradients are made while reading and belong to the sprite.
bool SWF_ReadData(CSprite* sprite, const uint8_t* data, size_t size, int xOrigin, int yOrigin, bool fromFile);
// Frees the dictionary (with its textures) and the timeline.
void SWF_FreeData(CSprite* sprite);
// The colour of a gradient at ratio 0..255.
uint32_t SWF_GradientColour(const SWF_GradientFill* fill, int ratio);
void SWF_MakeGradientTexture(SWF_GradientFill* fill);

// Anti-aliasing of vector drawing (draw_enable_swf_aa, draw_set_swf_aa_level).
struct SVectorColourSets
{
    int32_t blend[4];
    int32_t fringeBlend[4];
    int32_t multipliers[4];
    int32_t addTerms[4];
    int32_t fringeAddTerms[4];
};

void SWF_DrawObject(const CSprite* sprite, const SWF_Object& object, const float* world, const float* gradient,
                    const int32_t* blend, const int32_t* fringeBlend, bool antiAlias);
void SWF_DrawShape(const CSprite* sprite, const SWF_Shape* shape, bool antiAlias, bool shaderFlag,
                   const float* gradient, float aaWidth, float texelU, float texelV, const float* matrix,
                   const SVectorColourSets& colours, int texelTexture);
