// The builder's pictures: sprite frames with their boxes and masks, backgrounds, and fonts rendered from their font
// files. The images are collected for the texture pages; page entries are filled in once they are packed.
#include "gamedata/ContentBuilders.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

namespace
{
// Frame counts the game's code relies on (sprite index, least frame count).
const std::pair<int32_t, int32_t> kNeededFrames[] = {{0, 10}, {1, 10}, {10, 2}, {18, 3}, {20, 6}, {21, 4}, {22, 4},
                                                     {23, 4}, {24, 4}, {25, 4}, {28, 2}, {29, 4}, {30, 10}};

// Keys that order the images on the pages: kind, index, frame.
uint64_t ImageKey(uint64_t kind, uint64_t index, uint64_t frame)
{
    // Index and frame get 24 bits each, so both must stay below 16777216 or they would spill into
    // the field above. Sorting by the key puts sprites (1) before backgrounds (2) and fonts (3),
    // then goes by index, then by frame.
    return kind << 48 | index << 24 | frame;
}

// Uses libpng's simplified interface: the first call reads the header, the second decodes the
// pixels. width and height are set on success only.
bool LoadPNG(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& rgba)
{
    png_image image = {};
    // libpng checks this field in the begin call, so it must be set first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set between the two calls: it asks for four 8-bit channels per pixel, and
    // PNG_IMAGE_SIZE on the next line computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means tightly packed rows from top to bottom, which the (y * width + x) *
    // 4 arithmetic in this file depends on.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int32_t>(image.width);
    height = static_cast<int32_t>(image.height);
    return true;
}

// On failure a and b keep their old values and the message names the key.
bool Pair(SGDBuildContext& ctx, const SGDManifestEntry& entry, const std::string& key, int32_t& a, int32_t& b)
{
    std::vector<int64_t> v;
    if (!GD_ManifestInts(entry.Text(key), v) || v.size() != 2)
    {
        ctx.Error(entry.line, key + " must be two integers");
        return false;
    }
    a = static_cast<int32_t>(v[0]);
    b = static_cast<int32_t>(v[1]);
    return true;
}

// A value that does not parse counts as not set, without a message.
bool Flag(const SGDManifestEntry& entry, const std::string& key)
{
    int64_t v = 0;
    return GD_ManifestInt(entry.Text(key), v) && v != 0;
}

// Loads one picture of the manifest and checks its size; false (with a message) when it cannot be used.
bool LoadImage(SGDBuildContext& ctx, const SGDManifestEntry& entry, const std::string& file, int32_t width,
               int32_t height, SGDPackImage& out)
{
    if (!LoadPNG(ctx.Path(file), out.width, out.height, out.rgba))
    {
        ctx.Error(entry.line, "cannot read image '" + file + "'");
        return false;
    }
    // The exact match is what lets OpaqueBox and the mask code index a frame's pixels by the
    // sprite's size instead of the picture's own.
    if (out.width != width || out.height != height)
    {
        ctx.Error(entry.line, "image '" + file + "' is " + std::to_string(out.width) + " x " +
                                  std::to_string(out.height) + ", not " + std::to_string(width) + " x " +
                                  std::to_string(height) + " as the manifest gives");
        return false;
    }
    return true;
}

// The box of the pixels that are not fully transparent over all frames; the whole frame when there are none.
void OpaqueBox(const std::vector<const SGDPackImage*>& frames, SGDSprite& s)
{
    // The bounds start inside out, so the first opaque pixel sets all four. right still being -1
    // afterwards means that no pixel was found. The edges are inclusive: opaque columns 3 to 10
    // give left 3 and right 10.
    int32_t left = s.width, top = s.height, right = -1, bottom = -1;
    for (const SGDPackImage* frame : frames)
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                if (frame->rgba[(static_cast<size_t>(y) * s.width + x) * 4 + 3] != 0)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    if (right < 0)
    {
        left = top = 0;
        right = s.width - 1;
        bottom = s.height - 1;
    }
    s.bboxLeft = left;
    s.bboxTop = top;
    s.bboxRight = right;
    s.bboxBottom = bottom;
}

// Keeps only the box of the pixels that are not fully transparent (one transparent pixel where there are none), so
// that drawing the frame covers no more than what can show; the page entry places the box in the whole frame.
void TrimImage(SGDPackImage& image)
{
    // Same search as in OpaqueBox, but over one frame, so the frames of a sprite can end up with
    // different sizes and offsets.
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A blank frame keeps its top left pixel, as the sizes below must come out as at least 1 x 1.
    if (right < 0) left = right = top = bottom = 0;
    // The edges are inclusive, so columns 3 to 10 make a width of 10 - 3 + 1 = 8.
    const int32_t w = right - left + 1, h = bottom - top + 1;
    std::vector<uint8_t> kept(static_cast<size_t>(w) * h * 4);
    // Copied row by row because the rows of the source are still image.width pixels apart, while
    // those of the result are w.
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(&image.rgba[(static_cast<size_t>(top + y) * image.width + left) * 4], static_cast<size_t>(w) * 4,
                    &kept[static_cast<size_t>(y) * w * 4]);
    // The full size has to be saved before width and height are overwritten, and both must wait
    // until the copy above has used the old width as its row length.
    image.origW = image.width;
    image.origH = image.height;
    image.xoff = left;
    image.yoff = top;
    image.width = w;
    image.height = h;
    image.rgba = std::move(kept);
}

// Makes index a valid position and never shrinks the vector. Slots skipped on the way are default
// values.
template <typename T> void Grow(std::vector<T>& v, int32_t index)
{
    if (v.size() <= static_cast<size_t>(index)) v.resize(static_cast<size_t>(index) + 1);
}
} // namespace

