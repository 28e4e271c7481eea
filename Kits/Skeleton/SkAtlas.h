// Texture atlases of the skeleton kit: pages (one image each) and named regions on them. Page images are the
// host's business: the kit calls Skeleton_CreatePageTexture for every page it reads and Skeleton_DisposePageTexture
// for every page it frees, and keeps whatever the host stores in rendererObject.
//
// Atlas text (our subset): a page starts after a blank line (or at the top) with its image name, followed by
// "key: value" lines; a line without ':' starts a region, followed by its own "key: value" lines.
//   page.png
//   size: 64, 64
//   arm
//     xy: 0, 0            position on the page in pixels
//     size: 32, 16        size on the page
//     orig: 32, 16        uncropped size (defaults to size)
//     offset: 0, 0        crop offset inside the uncropped size
//     rotate: false       true: stored turned by 90 degrees
// Unknown keys are ignored.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct SkAtlasPage
{
    std::string name;
    int width = 0, height = 0;
    int rendererObject = -1; // the host's texture for this page; -1 means none
};

struct SkAtlasRegion
{
    std::string name;
    SkAtlasPage* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0, offsetY = 0, originalWidth = 0, originalHeight = 0;
    bool rotate = false;
};

struct SkAtlas
{
    std::vector<std::unique_ptr<SkAtlasPage>> pages;
    std::vector<std::unique_ptr<SkAtlasRegion>> regions;

    SkAtlasRegion* FindRegion(const char* name) const;
};

// Host hooks, defined by the program that links the kit. The page-texture hook receives the page (name, size as
// read) and the page's path (folder prefix + name) and may set the page's size and renderer object. The file hook
// reads the whole file at the path into a new block made with std::malloc (the kit frees it with std::free) and gives
// its length; null when the file cannot be read.
void Skeleton_CreatePageTexture(SkAtlasPage* page, const char* path);
void Skeleton_DisposePageTexture(SkAtlasPage* page);
char* Skeleton_ReadFile(const char* path, int* length);

// The whole file at the path, read through the host's file hook; false when it cannot be read.
bool Sk_ReadFile(const char* path, std::string* text);

// Reads an atlas text; the folder prefix is put before page names to make their paths. Null when the text holds no
// page. Region texture coordinates are computed after every page's hook has run.
SkAtlas* SkAtlas_Create(const char* text, size_t length, const char* folder);
// The same from the atlas file at the path; null when it cannot be read or holds no page.
SkAtlas* SkAtlas_CreateFromFile(const char* path, const char* folder);
// A hand-made atlas of one page and one region with given texture coordinates (no page hook is called).
SkAtlas* SkAtlas_CreateSingle(const char* pageName, int rendererObject, int pageWidth, int pageHeight,
                              const char* regionName, int width, int height, float u, float v, float u2, float v2);
// Calls the dispose hook for every page, then frees the atlas; null is ignored.
void SkAtlas_Dispose(SkAtlas* atlas);
