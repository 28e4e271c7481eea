#pragma once
// Packs images into texture pages of at most 2048 x 2048. Every image gets a border of 2 px filled with copies of
// its edge pixels, so that linear filtering never reads a neighbour. Images are placed in a fixed order (tallest
// first, then by key), so the same images always give the same pages.
#include <cstdint>
#include <string>
#include <vector>

struct SGDPackImage
{
    uint64_t key = 0; // orders images of the same height; unique
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // width x height RGBA, rows top to bottom
    // A frame stored trimmed: where the stored part lies in the whole image, and the whole image's size (0: the
    // image is stored whole).
    int32_t xoff = 0, yoff = 0, origW = 0, origH = 0;
};

struct SGDPackPlace
{
    int32_t page = 0;
    int32_t x = 0, y = 0; // top-left of the image itself (inside its border)
};

struct SGDPackPage
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

constexpr int32_t GD_PAGE_MAX = 2048;
constexpr int32_t GD_PAGE_PADDING = 2;

// Places every image (places[i] belongs to images[i]); false with a message when an image cannot fit a page.
bool GD_PackImages(const std::vector<SGDPackImage>& images, std::vector<SGDPackPlace>& places,
                   std::vector<SGDPackPage>& pages, std::string& error);