// First checks the frame counts in kNeededFrames, then builds sprite by sprite. A sprite with an
// error is reported and skipped, and the loop goes on, so one run can show the errors of several
// sprites.
void GD_BuildSprites(SGDBuildContext& ctx, SGDMedia& media)
{
    const auto& sprites = ctx.manifest.Of("sprite");
    // More frames than needed are fine. A frame count that does not parse is passed over here,
    // because the loop below reports it.
    for (const auto& [index, frames] : kNeededFrames)
    {
        auto it = sprites.find(index);
        int64_t count = 0;
        if (it == sprites.end())
            ctx.errors.push_back(ctx.manifest.path + ": the game's code needs sprite " + std::to_string(index) +
                                 " with " + std::to_string(frames) + " frames");
        else if (GD_ManifestInt(it->second.Text("frames"), count) && count < frames)
            ctx.Error(it->second.line, "sprite " + std::to_string(index) + " '" + it->second.name + "' has " +
                                           std::to_string(count) + " frames; the game's code needs " +
                                           std::to_string(frames));
    }
    for (const auto& [index, entry] : sprites)
    {
        SGDSprite s;
        s.name = entry.name;
        int64_t count = 0;
        if (!Pair(ctx, entry, "size", s.width, s.height) || !Pair(ctx, entry, "origin", s.xOrigin, s.yOrigin)) continue;
        // The upper limit also keeps the frame number well inside its 24 bits in ImageKey.
        if (!GD_ManifestInt(entry.Text("frames"), count) || count < 1 || count > 10000)
        {
            ctx.Error(entry.line, "frames must be a positive count");
            continue;
        }
        const std::string& collision = entry.Text("collision");
        if (collision != "box" && collision != "rotated" && collision != "precise")
        {
            ctx.Error(entry.line, "collision must be box, rotated or precise");
            continue;
        }
        // The check above leaves "box" as the only word that can reach the 0.
        s.collisionKind = collision == "precise" ? 1 : collision == "rotated" ? 2 : 0;
        const std::string pattern = entry.Text("files");
        if (pattern.find('*') == std::string::npos)
        {
            ctx.Error(entry.line, "files must hold a '*' for the frame number");
            continue;
        }
        // Holds positions in media.images rather than pointers, because each push_back may move
        // the whole vector.
        std::vector<size_t> images;
        std::vector<const SGDPackImage*> loaded;
        bool ok = true;
        for (int64_t k = 0; k < count && ok; ++k)
        {
            std::string file = pattern;
            // Only the first '*' is replaced, and the frame number starts at 0 without leading
            // zeros: "run_*.png" becomes "run_0.png", then "run_1.png".
            file.replace(file.find('*'), 1, std::to_string(k));
            SGDPackImage image;
            image.key = ImageKey(1, static_cast<uint64_t>(index), static_cast<uint64_t>(k));
            ok = LoadImage(ctx, entry, file, s.width, s.height, image);
            if (!ok) break;
            images.push_back(media.images.size());
            media.images.push_back(std::move(image));
        }
        // Frames loaded before the failing one stay in media.images, but no sprite refers to them.
        if (!ok) continue;
        // The pointers are taken once all frames are in, and media.images must not grow while
        // loaded is in use, or they would dangle.
        for (size_t i : images)
            loaded.push_back(&media.images[i]);
        // The box: given, the whole frame, or that of the opaque pixels.
        const std::string box = entry.Text("box");
        // The right and bottom edges are inclusive, so a frame 32 pixels wide gets 31. Left and
        // top keep their initial values.
        if (box == "full")
        {
            s.bboxMode = 1;
            s.bboxRight = s.width - 1;
            s.bboxBottom = s.height - 1;
        }
        else if (!box.empty())
        {
            std::vector<int64_t> b;
            // The count is tested before the elements are read. For a 16 x 16 frame 0,0,15,15 is
            // the largest box allowed; 0,0,16,16 is refused, as is a box whose left edge lies
            // beyond its right one.
            if (!GD_ManifestInts(box, b) || b.size() != 4 || b[0] < 0 || b[1] < 0 || b[2] >= s.width ||
                b[3] >= s.height || b[0] > b[2] || b[1] > b[3])
            {
                ctx.Error(entry.line, "box must be full or L,T,R,B inside the frame");
                continue;
            }
            s.bboxMode = 2;
            s.bboxLeft = static_cast<int32_t>(b[0]);
            s.bboxTop = static_cast<int32_t>(b[1]);
            s.bboxRight = static_cast<int32_t>(b[2]);
            s.bboxBottom = static_cast<int32_t>(b[3]);
        }
        else
            OpaqueBox(loaded, s);
        // Masks: the frames' alpha for precise collisions, else the box.
        for (const SGDPackImage* frame : loaded)
        {
            // There is one mask per frame in either case. For the kinds other than precise, all
            // frames get the same filled rectangle, so this needs the box worked out above.
            if (s.collisionKind == 1)
                s.masks.push_back(GD_MaskFromRGBA(frame->rgba, s.width, s.height, 0));
            else
            {
                // One byte per pixel in the full frame size, 1 inside the box and 0 outside.
                std::vector<uint8_t> mask(static_cast<size_t>(s.width) * s.height, 0);
                for (int32_t y = s.bboxTop; y <= s.bboxBottom; ++y)
                    for (int32_t x = s.bboxLeft; x <= s.bboxRight; ++x)
                        mask[static_cast<size_t>(y) * s.width + x] = 1;
                s.masks.push_back(std::move(mask));
            }
        }
        // Must come after the box and the masks: loaded points at these same images, and both
        // steps read them by the sprite's full size, which no longer fits once they are trimmed.
        if (Flag(entry, "trim"))
            for (size_t i : images)
                TrimImage(media.images[i]);
        Grow(media.sprites, index);
        Grow(media.spriteImages, index);
        media.sprites[static_cast<size_t>(index)] = std::move(s);
        // Keeps, frame by frame, where the pictures lie in media.images, so that the page entries
        // can be matched to the sprite after packing.
        media.spriteImages[static_cast<size_t>(index)] = images;
    }
}

