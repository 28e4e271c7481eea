/*
 * Sorts the images, assigns each a spot in a row on a page, then allocates the pages and copies
 * the pixels. Placement runs first because a page's size is known only once its last image is
 * placed. Sizes are checked during placement, and the copy relies on that check for its buffer
 * reads.
 */
#include "gamedata/ImagePacker.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace
{
// Copies an image into a page with its edge-bleed border.
void Blit(const SGDPackImage& image, SGDPackPage& page, int32_t x, int32_t y)
{
    const int32_t p = GD_PAGE_PADDING;
    for (int32_t row = -p; row < image.height + p; ++row)
    {
        // Clamping repeats the nearest edge pixel: rows -2 and -1 read row 0. An empty image would
        // give clamp an invalid range, so sizes must be checked earlier.
        const int32_t srcRow = std::clamp(row, 0, image.height - 1);
        for (int32_t col = -p; col < image.width + p; ++col)
        {
            const int32_t srcCol = std::clamp(col, 0, image.width - 1);
            const size_t src = (static_cast<size_t>(srcRow) * image.width + srcCol) * 4;
            const size_t dst = (static_cast<size_t>(y + row) * page.width + (x + col)) * 4;
            std::memcpy(&page.rgba[dst], &image.rgba[src], 4);
        }
    }
}
} // namespace

bool GD_PackImages(const std::vector<SGDPackImage>& images, std::vector<SGDPackPlace>& places,
                   std::vector<SGDPackPage>& pages, std::string& error)
{
    const int32_t p = GD_PAGE_PADDING;
    places.assign(images.size(), {});
    pages.clear();
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b)
              {
                  // Tallest first means an image never exceeds the first one in its row, so the
                  // height test at the row start covers the rest. The key settles ties, as
                  // std::sort is not stable.
                  if (images[a].height != images[b].height) return images[a].height > images[b].height;
                  return images[a].key < images[b].key;
              });

    // Shelf packing: rows of images left to right, a new row below when the width is used up, a new page when the
    // height is.
    struct SShelf
    {
        int32_t page = -1, x = 0, y = 0, height = 0, pageHeight = 0, pageWidth = 0;
    } shelf;
    std::vector<std::pair<int32_t, int32_t>> extents; // used width, height per page
    for (size_t i : order)
    {
        const SGDPackImage& image = images[i];
        const int32_t w = image.width + 2 * p, h = image.height + 2 * p;
        if (image.width <= 0 || image.height <= 0 || w > GD_PAGE_MAX || h > GD_PAGE_MAX ||
            image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        {
            error = "an image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                    " does not fit a texture page";
            // Here pages is still empty, while places may be partly filled.
            return false;
        }
        // With the padding, a 2000 px wide image takes 2004, so a 100 px one (104) after it starts
        // a new row.
        if (shelf.page < 0 || shelf.x + w > GD_PAGE_MAX)
        {
            // A new row under the current one, or a new page.
            const int32_t nextY = shelf.page < 0 ? GD_PAGE_MAX : shelf.y + shelf.height;
            // Before the first page nextY is 2048, which forces this branch whatever the image's
            // height.
            if (nextY + h > GD_PAGE_MAX)
            {
                extents.push_back({0, 0});
                shelf = {static_cast<int32_t>(extents.size()) - 1, 0, 0, 0, 0, 0};
            }
            else
                shelf = {shelf.page, 0, nextY, 0, 0, 0};
        }
        places[i] = {shelf.page, shelf.x + p, shelf.y + p};
        shelf.x += w;
        shelf.height = std::max(shelf.height, h);
        auto& extent = extents[static_cast<size_t>(shelf.page)];
        extent.first = std::max(extent.first, shelf.x);
        extent.second = std::max(extent.second, shelf.y + h);
    }
    for (const auto& [w, h] : extents)
    {
        SGDPackPage page;
        page.width = w;
        page.height = h;
        page.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        pages.push_back(std::move(page));
    }
    for (size_t i = 0; i < images.size(); ++i)
        Blit(images[i], pages[static_cast<size_t>(places[i].page)], places[i].x, places[i].y);
    return true;
}