// An entry with an error is reported and skipped. No slot is grown for it, though a later entry
// with a higher index may still create an empty one in its place.
void GD_BuildBackgrounds(SGDBuildContext& ctx, SGDMedia& media)
{
    for (const auto& [index, entry] : ctx.manifest.Of("background"))
    {
        int32_t width = 0, height = 0;
        if (!Pair(ctx, entry, "size", width, height)) continue;
        SGDPackImage image;
        image.key = ImageKey(2, static_cast<uint64_t>(index), 0);
        if (!LoadImage(ctx, entry, entry.Text("file"), width, height, image)) continue;
        SGDBackground b;
        b.name = entry.name;
        b.transparent = Flag(entry, "transparent");
        Grow(media.backgrounds, index);
        Grow(media.backgroundImages, index);
        media.backgrounds[static_cast<size_t>(index)] = b;
        // Taken before the push_back below, when the size is the position the picture is about to
        // get.
        media.backgroundImages[static_cast<size_t>(index)] = media.images.size();
        media.images.push_back(std::move(image));
    }
}

// The arguments are checked first, then the font is rendered, and it is stored only when the atlas
// has a glyph for each character asked for. The rendered atlas joins the images like any other
// picture.
void GD_BuildFonts(SGDBuildContext& ctx, SGDMedia& media)
{
    constexpr int32_t kAtlasWidth = 1024;
    for (const auto& [index, entry] : ctx.manifest.Of("font"))
    {
        std::vector<uint16_t> chars;
        int64_t size = 0;
        if (!GD_ManifestChars(entry.Text("chars"), chars))
        {
            ctx.Error(entry.line, "chars must be code points and ranges (32-126,161)");
            continue;
        }
        if (!GD_ManifestInt(entry.Text("size"), size) || size <= 0 || size > 512)
        {
            ctx.Error(entry.line, "size must be a positive point size");
            continue;
        }
        int64_t lineHeight = 0;
        // The key is optional. A given 0 is refused, so a lineHeight of 0 passed to GD_RenderFont
        // always means that the manifest gave none.
        if (entry.Has("lineheight") &&
            (!GD_ManifestInt(entry.Text("lineheight"), lineHeight) || lineHeight <= 0 || lineHeight > 1024))
        {
            ctx.Error(entry.line, "lineheight must be a positive number of pixels");
            continue;
        }
        const std::string file = entry.Text("file");
        SGDFontAtlas atlas;
        if (!GD_RenderFont(ctx.Path(file), static_cast<int32_t>(size), chars, kAtlasWidth, atlas,
                           static_cast<int32_t>(lineHeight)))
        {
            ctx.Error(entry.line, "cannot read font file '" + file + "'");
            continue;
        }
        // A successful render does not settle that each character has a glyph, so they are looked
        // up one by one. All the missing ones are reported before the font is given up, for
        // example 233 as U+00E9.
        bool complete = true;
        for (uint16_t ch : chars)
            if (std::none_of(atlas.glyphs.begin(), atlas.glyphs.end(), [&](const SGDGlyph& g) { return g.ch == ch; }))
            {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", ch);
                ctx.Error(entry.line, "font '" + file + "' has no glyph for " + code);
                complete = false;
            }
        if (!complete) continue;
        SGDFont f;
        f.name = entry.name;
        f.faceName = entry.Text("face");
        f.size = static_cast<int32_t>(size);
        f.bold = Flag(entry, "bold");
        f.italic = Flag(entry, "italic");
        // Relies on chars being non-empty and in ascending order: "32-126,161" gives first 32 and
        // last 161.
        f.first = chars.front();
        f.last = chars.back();
        f.glyphs = atlas.glyphs;
        SGDPackImage image;
        image.key = ImageKey(3, static_cast<uint64_t>(index), 0);
        image.width = atlas.width;
        image.height = atlas.height;
        image.rgba = std::move(atlas.rgba);
        Grow(media.fonts, index);
        Grow(media.fontImages, index);
        media.fonts[static_cast<size_t>(index)] = std::move(f);
        media.fontImages[static_cast<size_t>(index)] = media.images.size();
        media.images.push_back(std::move(image));
    }
}
